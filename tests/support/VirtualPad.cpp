/*
 * Describes a virtual joystick, with counts taken from SDL's own controller enums, and attaches
 * it.
 */
#include "tests/support/VirtualPad.h"

namespace testing_support {

int AttachVirtualPad(int (*rumble)(void *userdata, Uint16 low, Uint16 high)) {
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version does not match.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Lumenwick test pad";
    // The zeroed description leaves userdata null, so the callback receives null.
    desc.Rumble = rumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

} // namespace testing_support
