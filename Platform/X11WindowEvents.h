#pragma once
#include "Platform/Win32.h"

union SDL_Event;
struct SDL_Window;

// What the SDL backend does about X windows that go away without being asked to close: a window destroyed from
// outside (by another client) becomes a close request, and the errors X reports for requests on such a window
// are ignored instead of ending the process.
namespace platform::detail {

// Called once SDL's video runs: asks SDL for the window-system events and installs the error handler.
void WatchX11Windows();
// The close request for a window the X server reports destroyed, or null when the event is not such a report.
HWND DestroyedX11Window(const SDL_Event &event);
// Whether the X server's keyboard focus is still the window's, for a window SDL says lost it: true when the focus
// is on the window, in it or on its frame, and when no client's window has it (none, the pointer's root, the root
// window or the window manager's check window, where a manager that focuses nothing leaves it);
// false when a window of another client holds it, and on any other window system.
bool X11FocusStaysWith(SDL_Window *window);
// The pointer's position on the screen, asked of the X server of the window: SDL's own answer is only read again
// after a button press or a warp and misses every motion in between. False on any other window system, or when the
// pointer is on another screen.
bool X11PointerPosition(SDL_Window *window, POINT &at);

} // namespace platform::detail
