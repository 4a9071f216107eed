// Windows, window classes and the message queue; what stands behind a window is the backend's
// (Platform/HeadlessWindows.cpp, Platform/SdlWindows.cpp).
#include "Platform/Clock.h"
#include "Platform/HeadlessWindows.h"
#include "Platform/SdlBackend.h"
#include "Platform/WindowSystem.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform::detail {

// Built on first use, so a call made while other files' globals are still being set up finds it
// ready. Windows, classes, queue, keys and focus all live in this one object.
State &GetState() {
    static State state;
    return state;
}

namespace {

// Null until a backend registers. Being constant-initialised, it cannot overwrite a registration
// made during static initialisation.
SdlBackend *RegisteredSdl = nullptr;

} // namespace

SdlBackend *Sdl() {
    return RegisteredSdl;
}

// Keeps the pointer without taking ownership, so the backend must outlive its use.
void RegisterSdlBackend(SdlBackend *backend) {
    RegisteredSdl = backend;
}

namespace {

// Success is remembered, so video starts once; a failure is not, and a later call tries again.
bool StartSdlVideo() {
    State &s = GetState();
    if (s.sdlVideo) {
        return true;
    }
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing. With neither display named, SDL is not
    // even asked.
    if ((!display || !*display) && (!wayland || !*wayland)) {
        return false;
    }
    if (Sdl() == nullptr || !Sdl()->StartVideo()) {
        return false;
    }
    s.sdlVideo = true;
    return true;
}

void Choose() {
    State &s = GetState();
    // Set before SDL is started, so that a call to Current from there would not begin a second
    // choice.
    s.chosen = true;
    const char *forced = std::getenv("LUMENWICK_PLATFORM");
    std::string_view wish = forced ? forced : "";
    // Any other value acts like an unset variable: SDL is tried, and headless is what remains when
    // it cannot start.
    if (wish == "headless") {
        s.backend = Backend::Headless;
    } else {
        s.backend = StartSdlVideo() ? Backend::Sdl : Backend::Headless;
    }
    // The clock follows the backend: it is set by hand when headless and runs by itself under SDL.
    platform::detail::UseManualClock(s.backend == Backend::Headless);
}

// Fills in CW_USEDEFAULT from the screen size, so that must be read beforehand. On a 1600 x 900
// screen, a frame with every value left to default is {200, 112, 1400, 787}.
RECT DefaultFrame(int x, int y, int w, int h) {
    State &s = GetState();
    int width = (w == CW_USEDEFAULT) ? s.screenWidth * 3 / 4 : w;
    int height = (h == CW_USEDEFAULT) ? s.screenHeight * 3 / 4 : h;
    int left = (x == CW_USEDEFAULT) ? s.screenWidth / 8 : x;
    // As in Win32, x decides for both: when it is CW_USEDEFAULT, y is not looked at.
    int top = (x == CW_USEDEFAULT) ? s.screenHeight / 8 : y;
    return RECT{left, top, left + width, top + height};
}

} // namespace

// The first call also settles which backend is used, through Current.
WindowBackend &ActiveWindows() {
    if (Current() == Backend::Sdl) {
        return Sdl()->Windows();
    }
    return HeadlessWindows::Get();
}

Backend Current() {
    State &s = GetState();
    if (!s.chosen) {
        Choose();
    }
    return s.backend;
}

// Returns null for a handle that names no live window. Do not hold the pointer across a call into
// a window procedure, which may destroy the window.
WindowRecord *Find(HWND window) {
    auto &windows = GetState().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(window));
    return it == windows.end() ? nullptr : &it->second;
}

HWND FindBySdl(SDL_Window *window) {
    if (!window) {
        return nullptr;
    }
    for (auto &[id, r] : GetState().windows) {
        if (r.sdl == window) {
            return ToHandle(id);
        }
    }
    return nullptr;
}

// Appends to the queue without checking the window; the procedure runs only when the message is
// dispatched.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State &s = GetState();
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Sdl() != nullptr ? static_cast<DWORD>(Sdl()->Ticks()) : static_cast<DWORD>(platform::clock());
    m.pt = s.cursor;
    s.queue.push_back(m);
}

