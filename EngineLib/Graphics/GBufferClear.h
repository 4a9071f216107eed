#pragma once
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <vulkan/vulkan.h>

#include <array>

// The G-buffer pass's clear in two parallel steps. A software rasteriser clears the attachments of a pass on its
// rasteriser threads only when all of them take one clear value; four different values make it fill each
// attachment in turn on the thread that reads the commands, while the rasteriser threads wait. So the pass begins
// with every colour attachment cleared to the normal and albedo targets' value (theirs, unchanged), and this
// pipeline's first draw writes the position and emissive targets' own clear values over the whole extent: what
// the pass leaves in every attachment where nothing is drawn is exactly its clear value.
class GBufferClear {
public:
    // The fragment block: the position target's clear value, then the emissive target's.
    struct Push {
        std::array<float, 4> position;
        std::array<float, 4> emissive;
    };
    static_assert(sizeof(Push) == 32);

    static inline VulkanPipeline Pipeline;

    // The G-buffer pass's quad over the whole extent: no depth test or write, the normal and albedo targets
    // untouched.
    static const PipelineRow &Row();
    // Start-up: the shaders and the pipeline for the G-buffer pass; a failure prints its line and leaves the
    // pipeline null, and the pass then clears as it always did.
    static void Init(VkExtent2D extent);
    static void RecreateVariant(VkExtent2D extent);
    static void Destroy();
    static bool Ready() { return Pipeline.pipelines[0] != VK_NULL_HANDLE; }

    // The values the pass begins with when the clear draw follows: every colour attachment takes the normal
    // target's value (clears[1]); the depth value is kept.
    static std::array<VkClearValue, 5> BeginValues(const std::array<VkClearValue, 5> &clears);
    // Draws the position (clears[0]) and emissive (clears[3]) values over the extent; the caller has begun the
    // pass with BeginValues. Binds the pipeline: the next draw binds its own.
    static void Record(VkCommandBuffer commandBuffer, VkExtent2D extent, const std::array<VkClearValue, 5> &clears);
};
