#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

// What the recorders of one frame read, gathered on the CPU before recording: plain values, no GPU objects.
struct VulkanFrameData {
    // A camera the on-screen pass places on the screen: its slot, composition order and rectangle (position and
    // size as fractions of the screen, origin at the top left).
    struct Camera {
        int32_t slot = 0;
        int32_t sortingOrder = 0;
        std::array<float, 4> rectangle = {0.0f, 0.0f, 1.0f, 1.0f};
    };

    // The on-screen pass's clear colour (red, green, blue, alpha).
    std::array<float, 4> screenClearColour = {0.0f, 0.0f, 0.0f, 1.0f};
    // The size of the image the frame draws into.
    VkExtent2D extent{0, 0};
    // The swap-chain image the frame draws into.
    uint32_t imageIndex = 0;
    // The cameras whose slot was gathered this frame, in slot order.
    std::vector<Camera> cameras;
    // The cell of the loading animation shown while no camera is gathered.
    int32_t loadingFrame = 0;
};
