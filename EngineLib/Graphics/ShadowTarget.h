#pragma once
#include "EngineLib/Graphics/VulkanImage.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// The shadow map of a directional or spot light slot: a depth image and the shadow-pass framebuffer that renders
// into it. Made the first time a light takes the slot and kept with the slot for the rest of the run.
struct ShadowTarget {
    VulkanImage image;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;

    bool Exists() const { return image.image != VK_NULL_HANDLE; }
    // A side x side D32 depth image (shadow memory), its depth view, the transition to the depth attachment layout
    // and a framebuffer of the shadow pass. A failed framebuffer raises "Failed to create framebuffer!".
    void Create(uint32_t side, VkRenderPass shadowPass);
    // The image and the framebuffer, each when present.
    void Destroy();
};
