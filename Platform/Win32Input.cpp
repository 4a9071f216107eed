// Keyboard state, focus and cursor; the backend in use tells the focus and the cursor and turns its events into
// messages (Platform/HeadlessWindows.cpp, Platform/SdlWindows.cpp).
#include "Platform/WindowBackend.h"
#include "Platform/WindowSystem.h"
#include <array>
#include <bitset>
#include <cstring>

namespace platform::detail {

// Folds the left and right codes into the generic one, which is what KeyMessage expects; other
// codes pass unchanged.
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

// Wants the generic code: VK_LMENU would not be recognised as Alt here. With Alt held, pressing A
// gives WM_SYSKEYDOWN.
UINT KeyMessage(int genericKey, bool down, bool altDown) {
    const bool system = altDown || genericKey == VK_MENU || genericKey == VK_F10;
    return down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
}

// Packs the lParam of a key message: repeat count 1 in the low word, scan code in bits 16 to 23,
// Alt in bit 29, "was down before" in bit 30, release in bit 31. Scan code 0x1E gives 0x001E0001
// for a first press and 0xC01E0001 for its release.
LPARAM KeyParam(unsigned scanCode, bool down, bool repeat, bool altDown) {
    DWORD value = 1u | ((static_cast<DWORD>(scanCode) & 0xFFu) << 16);
    if (altDown) {
        value |= 1u << 29;
    }
    // A release implies that the key was down before, so it sets this bit as a repeat does.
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
        // WM_CHAR carries UTF-16 units, so a code point beyond 16 bits is split into a surrogate
        // pair. U+1F600 leaves 0xF600 after the subtraction and is posted as 0xD83D, then 0xDE00;
        // the receiver needs them in that order.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            Post(window, WM_CHAR, 0xD800 + (cp >> 10), 1);
            Post(window, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            Post(window, WM_CHAR, cp, 1);
        }
    }
}

