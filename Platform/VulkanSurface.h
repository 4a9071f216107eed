#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// The window system's part of the renderer's start-up: instance extensions and the presentation surface of the main
// window. With the headless backend there is no window to present to, and the renderer draws offscreen.
namespace platform {

// True when the main window can carry a Vulkan surface.
bool HasVulkanWindow();

// The instance extensions a surface on the main window needs; empty without such a window.
std::vector<std::string> GetVulkanInstanceExtensions();

// Creates the surface on the main window; false when there is no window or the window system refuses.
bool CreateVulkanSurface(VkInstance instance, VkSurfaceKHR *surface);

// The size in pixels of the main window's drawable area; the start-up size of the screen when there is no window.
void GetVulkanDrawableSize(uint32_t *width, uint32_t *height);

} // namespace platform