// Clears windows without sending WM_DESTROY, so the procedures hear nothing. Registered classes
// stay.
void DropAllWindows() {
    State &s = GetState();
    for (auto &[id, r] : s.windows) {
        // Goes to the SDL backend directly, because only windows with an SDL window behind them
        // have something to free there.
        if (r.sdl) {
            Sdl()->Windows().Destroy(r);
        }
    }
    s.windows.clear();
    s.queue.clear();
    s.focus = nullptr;
}

// Queues the loss for the old window before the gain for the new one, each naming the other window
// in lParam. Setting the same focus again posts nothing.
void ChangeFocus(HWND window) {
    State &s = GetState();
    if (s.focus == window) {
        return;
    }
    // The old window may be gone already; then there is nobody to tell.
    if (s.focus && Find(s.focus)) {
        Post(s.focus, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    HWND old = s.focus;
    s.focus = window;
    if (window) {
        Post(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    } else {
        // As on a desktop, keys held while the focus leaves are not seen going up: they read as up.
        ClearKeys();
    }
}

POINT ClientOrigin(const WindowRecord &r) {
    return ActiveWindows().ClientOrigin(r);
}

} // namespace platform::detail

using namespace platform::detail;

namespace platform {

Backend ActiveBackend() {
    return Current();
}

void UseHeadlessBackend() {
    State &s = GetState();
    // The old windows go first, since their records belong to the backend they were made with.
    DropAllWindows();
    s.chosen = true;
    s.backend = Backend::Headless;
    platform::detail::UseManualClock(true);
}

// When SDL cannot start, it returns before touching anything, so existing windows and the backend
// in use remain.
bool UseSdlBackend() {
    State &s = GetState();
    if (!StartSdlVideo()) {
        return false;
    }
    DropAllWindows();
    ClearKeys();
    ClearPadReads();
    s.chosen = true;
    s.backend = Backend::Sdl;
    platform::detail::UseManualClock(false);
    // Drops what SDL gathered before the switch, so that old input does not reach new windows.
    Sdl()->FlushEvents();
    return true;
}

// Also null for an SDL window made without Vulkan, which is how the surface calls tell that it
// cannot carry one.
SDL_Window *GetSdlWindow(HWND window) {
    WindowRecord *r = Find(window);
    return (r && r->vulkan) ? r->sdl : nullptr;
}

} // namespace platform

HINSTANCE GetModuleHandleW(const wchar_t *) {
    // One module: a fixed non-null value stands for it.
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}

// Names are compared exactly, case included. A failure returns 0, which no registered class gets.
ATOM RegisterClassExW(const WNDCLASSEXW *wc) {
    State &s = GetState();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        s.lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return 0;
    }
    std::wstring name = wc->lpszClassName;
    for (const WindowClass &c : s.classes) {
        if (c.name == name) {
            s.lastError = ERROR_CLASS_ALREADY_EXISTS;
            return 0;
        }
    }
    s.classes.push_back(WindowClass{name, wc->style, wc->lpfnWndProc});
    // The class just added is already counted, so the first gets 0xC000 and the second 0xC001.
    return static_cast<ATOM>(0xC000 + s.classes.size() - 1);
}

// The unnamed parameters (extended style, parent, menu, instance, creation data) have no effect.
HWND CreateWindowExA(DWORD, const char *className, const char *title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, void *) {
    State &s = GetState();
    WindowBackend &backend = ActiveWindows();
    const WindowClass *wc = nullptr;
    if (className) {
        // Widens byte by byte without decoding, so only an ASCII class name is sure to match.
        std::wstring wide(className, className + std::strlen(className));
        for (const WindowClass &c : s.classes) {
            if (c.name == wide) {
                wc = &c;
            }
        }
    }
    if (!wc) {
        s.lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return nullptr;
    }
    WindowRecord r;
    r.proc = wc->proc;
    r.classStyle = wc->style;
    r.title = title ? title : "";
    // Visibility is tracked in its own field and joined to the style again by GetWindowLongPtrW.
    r.style = style & ~WS_VISIBLE;
    backend.ReadScreenSize();
    r.frame = DefaultFrame(x, y, width, height);
    // The record enters the map only after this succeeds, so a failure leaves no window and uses
    // up no id.
    if (!backend.Create(r, style)) {
        s.lastError = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    r.id = s.nextId++;
    HWND handle = ToHandle(r.id);
    // Must come before WM_CREATE: SendMessageW finds the procedure through this map.
    s.windows[r.id] = r;
    // The result is not looked at, so a procedure cannot cancel the creation by returning -1.
    SendMessageW(handle, WM_CREATE, 0, 0);
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr;
}

BOOL DestroyWindow(HWND window) {
    State &s = GetState();
    WindowRecord *r = Find(window);
    if (!r) {
        s.lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    // A procedure that calls DestroyWindow again while handling WM_DESTROY ends here instead of
    // recursing.
    if (r->destroying) {
        return TRUE;
    }
    r->destroying = true;
    SendMessageW(window, WM_DESTROY, 0, 0);
    // Looked up again, because the procedure may have removed the record and left the old pointer
    // dangling.
    r = Find(window);
    if (r) {
        ActiveWindows().Destroy(*r);
        s.windows.erase(r->id);
    }
    // Messages still queued for the window go with it. A WM_QUIT posted during WM_DESTROY
    // survives, as its hwnd is null.
    std::erase_if(s.queue, [window](const MSG &m) { return m.hwnd == window; });
    if (s.focus == window) {
        s.focus = nullptr;
    }
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked; FALSE is also the
// answer for an unknown handle.
BOOL ShowWindow(HWND window, int command) {
    State &s = GetState();
    WindowRecord *r = Find(window);
    if (!r) {
        s.lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    BOOL wasVisible = r->visible ? TRUE : FALSE;
    bool wasMinimized = r->minimized;
    WindowBackend &backend = ActiveWindows();
    switch (command) {
    case SW_HIDE:
        r->visible = false;
        backend.Hide(*r, window);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // A minimized window still counts as visible, as in Win32.
        r->visible = true;
        r->minimized = true;
        backend.Minimize(*r, wasMinimized);
        return wasVisible;
    case SW_SHOWMAXIMIZED:
        r->visible = true;
        r->minimized = false;
        r->maximized = true;
        backend.Maximize(*r, window, wasMinimized);
        return wasVisible;
    default: // SW_SHOW, SW_SHOWNORMAL, SW_SHOWDEFAULT, SW_RESTORE
        r->visible = true;
        // SW_SHOW only makes the window visible; the other commands here also undo minimizing and
        // maximizing.
        if (command != SW_SHOW) {
            r->minimized = false;
            r->maximized = false;
        }
        // The last argument is true only when this call brings the window back from minimized.
        backend.Show(*r, window, wasMinimized && !r->minimized);
        return wasVisible;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    State &s = GetState();
    WindowRecord *r = Find(window);
    if (!r || index != GWL_STYLE) {
        s.lastError = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    // Read before the style is replaced, with the visible and minimized bits included.
    LONG_PTR old = GetWindowLongPtrW(window, GWL_STYLE);
    DWORD style = static_cast<DWORD>(value);
    // Changing these two bits does not alter the record's own flags, so the next read reports the
    // actual state.
    r->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
    ActiveWindows().StyleChanged(*r, style);
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    WindowRecord *r = Find(window);
    if (!r || index != GWL_STYLE) {
        GetState().lastError = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    DWORD style = r->style;
    if (r->visible) {
        style |= WS_VISIBLE;
    }
    if (r->minimized) {
        style |= WS_MINIMIZE;
    }
    return static_cast<LONG_PTR>(style);
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    State &s = GetState();
    WindowRecord *r = Find(window);
    if (!r) {
        s.lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    RECT old = r->frame;
    if (!(flags & SWP_NOMOVE)) {
        // right and bottom move by the same distance, which needs the old left and top, so those
        // are set last. {10, 10, 110, 60} moved to (30, 20) becomes {30, 20, 130, 70}.
        r->frame.right += x - r->frame.left;
        r->frame.bottom += y - r->frame.top;
        r->frame.left = x;
        r->frame.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        // Measured from the position after any move, so one call can do both.
        r->frame.right = r->frame.left + cx;
        r->frame.bottom = r->frame.top + cy;
    }
    // The frame already holds the new values; the backend gets the old one to compare with.
    ActiveWindows().Moved(*r, old, x, y, cx, cy, flags);
    return TRUE;
}

BOOL SetMenu(HWND window, HMENU) {
    return Find(window) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND window) {
    WindowRecord *r = Find(window);
    if (!r) {
        return FALSE;
    }
    ActiveWindows().Raise(*r);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT *rect) {
    WindowRecord *r = Find(window);
    if (!r || !rect) {
        GetState().lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    int w = 0, h = 0;
    ActiveWindows().ClientSize(*r, w, h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

int GetSystemMetrics(int index) {
    State &s = GetState();
    // Refreshes the stored size first, so that the answer follows the backend's screen.
    ActiveWindows().ReadScreenSize();
    switch (index) {
    case SM_CXSCREEN:
        return s.screenWidth;
    case SM_CYSCREEN:
        return s.screenHeight;
    default:
        return 0;
    }
}

HICON LoadIconW(HINSTANCE instance, const wchar_t *name) {
    // Only the system's stock icons exist: the module carries no icon resources.
    if (instance == nullptr && reinterpret_cast<std::uintptr_t>(name) == kIdiApplication) {
        return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(kIdiApplication));
    }
    return nullptr;
}

HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t *name) {
    if (instance == nullptr && reinterpret_cast<std::uintptr_t>(name) == kIdcArrow) {
        return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(kIdcArrow + 1));
    }
    return nullptr;
}

// The added 1 keeps black, colour 0, from giving a null handle, which callers would take for a
// failure.
HBRUSH CreateSolidBrush(COLORREF color) {
    // The colour itself is the brush: nothing is painted with it on this platform.
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(color) + 1);
}

DWORD GetLastError() {
    return GetState().lastError;
}

// Runs the procedure at once, past the queue. An unknown window gives 0, which a procedure may
// return too.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord *r = Find(window);
    if (!r || !r->proc) {
        return 0;
    }
    return r->proc(window, message, wParam, lParam);
}

// A procedure that wants to stay open on WM_CLOSE must handle it and not pass it on to here.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    return 0;
}

// Goes to the end of the queue, so messages posted earlier are still seen first.
void PostQuitMessage(int exitCode) {
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// Returns the oldest message that fits the filters and leaves those it skips in place. It does not
// wait: an empty queue gives FALSE.
BOOL PeekMessageA(MSG *msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    State &s = GetState();
    ActiveWindows().PumpEvents();
    NotePump();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (window && it->hwnd != window) {
            continue;
        }
        // Both limits 0 means no filter; otherwise the range includes both ends.
        if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax)) {
            continue;
        }
        if (msg) {
            *msg = *it;
        }
        if (removeFlags & PM_REMOVE) {
            // The iterator is no longer valid after this, so the copy comes before and the loop
            // ends here.
            s.queue.erase(it);
        }
        return TRUE;
    }
    return FALSE;
}

HACCEL LoadAcceleratorsA(HINSTANCE, const char *) {
    // The module holds no accelerator tables.
    GetState().lastError = 1814; // resource name not found
    return nullptr;
}

// With no tables there is never a match: every message goes on to TranslateMessage and DispatchMessageA.
int TranslateAcceleratorA(HWND, HACCEL, MSG *) {
    return 0;
}

BOOL TranslateMessage(const MSG *msg) {
    // Characters arrive as WM_CHAR of their own (from the text input of the backend), so there is nothing to add.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

// A window destroyed since the message was read is harmless: SendMessageW does not find it and
// returns 0.
LRESULT DispatchMessageA(const MSG *msg) {
    if (!msg || !msg->hwnd) {
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void DragAcceptFiles(HWND, BOOL) {}
