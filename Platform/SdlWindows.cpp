// The SDL backend's windows: SDL2 windows behind the records, SDL's keyboard focus, cursor and message boxes.
#include "Platform/SdlWindows.h"

#include "Platform/SdlBackend.h"
#include "Platform/WindowSystem.h"
#include "Platform/X11WindowEvents.h"

#include <SDL.h>

namespace platform::detail {

SdlWindows &SdlWindows::Get() {
    static SdlWindows windows;
    return windows;
}

void SdlWindows::ReadScreenSize() {
    State &s = GetState();
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        s.screenWidth = mode.w;
        s.screenHeight = mode.h;
    }
}

bool SdlWindows::Create(WindowRecord &r, DWORD style) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!HasFrame(style)) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    int w = r.frame.right - r.frame.left;
    int h = r.frame.bottom - r.frame.top;
    r.sdl = SDL_CreateWindow(r.title.c_str(), r.frame.left, r.frame.top, w, h, flags | SDL_WINDOW_VULKAN);
    r.vulkan = r.sdl != nullptr;
    if (!r.sdl) {
        // Without a Vulkan loader the window can still be shown; it just cannot carry a surface.
        r.sdl = SDL_CreateWindow(r.title.c_str(), r.frame.left, r.frame.top, w, h, flags);
    }
    return r.sdl != nullptr;
}

void SdlWindows::Destroy(WindowRecord &r) {
    if (r.sdl) {
        SDL_DestroyWindow(r.sdl);
    }
}

void SdlWindows::Hide(WindowRecord &r, HWND window) {
    if (!r.sdl) {
        HeadlessWindows::Hide(r, window);
        return;
    }
    SDL_HideWindow(r.sdl);
}

void SdlWindows::Minimize(WindowRecord &r, bool wasMinimized) {
    if (!r.sdl) {
        HeadlessWindows::Minimize(r, wasMinimized);
        return;
    }
    SDL_ShowWindow(r.sdl);
    SDL_MinimizeWindow(r.sdl);
}

void SdlWindows::Maximize(WindowRecord &r, HWND window, bool wasMinimized) {
    if (!r.sdl) {
        HeadlessWindows::Maximize(r, window, wasMinimized);
        return;
    }
    SDL_ShowWindow(r.sdl);
    if (wasMinimized) {
        SDL_RestoreWindow(r.sdl);
    }
    // A framed window is maximised by the window manager; a popup already covers the screen.
    if (HasFrame(r.style)) {
        SDL_MaximizeWindow(r.sdl);
    }
    SDL_RaiseWindow(r.sdl);
}

void SdlWindows::Show(WindowRecord &r, HWND window, bool restored) {
    if (!r.sdl) {
        HeadlessWindows::Show(r, window, restored);
        return;
    }
    SDL_ShowWindow(r.sdl);
    if (restored) {
        SDL_RestoreWindow(r.sdl);
    }
    SDL_RaiseWindow(r.sdl);
}

