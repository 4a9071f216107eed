#pragma once
#include "Platform/Win32.h"
#include "Platform/XInput.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;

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
    // The desktop size of the first display; false when SDL cannot tell.
    virtual bool DesktopSize(int &width, int &height) = 0;

    // A hidden window, made with Vulkan support when it can be (vulkan says whether it was); null when SDL
    // refuses.
    virtual SDL_Window *CreateWindow(const std::string &title, const RECT &frame, bool framed, bool resizable,
                                     bool &vulkan) = 0;
    virtual void DestroyWindow(SDL_Window *window) = 0;
    virtual void Hide(SDL_Window *window) = 0;
    virtual void Minimize(SDL_Window *window) = 0;
    // Shows the window, restores it when it was minimised, maximises a framed one and raises it.
    virtual void Maximize(SDL_Window *window, bool restore, bool framed) = 0;
    // Shows the window, restores it when asked and raises it.
    virtual void Show(SDL_Window *window, bool restore) = 0;
    virtual void SetStyle(SDL_Window *window, bool framed, bool resizable) = 0;
    virtual void SetPosition(SDL_Window *window, int x, int y) = 0;
    virtual void SetSize(SDL_Window *window, int width, int height) = 0;
    virtual void Raise(SDL_Window *window) = 0;
    // The client size; 0 x 0 while the window is minimised.
    virtual void ClientSize(SDL_Window *window, int &width, int &height) = 0;
    virtual POINT Position(SDL_Window *window) = 0;

    // Turns waiting SDL events into queued messages and key states.
    virtual void PumpEvents() = 0;
    virtual SDL_Window *KeyboardFocus() = 0;
    virtual POINT GlobalCursor() = 0;
    virtual void ShowCursor(bool show) = 0;

    // The first game controller (opened on first use, reopened after a detach); null when there is none.
    virtual _SDL_GameController *FirstController() = 0;
    // The controller's buttons, thumbs (y up) and triggers in the classic pad layout.
    virtual XINPUT_GAMEPAD ReadController(_SDL_GameController *controller) = 0;
    virtual void Rumble(_SDL_GameController *controller, WORD low, WORD high) = 0;
    virtual void CloseController(_SDL_GameController *controller) = 0;

    // SDL's modal message box; false when SDL could not show it.
    virtual bool ShowMessageBox(UINT type, const std::string &caption, const std::string &text, SDL_Window *parent) = 0;

    virtual std::vector<std::string> VulkanInstanceExtensions(SDL_Window *window) = 0;
    virtual bool CreateVulkanSurface(SDL_Window *window, VkInstance instance, VkSurfaceKHR *surface) = 0;
    virtual void VulkanDrawableSize(SDL_Window *window, int &width, int &height) = 0;
};

// The SDL backend of this build, or null when it was built without one.
SdlBackend *Sdl();
// Called once by the SDL backend's files while the program starts.
void RegisterSdlBackend(SdlBackend *backend);

// Turns one SDL event into messages and key states (Platform/SdlEvents.cpp).
void TranslateSdlEvents();

} // namespace platform::detail
