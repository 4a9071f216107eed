/*
 * Answers the renderer's questions about a window's Vulkan surface by finding the SDL window
 * behind the handle and passing the call on to the SDL backend. A handle without a Vulkan-capable
 * SDL window gets no extensions and no surface, and its size then comes from GetClientRect.
 */
#include "Platform/VulkanSurface.h"

#include "Platform/Backend.h"
#include "Platform/SdlBackend.h"

namespace platform {

namespace {

constexpr uint32_t kDefaultWidth = 1600;
constexpr uint32_t kDefaultHeight = 900;

} // namespace

bool HasVulkanWindow(HWND window) {
    return window != nullptr && GetSdlWindow(window) != nullptr;
}

std::vector<std::string> GetVulkanInstanceExtensions(HWND window) {
    SDL_Window *sdl = window != nullptr ? GetSdlWindow(window) : nullptr;
    if (sdl == nullptr) {
        return {};
    }
    return detail::Sdl()->VulkanInstanceExtensions(sdl);
}

bool CreateVulkanSurface(HWND window, VkInstance instance, VkSurfaceKHR *surface) {
    SDL_Window *sdl = window != nullptr ? GetSdlWindow(window) : nullptr;
    return sdl != nullptr && detail::Sdl()->CreateVulkanSurface(sdl, instance, surface);
}

// Fills both outputs on every path: the defaults stay when GetClientRect refuses the handle, and a
// negative extent becomes 0.
void GetVulkanDrawableSize(HWND window, uint32_t *width, uint32_t *height) {
    *width = kDefaultWidth;
    *height = kDefaultHeight;
    if (window == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    if (SDL_Window *sdl = GetSdlWindow(window)) {
        detail::Sdl()->VulkanDrawableSize(sdl, w, h);
    } else {
        RECT client{};
        if (!GetClientRect(window, &client)) {
            return;
        }
        w = client.right - client.left;
        h = client.bottom - client.top;
    }
    *width = static_cast<uint32_t>(w > 0 ? w : 0);
    *height = static_cast<uint32_t>(h > 0 ? h : 0);
}

} // namespace platform
