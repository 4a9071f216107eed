#include "Platform/VulkanSurface.h"

#include <SDL.h>
#include <SDL_vulkan.h>

namespace platform {

namespace {

constexpr uint32_t kDefaultWidth = 1600;
constexpr uint32_t kDefaultHeight = 900;

SDL_Window *MainWindow() {
    return nullptr;
}

} // namespace

bool HasVulkanWindow() {
    SDL_Window *window = MainWindow();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_VULKAN) != 0;
}

std::vector<std::string> GetVulkanInstanceExtensions() {
    if (!HasVulkanWindow()) {
        return {};
    }
    unsigned int count = 0;
    if (!SDL_Vulkan_GetInstanceExtensions(MainWindow(), &count, nullptr)) {
        return {};
    }
    std::vector<const char *> names(count);
    if (!SDL_Vulkan_GetInstanceExtensions(MainWindow(), &count, names.data())) {
        return {};
    }
    return {names.begin(), names.begin() + count};
}

bool CreateVulkanSurface(VkInstance instance, VkSurfaceKHR *surface) {
    if (!HasVulkanWindow()) {
        return false;
    }
    return SDL_Vulkan_CreateSurface(MainWindow(), instance, surface) == SDL_TRUE;
}

void GetVulkanDrawableSize(uint32_t *width, uint32_t *height) {
    *width = kDefaultWidth;
    *height = kDefaultHeight;
    SDL_Window *window = MainWindow();
    if (window == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_Vulkan_GetDrawableSize(window, &w, &h);
    *width = static_cast<uint32_t>(w > 0 ? w : 0);
    *height = static_cast<uint32_t>(h > 0 ? h : 0);
}

} // namespace platform
