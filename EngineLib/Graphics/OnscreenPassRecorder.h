#pragma once
#include "EngineLib/Graphics/VulkanFrameData.h"

#include <vulkan/vulkan.h>

// Records the on-screen pass of a frame into the image's command buffer.
class OnscreenPassRecorder {
public:
    static void Record(VkCommandBuffer commandBuffer, VkRenderPass pass, VkFramebuffer framebuffer,
                       const VulkanFrameData &frame);
};
