// The first game controller in the classic pad layout: SDL2's game controllers (through Platform/SdlBackend.h), or
// the pad a headless test scripts.
#include "Platform/SdlBackend.h"
#include "Platform/WindowSystem.h"
#include <cstring>

namespace {

using namespace platform::detail;

bool UsesSdl() {
    return Sdl() != nullptr && (Current() == platform::Backend::Sdl || GetState().sdlControllers);
}

} // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE *state) {
    State &s = GetState();
    if (userIndex != 0 || !state) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    XINPUT_GAMEPAD pad{};
    if (UsesSdl()) {
        _SDL_GameController *c = Sdl()->FirstController();
        if (!c) {
            ClearPadReads();
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        pad = Sdl()->ReadController(c);
    } else {
        if (!s.scriptedPadConnected) {
            ClearPadReads();
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        pad = s.scriptedPad;
    }
    // A button pressed and released between two passes reads pressed on one of them.
    pad.wButtons = ReadPadButtons(pad.wButtons);
    if (std::memcmp(&pad, &s.lastPad, sizeof pad) != 0) {
        ++s.packet;
        s.lastPad = pad;
    }
    state->dwPacketNumber = s.packet;
    state->Gamepad = pad;
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION *vibration) {
    State &s = GetState();
    if (userIndex != 0 || !vibration) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    if (UsesSdl()) {
        _SDL_GameController *c = Sdl()->FirstController();
        if (!c) {
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        Sdl()->Rumble(c, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed);
    } else if (!s.scriptedPadConnected) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    s.vibration = *vibration;
    ++s.vibrationCalls;
    return ERROR_SUCCESS;
}
