#pragma once
#include "Platform/Win32.h"

struct SDL_Window;

namespace platform {

// Which implementation stands behind the window, input and message-box calls.
//  - Sdl: a real SDL2 window on the display; keyboard, mouse and pad from SDL.
//  - Headless: no display at all; windows exist only in memory, input is scripted (Platform/Headless.h) and
//    message boxes are captured and printed to standard error.
enum class Backend { Sdl, Headless };

// The backend in use. Chosen on first use: LUMENWICK_PLATFORM=headless or =sdl forces one; otherwise SDL2 when a
// display is available (DISPLAY or WAYLAND_DISPLAY set and SDL's video starts on a real driver), else headless.
Backend ActiveBackend();

// Switches to the headless backend and resets it (see headless::Reset). Every window of the previous backend is
// destroyed without messages.
void UseHeadlessBackend();
// Switches to SDL2. False (and the headless backend stays) when SDL's video cannot start on a display.
bool UseSdlBackend();

// The SDL window behind a window handle, for creating a Vulkan surface on it. Null for the headless backend, for
// a handle that names no live window, and when the window was made without Vulkan support.
SDL_Window *GetSdlWindow(HWND window);

} // namespace platform