void SdlWindows::StyleChanged(WindowRecord &r, DWORD style) {
    if (!r.sdl) {
        HeadlessWindows::StyleChanged(r, style);
        return;
    }
    if (HasFrame(style) && (SDL_GetWindowFlags(r.sdl) & SDL_WINDOW_FULLSCREEN)) {
        SDL_SetWindowFullscreen(r.sdl, 0);
    }
    SDL_SetWindowBordered(r.sdl, HasFrame(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(r.sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

void SdlWindows::Moved(WindowRecord &r, const RECT &old, int x, int y, int cx, int cy, UINT flags) {
    if (!r.sdl) {
        HeadlessWindows::Moved(r, old, x, y, cx, cy, flags);
        return;
    }
    // A popup that covers the whole screen is the borderless full-screen window. A window manager keeps a window
    // exactly on the screen only when it is told that the window is full screen: a plain move and resize is
    // placed by its own rules (shifted by the frame the window had, or left where it was first shown). Without a
    // window manager the move and resize below already cover the screen. A window leaves full screen before it is
    // moved or sized, since leaving it puts back the size the window had before.
    const State &s = GetState();
    const bool covers = !HasFrame(r.style) && !(flags & (SWP_NOMOVE | SWP_NOSIZE)) && x == 0 && y == 0 &&
                        cx == s.screenWidth && cy == s.screenHeight;
    const bool fullscreen = (SDL_GetWindowFlags(r.sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen && !covers) {
        SDL_SetWindowFullscreen(r.sdl, 0);
    }
    if (!(flags & SWP_NOMOVE)) {
        SDL_SetWindowPosition(r.sdl, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        SDL_SetWindowSize(r.sdl, cx, cy);
    }
    if (covers && !fullscreen) {
        SDL_SetWindowFullscreen(r.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void SdlWindows::Raise(WindowRecord &r) {
    if (r.sdl) {
        SDL_RaiseWindow(r.sdl);
    }
}

void SdlWindows::ClientSize(const WindowRecord &r, int &width, int &height) {
    if (!r.sdl) {
        HeadlessWindows::ClientSize(r, width, height);
        return;
    }
    width = 0;
    height = 0;
    if (!(SDL_GetWindowFlags(r.sdl) & SDL_WINDOW_MINIMIZED)) {
        SDL_GetWindowSize(r.sdl, &width, &height);
    }
}

POINT SdlWindows::ClientOrigin(const WindowRecord &r) {
    if (!r.sdl) {
        return HeadlessWindows::ClientOrigin(r);
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(r.sdl, &x, &y);
    return POINT{x, y};
}

void SdlWindows::PumpEvents() {
    if (GetState().sdlVideo) {
        TranslateSdlEvents();
    }
}

HWND SdlWindows::Focus() {
    PumpEvents();
    if (HWND focused = FindBySdl(SDL_GetKeyboardFocus())) {
        lastFocused_ = focused;
        return focused;
    }
    // SDL takes the keyboard from a window when its focus goes and does not come back within a fifth of a second.
    // Under a window manager it also goes for longer without anyone else taking it (the manager re-parents or
    // re-stacks the window, slowly on a loaded machine): the window has lost the focus only when a window of
    // another client holds it.
    const WindowRecord *last = lastFocused_ != nullptr ? Find(lastFocused_) : nullptr;
    if (last == nullptr || last->sdl == nullptr || last->gone || last->destroying || last->minimized ||
        !(SDL_GetWindowFlags(last->sdl) & SDL_WINDOW_SHOWN)) {
        lastFocused_ = nullptr;
        return nullptr;
    }
    if (!X11FocusStaysWith(last->sdl)) {
        lastFocused_ = nullptr;
        return nullptr;
    }
    return lastFocused_;
}

POINT SdlWindows::Cursor() {
    // Any of the backend's windows leads to the X server; the pointer is the server's, not the window's.
    for (auto &[id, record] : GetState().windows) {
        POINT at{};
        if (record.sdl != nullptr && !record.gone && !record.destroying && X11PointerPosition(record.sdl, at)) {
            return at;
        }
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

void SdlWindows::WarpCursor(POINT screen) {
    if (!GetState().sdlVideo) {
        HeadlessWindows::WarpCursor(screen);
        return;
    }
    SDL_WarpMouseGlobal(screen.x, screen.y);
}

void SdlWindows::CursorCounterChanged(int counter) {
    SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlWindows::ShowMessageBox(HWND owner, const std::string &text, const std::string &caption, UINT type) {
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & 0xF0) == MB_ICONWARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    // A hidden owner would keep the box out of sight, so hidden owners are not passed on.
    WindowRecord *r = Find(owner);
    SDL_Window *parent = (r && r->visible) ? r->sdl : nullptr;
    return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent) == 0;
}

} // namespace platform::detail
