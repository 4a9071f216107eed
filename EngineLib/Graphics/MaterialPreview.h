#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>

class VulkanTexture;

// The preview of one material graph: five images rendered once from the graph's output node, and the texture slot
// each of the five inputs is sampled from (what mesh renderers naming the graph are drawn with).
struct MaterialPreview {
    static constexpr int32_t kInputCount = 5;

    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    // The rendered targets, one per input of the output node; null for an input passed through or unconnected.
    std::array<VulkanTexture *, kInputCount> targets{};
    std::array<int32_t, kInputCount> textureIndices{-1, -1, -1, -1, -1};
    // 0, 1, 2, ... in registration order; picks the targets' texture slots. -1 for a record no graph registered
    // (the gather's look-up of a graph that has none makes such a record: it has no textures).
    int32_t previewIndex = -1;
    // The command buffer holds a recording of the current draw (set by the recording, cleared before each draw
    // and when the buffer is made anew): only then may a frame submit it.
    bool recorded = false;
};
