#pragma once
#include "Platform/Backend.h"
#include "Platform/Headless.h"
#include "Platform/Shell.h"
#include "Platform/Win32.h"
#include "Platform/XInput.h"
#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;

// Internal state shared by the window, input, pad and message-box calls of both backends.
namespace platform::detail {

struct WindowClass {
    std::wstring name;
    UINT style;
    WNDPROC proc;
};

struct WindowRecord {
    std::uintptr_t id = 0;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    std::string title;
    DWORD style = 0;
    RECT frame{}; // screen rectangle (headless); the SDL backend asks SDL
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool destroying = false;
    bool gone = false; // its X window was destroyed by another client
    SDL_Window *sdl = nullptr;
    bool vulkan = false;
};

// What the reads of the keyboard state have reported, and the key changes seen since the last read. The engine reads
// the keyboard once a pass, but every key change comes through here as it happens: a key pressed and released
// between two reads reads down once and up on the next read (more taps between the same two reads count as one);
// a key that read down and is released and pressed again before the next read reads up, then down; and a key that
// goes down while a modifier goes down with it, in the same interval, reads down one read after the modifier, with
// the modifier still down, so that the chord reads as the modifier held and the key pressed.
struct KeyReads {
    std::array<BYTE, 256> reported{};
    std::bitset<256> wentDown; // since the last read
    std::bitset<256> wentUp;
    std::array<BYTE, 256> modifiersAtPress{};  // kModifier* bits down when the key first went down since the read
    std::bitset<256> deferred;                 // reads down on the next read
    std::array<BYTE, 256> deferredModifiers{}; // of a deferred press: the modifiers down when it was made
    std::bitset<256> kept;                     // a modifier that stays down on the next read
};

// The same for the pad's buttons. The pad is read twice a pass, so the reads between two event pumps all see the
// state of the first of them.
struct PadReads {
    WORD reported = 0;
    WORD wentDown = 0;
    WORD wentUp = 0;
    WORD deferred = 0;   // reads down on the next read
    bool changed = true; // a button change was noted since the last read, or nothing was read yet
    WORD live = 0;       // the buttons as the last read found them
    unsigned pumpOfRead = 0;
};

struct State {
    bool chosen = false;
    Backend backend = Backend::Headless;
    bool sdlVideo = false;

    std::map<std::uintptr_t, WindowRecord> windows;
    std::uintptr_t nextId = 1; // never reused, so a stale handle names nothing
    std::vector<WindowClass> classes;
    std::deque<MSG> queue;
    std::array<BYTE, 256> keys{}; // the keys as they are now
    KeyReads keyReads;
    PadReads padReads;
    unsigned pumps = 0; // event pumps so far: message peeks, keyboard reads, focus queries
    DWORD lastError = 0;

    // headless
    int screenWidth = 1600;
    int screenHeight = 900;
    POINT cursor{};
    HWND focus = nullptr;
    DWORD keyboardFailure = 0;
    int cursorCounter = 0;
    std::vector<POINT> cursorWarps; // every SetCursorPos since Reset, in screen coordinates

    // pad
    bool scriptedPadConnected = false;
    XINPUT_GAMEPAD scriptedPad{};
    bool sdlControllers = false;
    bool sdlPadStarted = false;
    _SDL_GameController *controller = nullptr;
    XINPUT_GAMEPAD lastPad{};
    DWORD packet = 0;
    XINPUT_VIBRATION vibration{};
    int vibrationCalls = 0;

    std::vector<headless::MessageBoxRecord> boxes;
    std::function<void(const headless::MessageBoxRecord &)> boxObserver;
};

State &GetState();
// Chooses the backend on first use.
Backend Current();

inline HWND ToHandle(std::uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}
WindowRecord *Find(HWND window);
HWND FindBySdl(SDL_Window *window);

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sets a key's state byte; left and right modifier keys also set or clear their generic key. Every change is noted
// for the next read of the keyboard state.
void SetKey(int vk, bool down);
// Every key up, nothing noted for the next read (the focus left, or the backend changed).
void ClearKeys();
// The keyboard state a read reports (see KeyReads); the changes noted since the last read are used up.
void ReadKeys(BYTE *keyState);
// Notes a change of the pad's buttons for the next read; the pad's state as the reads report it (see PadReads).
void NotePadButtons(WORD before, WORD after);
void ClearPadReads();
WORD ReadPadButtons(WORD live);
// Called wherever the backend's events are pumped.
void NotePump();
// The button message for a mouse button's virtual key (down, up or double click); sets the X button's number in
// the high word of wParam.
UINT MouseButtonMessage(int vk, bool down, bool doubleClick, WPARAM &wParam);
// The code a key message carries: Shift, Control and Alt keys by their generic code.
int GenericKey(int vk);
// The message a key change posts: the system key messages while Alt is down and for Alt and F10 themselves.
UINT KeyMessage(int genericKey, bool down, bool altDown);
// A key message's lParam: repeat count 1, the scan code in bits 16-23, Alt down (bit 29), key down before (bit 30)
// and key released (bit 31).
LPARAM KeyParam(unsigned scanCode, bool down, bool repeat, bool altDown);
// Posts UTF-8 text to the window as WM_CHAR messages, one a UTF-16 unit (characters past 0xFFFF as surrogate
// pairs).
void PostText(HWND window, const std::string &utf8);
// Destroys every window without sending messages and empties the queue.
void DropAllWindows();
void ChangeFocus(HWND window);
// Client-area origin of a window in screen coordinates.
POINT ClientOrigin(const WindowRecord &record);
// A window style with a title bar and border (not a popup).
inline bool HasFrame(DWORD style) {
    return !(style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION;
}

} // namespace platform::detail
