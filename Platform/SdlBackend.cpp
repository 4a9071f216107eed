// The SDL2 backend: video start, game controllers and Vulkan surfaces over SDL; its windows are in
// Platform/SdlWindows.cpp, its events in Platform/SdlEvents.cpp.
#include "Platform/SdlBackend.h"

#include "Platform/SdlWindows.h"
#include "Platform/WindowSystem.h"
#include "Platform/X11WindowEvents.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <algorithm>
#include <string_view>

namespace platform::detail {

namespace {

// SDL rumble ends after a duration, the pad's motors run until set again: the game sets them every pass, so a
// second covers any pause between passes and still stops a motor soon after the game stops.
constexpr Uint32 kRumbleMs = 1000;

SHORT UpAxis(Sint16 sdlValue) {
    // SDL's y grows downward; the pad layout's grows upward. -(-32768) does not fit and becomes 32767.
    int v = -static_cast<int>(sdlValue);
    return static_cast<SHORT>(std::clamp(v, -32768, 32767));
}

BYTE Trigger(Sint16 sdlValue) {
    int v = std::clamp(static_cast<int>(sdlValue), 0, 32767);
    return static_cast<BYTE>((v * 255 + 16383) / 32767);
}

struct Bit {
    SDL_GameControllerButton button;
    WORD bit;
};
constexpr Bit kBits[] = {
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

class Sdl2Backend final : public SdlBackend {
public:
    bool StartVideo() override {
        // Ctrl+C in a terminal must end the game as usual, not arrive as a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The game minimises its window itself when the focus leaves; a full-screen window must not do it on its own.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return false;
        }
        const char *driver = SDL_GetCurrentVideoDriver();
        std::string_view name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        WatchX11Windows();
        return true;
    }

    void FlushEvents() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    std::uint32_t Ticks() override { return SDL_GetTicks(); }

    WindowBackend &Windows() override { return SdlWindows::Get(); }

    _SDL_GameController *FirstController() override {
        State &s = GetState();
        if (!StartControllers()) {
            return nullptr;
        }
        SDL_GameControllerUpdate();
        TakeControllerEvents();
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
            TakeControllerEvents();
        }
        return s.controller;
    }

    XINPUT_GAMEPAD ReadController(_SDL_GameController *c) override {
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

    void Rumble(_SDL_GameController *controller, WORD low, WORD high) override {
        SDL_GameControllerRumble(controller, low, high, kRumbleMs);
    }

    void CloseController(_SDL_GameController *controller) override { SDL_GameControllerClose(controller); }

    std::vector<std::string> VulkanInstanceExtensions(SDL_Window *window) override {
        unsigned int count = 0;
        if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr)) {
            return {};
        }
        std::vector<const char *> names(count);
        if (!SDL_Vulkan_GetInstanceExtensions(window, &count, names.data())) {
            return {};
        }
        return {names.begin(), names.begin() + count};
    }

    bool CreateVulkanSurface(SDL_Window *window, VkInstance instance, VkSurfaceKHR *surface) override {
        return SDL_Vulkan_CreateSurface(window, instance, surface) == SDL_TRUE;
    }

    void VulkanDrawableSize(SDL_Window *window, int &width, int &height) override {
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
    }

private:
    static bool StartControllers() {
        State &s = GetState();
        if (!s.sdlPadStarted) {
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
                return false;
            }
            // The state is read by polling; the button events (which SDL makes from the joystick's events) tell
            // the presses and releases between two polls.
            SDL_GameControllerEventState(SDL_ENABLE);
            SDL_JoystickEventState(SDL_ENABLE);
            s.sdlPadStarted = true;
        }
        return true;
    }

    // The joystick and controller events waiting in SDL's queue: the button events are noted, the rest dropped
    // (without a window nothing else takes them from the queue).
    static void TakeControllerEvents() {
        SDL_Event events[32];
        int count = 0;
        while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0) {
            for (int i = 0; i < count; ++i) {
                NoteControllerEvent(events[i]);
            }
        }
    }
};

// Registered while the program starts: the object library keeps this file in every executable.
const bool kRegistered = [] {
    static Sdl2Backend backend;
    RegisterSdlBackend(&backend);
    return true;
}();

} // namespace

void NoteControllerEvent(const SDL_Event &e) {
    if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) {
        return;
    }
    _SDL_GameController *c = GetState().controller;
    if (c == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cbutton.which) {
        return;
    }
    for (const Bit &b : kBits) {
        if (b.button == e.cbutton.button) {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            NotePadButtons(down ? WORD{0} : b.bit, down ? b.bit : WORD{0});
        }
    }
}

} // namespace platform::detail
