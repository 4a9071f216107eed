#pragma once
#include <vulkan/vulkan.h>

#include <array>

// What the recorders of one frame read, gathered on the CPU before recording: plain values, no GPU objects.
struct VulkanFrameData {
    // The on-screen pass's clear colour (red, green, blue, alpha).
    std::array<float, 4> screenClearColour = {0.0f, 0.0f, 0.0f, 1.0f};
    // The size of the image the frame draws into.
    VkExtent2D extent{0, 0};
    // The swap-chain image the frame draws into.
    uint32_t imageIndex = 0;
};
