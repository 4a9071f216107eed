#pragma once
#include <vulkan/vulkan.h>

#include <vector>

// What a surface offers a physical device for a swap chain.
struct SwapChainSupportDetails {
    VkSurfaceCapabilitiesKHR capabilities{};
    std::vector<VkSurfaceFormatKHR> formats;
    std::vector<VkPresentModeKHR> presentModes;
};
