// The first game controller in the classic pad layout: SDL2's game controllers, or the pad a headless test scripts.
#include "Platform/WindowSystem.h"
#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace {

using namespace platform::detail;

// SDL rumble ends after a duration, the pad's motors run until set again: the game sets them every pass, so a
// second covers any pause between passes and still stops a motor soon after the game stops.
constexpr Uint32 kRumbleMs = 1000;

bool StartControllers() {
    State &s = GetState();
    if (!s.sdlPadStarted) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            return false;
        }
        // The state is read by polling: controller events would only fill the event queue.
        SDL_GameControllerEventState(SDL_IGNORE);
        SDL_JoystickEventState(SDL_IGNORE);
        s.sdlPadStarted = true;
    }
    return true;
}

SDL_GameController *FirstController() {
    State &s = GetState();
    if (!StartControllers()) {
        return nullptr;
    }
    SDL_GameControllerUpdate();
    if (s.controller && !SDL_GameControllerGetAttached(s.controller)) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    if (!s.controller) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) {
                s.controller = SDL_GameControllerOpen(i);
                if (s.controller) {
                    break;
                }
            }
        }
        SDL_GameControllerUpdate();
    }
    return s.controller;
}

bool UsesSdl() {
    return Current() == platform::Backend::Sdl || GetState().sdlControllers;
}

SHORT UpAxis(Sint16 sdlValue) {
    // SDL's y grows downward; the pad layout's grows upward. -(-32768) does not fit and becomes 32767.
    int v = -static_cast<int>(sdlValue);
    return static_cast<SHORT>(std::clamp(v, -32768, 32767));
}

BYTE Trigger(Sint16 sdlValue) {
    int v = std::clamp(static_cast<int>(sdlValue), 0, 32767);
    return static_cast<BYTE>((v * 255 + 16383) / 32767);
}

XINPUT_GAMEPAD ReadController(SDL_GameController *c) {
    struct Bit {
        SDL_GameControllerButton button;
        WORD bit;
    };
    static constexpr Bit kBits[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
    };
    XINPUT_GAMEPAD pad{};
    for (const Bit &b : kBits) {
        if (SDL_GameControllerGetButton(c, b.button)) {
            pad.wButtons |= b.bit;
        }
    }
    pad.bLeftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.bRightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.sThumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    pad.sThumbLY = UpAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    pad.sThumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.sThumbRY = UpAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    return pad;
}

} // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE *state) {
    State &s = GetState();
    if (userIndex != 0 || !state) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    XINPUT_GAMEPAD pad{};
    if (UsesSdl()) {
        SDL_GameController *c = FirstController();
        if (!c) {
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        pad = ReadController(c);
    } else {
        if (!s.scriptedPadConnected) {
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        pad = s.scriptedPad;
    }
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
        SDL_GameController *c = FirstController();
        if (!c) {
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        SDL_GameControllerRumble(c, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed, kRumbleMs);
    } else if (!s.scriptedPadConnected) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    s.vibration = *vibration;
    ++s.vibrationCalls;
    return ERROR_SUCCESS;
}