// wParam is overwritten for the side buttons only and is otherwise left as the caller set it. A
// release never counts as a double click.
UINT MouseButtonMessage(int vk, bool down, bool doubleClick, WPARAM &wParam) {
    switch (vk) {
    case VK_LBUTTON:
        return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case VK_RBUTTON:
        return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case VK_MBUTTON:
        return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    // Any other code lands here too, and everything but VK_XBUTTON1 is reported as XBUTTON2.
    default:
        wParam = static_cast<WPARAM>(vk == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2) << 16;
        return down ? (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
    }
}

namespace {

// Bits for a set of modifiers in one byte, used to remember which of them were down at a key
// press.
constexpr BYTE kModifierControl = 1;
constexpr BYTE kModifierShift = 2;
constexpr BYTE kModifierAlt = 4;

struct Modifier {
    BYTE bit;
    int generic;
    int left;
    int right;
};
constexpr Modifier kModifiers[] = {{kModifierControl, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                   {kModifierShift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                   {kModifierAlt, VK_MENU, VK_LMENU, VK_RMENU}};

bool IsModifierKey(int vk) {
    for (const Modifier &m : kModifiers) {
        if (vk == m.generic || vk == m.left || vk == m.right) {
            return true;
        }
    }
    return false;
}

// Bit 7 of a key byte means down; the other bits are ignored.
bool Down(BYTE value) {
    return (value & 0x80) != 0;
}

// Looks at the generic codes alone, which works because SetKeyByte keeps them in step with both
// sides.
BYTE ModifiersDown(const std::array<BYTE, 256> &keys) {
    BYTE bits = 0;
    for (const Modifier &m : kModifiers) {
        if (Down(keys[static_cast<std::size_t>(m.generic)])) {
            bits |= m.bit;
        }
    }
    return bits;
}

// Sets the byte of one key and, for a modifier, the bytes tied to it.
void SetKeyByte(int vk, bool down) {
    State &s = GetState();
    BYTE value = down ? 0x80 : 0x00;
    auto pair = [&](int generic, int left, int right) {
        if (vk == generic) {
            s.keys[left] = value; // a generic press stands for the left key
        }
        if (vk == generic || vk == left || vk == right) {
            s.keys[vk] = value;
            // The generic byte is worked out from both sides, so with both Shift keys held,
            // releasing the left one leaves VK_SHIFT down.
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

} // namespace

// Updates the live state and notes each change for ReadKeys, so that a press and release between
// two reads are not lost. Codes outside 1 to 255 are ignored.
void SetKey(int vk, bool down) {
    State &s = GetState();
    if (vk <= 0 || vk > 255) {
        return;
    }
    // The whole array is compared because one call can change up to three bytes. A repeated press
    // changes nothing and so leaves no note.
    const std::array<BYTE, 256> before = s.keys;
    SetKeyByte(vk, down);
    KeyReads &r = s.keyReads;
    // Taken from the state before the change, so a modifier does not count itself as held at its
    // own press.
    const BYTE modifiers = ModifiersDown(before);
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (Down(before[k]) == Down(s.keys[k])) {
            continue;
        }
        if (!Down(s.keys[k])) {
            r.wentUp.set(k);
        } else if (!r.wentDown.test(k)) {
            // The first press since the last read counts; later ones before the next read merge
            // into it and do not replace its modifiers.
            r.wentDown.set(k);
            r.modifiersAtPress[k] = modifiers;
        }
    }
}

// Drops the notes together with the live state; otherwise a press from before the clearing would
// still show up in the next read.
void ClearKeys() {
    State &s = GetState();
    s.keys.fill(0);
    s.keyReads = KeyReads{};
}

// Turns the live state and the changes noted since the last read into one snapshot. A key tapped
// between two reads has live up but wentDown set, so it reads down once and up on the next read.
// Each call uses up the notes, so a second reader would not see the same changes.
void ReadKeys(BYTE *keyState) {
    State &s = GetState();
    KeyReads &r = s.keyReads;
    std::array<bool, 256> now{};
    for (std::size_t k = 0; k < now.size(); ++k) {
        const bool before = Down(r.reported[k]);
        const bool live = Down(s.keys[k]);
        // Down before: up as soon as a release was seen. Up before: down as soon as a press was seen.
        now[k] = before ? live && !r.wentUp.test(k) : live || r.wentDown.test(k);
        // A press put off by the last read is due now, and its modifiers are held down with it
        // even if they were released meanwhile.
        if (r.deferred.test(k) || r.kept.test(k)) {
            now[k] = true;
        }
    }
    // Modifiers that go down with this read: a key pressed while one of them was down reads down on the next read.
    BYTE newModifiers = 0;
    for (const Modifier &m : kModifiers) {
        const auto g = static_cast<std::size_t>(m.generic);
        if (!Down(r.reported[g]) && now[g]) {
            newModifiers |= m.bit;
        }
    }
    std::bitset<256> deferred;
    std::bitset<256> kept;
    std::array<BYTE, 256> deferredModifiers{};
    // A key that read down and was pressed again since (a tap after its release): this read has the release, the
    // next one the press, with the modifiers that were down at the press.
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (Down(r.reported[k]) && r.wentDown.test(k) && !r.kept.test(k)) {
            now[k] = false;
            deferred.set(k);
            deferredModifiers[k] = r.modifiersAtPress[k];
        }
    }
    // Lets a chord's modifier read down one read ahead of its key. With Control+S tapped between
    // two reads, the first read shows Control alone, the second both, the third neither.
    if (newModifiers != 0) {
        for (std::size_t k = 0; k < now.size(); ++k) {
            // A press may be new or carried over from the last read, so the modifiers of both are
            // merged.
            const BYTE atPress = static_cast<BYTE>((r.wentDown.test(k) ? r.modifiersAtPress[k] : 0) |
                                                   (r.deferred.test(k) ? r.deferredModifiers[k] : 0));
            const BYTE chord = atPress & newModifiers;
            // Modifiers are not held back themselves, nor are keys that already read down or were
            // put off above.
            if (chord == 0 || !now[k] || Down(r.reported[k]) || deferred.test(k) ||
                IsModifierKey(static_cast<int>(k))) {
                continue;
            }
            now[k] = false;
            deferred.set(k);
            for (const Modifier &m : kModifiers) {
                if (chord & m.bit) {
                    for (int vk : {m.generic, m.left, m.right}) {
                        // Keeps only the sides that read down now, so that a chord with left
                        // Control does not bring in the right one.
                        if (now[static_cast<std::size_t>(vk)]) {
                            kept.set(static_cast<std::size_t>(vk));
                        }
                    }
                }
            }
        }
    }
    // Replaced only now, because the loops above still needed the sets of the last read.
    r.deferred = deferred;
    r.deferredModifiers = deferredModifiers;
    r.kept = kept;
    r.wentDown.reset();
    r.wentUp.reset();
    r.modifiersAtPress.fill(0);
    for (std::size_t k = 0; k < now.size(); ++k) {
        r.reported[k] = now[k] ? 0x80 : 0x00;
    }
    // The bytes are 0x80 or 0x00; the low toggle bit of Win32 is not provided.
    std::memcpy(keyState, r.reported.data(), r.reported.size());
}

// Collects button changes until the next read. From 0b0011 to 0b0110, bit 2 is noted as pressed
// and bit 0 as released.
void NotePadButtons(WORD before, WORD after) {
    PadReads &p = GetState().padReads;
    const WORD changed = before ^ after;
    if (changed == 0) {
        return;
    }
    p.wentDown = static_cast<WORD>(p.wentDown | (changed & after));
    p.wentUp = static_cast<WORD>(p.wentUp | (changed & before));
    p.changed = true;
}

void ClearPadReads() {
    GetState().padReads = PadReads{};
}

WORD ReadPadButtons(WORD live) {
    State &s = GetState();
    PadReads &p = s.padReads;
    // A new answer is worked out only after a change or a pump. Repeated reads between pumps
    // otherwise get the same one, so a short press is not used up by the first of them.
    if (p.changed || p.pumpOfRead != s.pumps || live != p.live) {
        const WORD before = p.reported;
        // As for keys: down before, up once a release was seen; up before, down once a press was seen; a button
        // pressed again after it read down reads up now and down on the next read.
        const WORD again = static_cast<WORD>(before & p.wentDown);
        const WORD now = static_cast<WORD>((before & live & ~p.wentUp) | (~before & (live | p.wentDown)) | p.deferred);
        p.reported = static_cast<WORD>(now & ~again);
        p.deferred = again;
        p.wentDown = 0;
        p.wentUp = 0;
        p.changed = false;
        p.live = live;
        p.pumpOfRead = s.pumps;
    }
    return p.reported;
}

void NotePump() {
    ++GetState().pumps;
}

} // namespace platform::detail

using namespace platform::detail;

// Counts as a pump, so the next pad read after it is worked out anew.
HWND GetFocus() {
    NotePump();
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
    // Events are fetched first, so that the snapshot includes input which has already arrived.
    ActiveWindows().PumpEvents();
    NotePump();
    ReadKeys(keyState);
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
    // Converts in place: with the client origin at (100, 50), the point (120, 80) becomes (20,
    // 30).
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT *point) {
    WindowRecord *r = Find(window);
    if (!r || !point) {
        return FALSE;
    }
    POINT origin = ClientOrigin(*r);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State &s = GetState();
    const POINT screen{x, y};
    // Each requested position is also recorded in the shared state, in call order.
    s.cursorWarps.push_back(screen);
    ActiveWindows().WarpCursor(screen);
    return TRUE;
}

// A null window stands for the screen. From a window with its client origin at (100, 50) to the
// screen, each point moves by (100, 50) and the result is 0x00320064. A result of 0 means an
// unknown window or simply no offset.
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
    // With null points only the offset is returned.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

int ShowCursor(BOOL show) {
    State &s = GetState();
    // A counter, not a switch: each hide has to be matched by a show.
    s.cursorCounter += show ? 1 : -1;
    ActiveWindows().CursorCounterChanged(s.cursorCounter);
    return s.cursorCounter;
}
