#pragma once
#include "Platform/Win32.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// The window system's part of the renderer's start-up: instance extensions and the presentation surface of a
// window. A headless window (or none) has no surface, and the renderer draws offscreen instead.
namespace platform {

// True when the window is an SDL window made with Vulkan support.
bool HasVulkanWindow(HWND window);

// The instance extensions a surface on the window needs; empty when it cannot carry one.
std::vector<std::string> GetVulkanInstanceExtensions(HWND window);

// Creates the surface on the window; false when it cannot carry one or the window system refuses.
bool CreateVulkanSurface(HWND window, VkInstance instance, VkSurfaceKHR *surface);

// The size in pixels of the window's drawable area: the client area of a headless window, 1600 x 900 when there is
// no window at all.
void GetVulkanDrawableSize(HWND window, uint32_t *width, uint32_t *height);

} // namespace platform
