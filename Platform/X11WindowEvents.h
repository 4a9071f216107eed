#pragma once
#include "Platform/Win32.h"

union SDL_Event;

// What the SDL backend does about X windows that go away without being asked to close: a window destroyed from
// outside (by another client) becomes a close request, and the errors X reports for requests on such a window
// are ignored instead of ending the process.
namespace platform::detail {

// Called once SDL's video runs: asks SDL for the window-system events and installs the error handler.
void WatchX11Windows();
// The close request for a window the X server reports destroyed, or null when the event is not such a report.
HWND DestroyedX11Window(const SDL_Event &event);

} // namespace platform::detail
