// Scripted input and inspection for the headless backend.
#include "Platform/Headless.h"
#include "Platform/Clock.h"
#include "Platform/SdlBackend.h"
#include "Platform/WindowSystem.h"

using namespace platform::detail;

namespace platform::headless {

namespace {

// The focused window, or null once its handle names no live window; callers then post nothing.
HWND Target() {
    State &s = GetState();
    return Find(s.focus) ? s.focus : nullptr;
}

bool IsMouseKey(int vk) {
    return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2;
}

// The cursor is stored in screen coordinates, so the client origin is subtracted: cursor (110, 70)
// with origin (100, 50) gives (10, 20).
LPARAM ClientCursor(HWND w) {
    State &s = GetState();
    POINT p = s.cursor;
    if (WindowRecord *r = Find(w)) {
        POINT o = ClientOrigin(*r);
        p.x -= o.x;
        p.y -= o.y;
    }
    return MAKELPARAM(p.x, p.y);
}

// The key state changes even when no window has the focus; only the message needs a target.
void Button(int vk, bool down, bool doubleClick) {
    SetKey(vk, down);
    HWND w = Target();
    if (!w) {
        return;
    }
    WindowRecord *r = Find(w);
    // A double click is reported only on a press, and only to a window whose class asked for it
    // with CS_DBLCLKS; otherwise the press goes out as an ordinary one.
    bool dbl = down && doubleClick && (r->classStyle & CS_DBLCLKS);
    WPARAM wParam = 0;
    const UINT message = MouseButtonMessage(vk, down, dbl, wParam);
    Post(w, message, wParam, ClientCursor(w));
}

void Key(int vk, bool down) {
    State &s = GetState();
    if (vk <= 0 || vk > 255) {
        return;
    }
    if (IsMouseKey(vk)) {
        Button(vk, down, false);
        return;
    }
    // Must be read before SetKey records the new state: a press counts as a repeat only if the key
    // was already down.
    bool repeat = down && (s.keys[vk] & 0x80);
    SetKey(vk, down);
    HWND w = Target();
    if (!w) {
        return;
    }
    // Read after SetKey, so that a change to the Alt key itself is already taken into account.
    bool alt = (s.keys[VK_MENU] & 0x80) != 0;
    int key = GenericKey(vk);
    // A scripted key has no scan code.
    Post(w, KeyMessage(key, down, alt), static_cast<WPARAM>(key), KeyParam(0, down, repeat, alt));
}

} // namespace

// Puts the scripted state back to its defaults after switching to the headless backend. The frame
// time is restored, but the manual clock is not set back to zero, so time keeps running forwards
// across resets.
void Reset() {
    State &s = GetState();
    platform::UseHeadlessBackend();
    platform::detail::SetManualFrameTime(kFrameTime);
    s.classes.clear();
    ClearKeys();
    ClearPadReads();
    s.lastError = 0;
    s.screenWidth = 1600;
    s.screenHeight = 900;
    s.cursor = POINT{0, 0};
    s.focus = nullptr;
    s.keyboardFailure = 0;
    s.cursorCounter = 0;
    s.cursorWarps.clear();
    s.scriptedPadConnected = false;
    s.scriptedPad = XINPUT_GAMEPAD{};
    s.sdlControllers = false;
    // Clearing the pointer after closing keeps a later reset from closing the same controller
    // twice.
    if (s.controller) {
        Sdl()->CloseController(s.controller);
        s.controller = nullptr;
    }
    s.lastPad = XINPUT_GAMEPAD{};
    s.vibration = XINPUT_VIBRATION{};
    s.vibrationCalls = 0;
    s.boxes.clear();
    s.boxObserver = nullptr;
}

// Zero and negative amounts are ignored, so the clock cannot be moved back.
void AdvanceClock(long milliseconds) {
    platform::detail::AdvanceManualClock(milliseconds);
}

// A negative time is stored as 0, which makes drawn frames take no time.
void SetFrameTime(long milliseconds) {
    platform::detail::SetManualFrameTime(milliseconds);
}

void SetScreenSize(int width, int height) {
    GetState().screenWidth = width;
    GetState().screenHeight = height;
}

void PressKey(int vk) {
    Key(vk, true);
}
void ReleaseKey(int vk) {
    Key(vk, false);
}
void TapKey(int vk) {
    Key(vk, true);
    Key(vk, false);
}

// Goes straight to PostText without passing through Key, so no key is marked as pressed here.
void TypeText(const std::string &utf8) {
    HWND w = Target();
    if (!w) {
        return;
    }
    PostText(w, utf8);
}

POINT CursorPosition() {
    return GetState().cursor;
}

// Refers to the live list, which Reset empties; copy it to keep the entries.
const std::vector<POINT> &CursorWarps() {
    return GetState().cursorWarps;
}

int CursorCounter() {
    return GetState().cursorCounter;
}

// Takes client coordinates of the focused window, or screen coordinates when there is none. With
// the client origin at (100, 50), a move to (10, 20) stores the cursor as (110, 70), while the
// message carries (10, 20).
void MoveMouse(int x, int y) {
    State &s = GetState();
    HWND w = Target();
    POINT origin{0, 0};
    if (WindowRecord *r = Find(w)) {
        origin = ClientOrigin(*r);
    }
    s.cursor = POINT{origin.x + x, origin.y + y};
    if (w) {
        Post(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
}

void PressMouseButton(int vkButton) {
    if (IsMouseKey(vkButton)) {
        Button(vkButton, true, false);
    }
}
void ReleaseMouseButton(int vkButton) {
    if (IsMouseKey(vkButton)) {
        Button(vkButton, false, false);
    }
}
void DoubleClick(int vkButton) {
    if (!IsMouseKey(vkButton)) {
        return;
    }
    // The order Windows uses: press, release, double-click press, release.
    Button(vkButton, true, false);
    Button(vkButton, false, false);
    Button(vkButton, true, true);
    Button(vkButton, false, false);
}

void Wheel(int steps) {
    State &s = GetState();
    HWND w = Target();
    if (!w) {
        return;
    }
    int delta = steps * WHEEL_DELTA;
    // The signed delta belongs in the high word. One step back is -120, which becomes 0xFF88 and
    // then 0xFF880000; going through WORD stops the sign from filling the upper bits of a 64-bit
    // WPARAM. Unlike button messages, the wheel message carries the cursor in screen coordinates.
    Post(w, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16,
         MAKELPARAM(s.cursor.x, s.cursor.y));
}

// A handle that names no live window takes the focus away from all windows.
void SetFocus(HWND window) {
    ChangeFocus(Find(window) ? window : nullptr);
}

// Posts to the given window whether or not it has the focus; nothing is destroyed here.
void RequestClose(HWND window) {
    if (Find(window)) {
        Post(window, WM_CLOSE, 0, 0);
    }
}

void FailKeyboardState(DWORD errorCode) {
    GetState().keyboardFailure = errorCode;
}

void SetPad(const XINPUT_GAMEPAD &pad) {
    State &s = GetState();
    // Compared before the stored pad is overwritten. A disconnected pad counts as having no
    // buttons down, so buttons held on the first call after a disconnect are noted as changes from
    // zero.
    NotePadButtons(s.scriptedPadConnected ? s.scriptedPad.wButtons : WORD{0}, pad.wButtons);
    s.scriptedPadConnected = true;
    s.scriptedPad = pad;
}

void DisconnectPad() {
    GetState().scriptedPadConnected = false;
    ClearPadReads();
}

void UseSdlControllers(bool use) {
    GetState().sdlControllers = use;
}

XINPUT_VIBRATION LastVibration() {
    return GetState().vibration;
}
int VibrationCalls() {
    return GetState().vibrationCalls;
}

const std::vector<MessageBoxRecord> &CapturedMessageBoxes() {
    return GetState().boxes;
}

// Replaces the previous observer; an empty function removes it, as Reset does.
void SetMessageBoxObserver(std::function<void(const MessageBoxRecord &)> observer) {
    GetState().boxObserver = std::move(observer);
}

WindowInfo Inspect(HWND window) {
    WindowInfo info{};
    WindowRecord *r = Find(window);
    // A dead handle gives the default record, with exists left false.
    if (!r) {
        return info;
    }
    info.exists = true;
    info.visible = r->visible;
    info.minimized = r->minimized;
    info.maximized = r->maximized;
    info.style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    info.frame = r->frame;
    RECT client{};
    GetClientRect(window, &client);
    info.clientWidth = client.right;
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    info.clientHeight = client.bottom;
    info.title = r->title;
    return info;
}

} // namespace platform::headless
