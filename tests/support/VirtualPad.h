#pragma once
#include "tests/support/PlatformSdl.h"

namespace testing_support {

// Attaches a virtual SDL game controller with every standard axis and button, named "Lumenwick test pad", and
// returns its device index (negative when SDL refuses; SDL_GetError says why). rumble, when given, receives the
// rumble SDL asks of the device.
int AttachVirtualPad(int (*rumble)(void *userdata, Uint16 low, Uint16 high) = nullptr);

} // namespace testing_support
