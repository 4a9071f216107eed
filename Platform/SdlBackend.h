#pragma once
#include "Platform/Win32.h"
#include "Platform/WindowBackend.h"
#include "Platform/XInput.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace platform::detail {

// What the window, input, pad, message-box and Vulkan-surface calls ask of SDL2. The SDL backend's files
// (Platform/Sdl*.cpp, Platform/X11WindowEvents.cpp) implement it and register it while the program starts; a build
// without SDL has none, and everything runs on the headless backend. The declarations name SDL types only by
// their forward declarations, so nothing outside those files sees an SDL header.
class SdlBackend {
public:
    virtual ~SdlBackend() = default;

    // Starts SDL's video on a real display (not the offscreen or dummy driver); false when none opens.
    virtual bool StartVideo() = 0;
    virtual void FlushEvents() = 0;
    // Milliseconds since SDL's start, the time stamp of queued messages.
    virtual std::uint32_t Ticks() = 0;

    // The SDL2 windows behind the records, SDL's keyboard focus, cursor and message boxes
    // (Platform/SdlWindows.cpp).
    virtual WindowBackend &Windows() = 0;

    // The first game controller (opened on first use, reopened after a detach); null when there is none.
    virtual _SDL_GameController *FirstController() = 0;
    // The controller's buttons, thumbs (y up) and triggers in the classic pad layout.
    virtual XINPUT_GAMEPAD ReadController(_SDL_GameController *controller) = 0;
    virtual void Rumble(_SDL_GameController *controller, WORD low, WORD high) = 0;
    virtual void CloseController(_SDL_GameController *controller) = 0;

    virtual std::vector<std::string> VulkanInstanceExtensions(SDL_Window *window) = 0;
    virtual bool CreateVulkanSurface(SDL_Window *window, VkInstance instance, VkSurfaceKHR *surface) = 0;
    virtual void VulkanDrawableSize(SDL_Window *window, int &width, int &height) = 0;
};

// The SDL backend of this build, or null when it was built without one.
SdlBackend *Sdl();
// Called once by the SDL backend's files while the program starts.
void RegisterSdlBackend(SdlBackend *backend);

// Turns the waiting SDL events into messages and key states (Platform/SdlEvents.cpp).
void TranslateSdlEvents();
// Notes a button event of the game controller in use for the next read of the pad (Platform/SdlBackend.cpp).
void NoteControllerEvent(const SDL_Event &event);

} // namespace platform::detail
