// Keyboard state, focus and cursor; the backend in use tells the focus and the cursor and turns its events into
// messages (Platform/HeadlessWindows.cpp, Platform/SdlWindows.cpp).
#include "Platform/WindowBackend.h"
#include "Platform/WindowSystem.h"
#include <cstring>

namespace platform::detail {

int GenericKey(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

UINT KeyMessage(int genericKey, bool down, bool altDown) {
    const bool system = altDown || genericKey == VK_MENU || genericKey == VK_F10;
    return down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
}

LPARAM KeyParam(unsigned scanCode, bool down, bool repeat, bool altDown) {
    DWORD value = 1u | ((static_cast<DWORD>(scanCode) & 0xFFu) << 16);
    if (altDown) {
        value |= 1u << 29;
    }
    if (!down || repeat) {
        value |= 1u << 30;
    }
    if (!down) {
        value |= 1u << 31;
    }
    return static_cast<LPARAM>(value);
}

void PostText(HWND window, const std::string &utf8) {
    for (wchar_t c : platform::MultibyteToWide(utf8)) {
        char32_t cp = static_cast<char32_t>(c);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            Post(window, WM_CHAR, 0xD800 + (cp >> 10), 1);
            Post(window, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            Post(window, WM_CHAR, cp, 1);
        }
    }
}

UINT MouseButtonMessage(int vk, bool down, bool doubleClick, WPARAM &wParam) {
    switch (vk) {
    case VK_LBUTTON:
        return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case VK_RBUTTON:
        return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case VK_MBUTTON:
        return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default:
        wParam = static_cast<WPARAM>(vk == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2) << 16;
        return down ? (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
    }
}

void SetKey(int vk, bool down) {
    State &s = GetState();
    if (vk <= 0 || vk > 255) {
        return;
    }
    BYTE value = down ? 0x80 : 0x00;
    auto pair = [&](int generic, int left, int right) {
        if (vk == generic) {
            s.keys[left] = value; // a generic press stands for the left key
        }
        if (vk == generic || vk == left || vk == right) {
            s.keys[vk] = value;
            s.keys[generic] = ((s.keys[left] | s.keys[right]) & 0x80) ? 0x80 : 0x00;
            return true;
        }
        return false;
    };
    if (pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT) || pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL) ||
        pair(VK_MENU, VK_LMENU, VK_RMENU)) {
        return;
    }
    s.keys[vk] = value;
}

} // namespace platform::detail

using namespace platform::detail;

HWND GetFocus() {
    return ActiveWindows().Focus();
}

BOOL GetKeyboardState(BYTE *keyState) {
    State &s = GetState();
    if (!keyState) {
        s.lastError = 87; // invalid parameter
        return FALSE;
    }
    if (s.keyboardFailure) {
        s.lastError = s.keyboardFailure;
        return FALSE;
    }
    ActiveWindows().PumpEvents();
    std::memcpy(keyState, s.keys.data(), s.keys.size());
    return TRUE;
}

BOOL GetCursorPos(POINT *point) {
    if (!point) {
        return FALSE;
    }
    *point = ActiveWindows().Cursor();
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT *point) {
    WindowRecord *r = Find(window);
    if (!r || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(*r);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT *points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        WindowRecord *r = Find(from);
        if (!r) {
            return 0;
        }
        a = ClientOrigin(*r);
    }
    if (to) {
        WindowRecord *r = Find(to);
        if (!r) {
            return 0;
        }
        b = ClientOrigin(*r);
    }
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

int ShowCursor(BOOL show) {
    State &s = GetState();
    s.cursorCounter += show ? 1 : -1;
    ActiveWindows().CursorCounterChanged(s.cursorCounter);
    return s.cursorCounter;
}
