#pragma once

#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanPipeline.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// The draw helpers the camera pass recorders share: table pipelines with their variant, binding the frame set and
// the texture draw set, push blocks, viewports and pass begins.

namespace camera_pass {

// The geometry block (vertex) and the camera-position block (fragment) share one layout.
struct CameraPositionPush {
    Vector3D cameraPosition;
    int32_t slot = 0;
};
static_assert(sizeof(CameraPositionPush) == 16);

constexpr VkShaderStageFlags kVertex = VK_SHADER_STAGE_VERTEX_BIT;
constexpr VkShaderStageFlags kFragment = VK_SHADER_STAGE_FRAGMENT_BIT;

// A pipeline of the table with its built variant; null when it is missing or that variant failed to build, in
// which case its draws are left out.
struct BoundPipeline {
    const VulkanPipeline *record = nullptr;
    uint32_t variant = 0;

    explicit operator bool() const { return record != nullptr && record->pipelines[variant] != VK_NULL_HANDLE; }
    VkPipelineLayout Layout() const { return record->pipelineLayouts[variant]; }
};

// Binds the frame set as set 0 with the pipeline's layout, then the pipeline with its dynamic state. False when the
// pipeline cannot draw (no pipeline or no frame set).
inline bool Bind(VkCommandBuffer commandBuffer, const BoundPipeline &pipeline, VkDescriptorSet frameSet,
                 const VkViewport &viewport, const VkRect2D &scissor, const DepthBias &bias = {}) {
    if (!pipeline || frameSet == VK_NULL_HANDLE) {
        return false;
    }
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.Layout(), 0, 1, &frameSet, 0,
                            nullptr);
    pipeline.record->Bind(commandBuffer, pipeline.variant, viewport, scissor, bias);
    return true;
}

inline void BindDrawSet(VkCommandBuffer commandBuffer, const BoundPipeline &pipeline, const DrawSetKey &key) {
    VkDescriptorSet set = VulkanDescriptorSets::DrawSetFor(key);
    if (set != VK_NULL_HANDLE) {
        vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.Layout(), 1, 1, &set, 0,
                                nullptr);
    }
}

template <typename Block>
void Push(VkCommandBuffer commandBuffer, const BoundPipeline &pipeline, VkShaderStageFlags stages, uint32_t offset,
          const Block &block) {
    vkCmdPushConstants(commandBuffer, pipeline.Layout(), stages, offset, sizeof(Block), &block);
}

inline VkViewport Viewport(float width, float height) {
    return {0.0f, 0.0f, width, height, 0.0f, 1.0f};
}

inline VkViewport Viewport(VkExtent2D extent) {
    return Viewport(static_cast<float>(extent.width), static_cast<float>(extent.height));
}

inline void BeginPass(VkCommandBuffer commandBuffer, VkRenderPass pass, VkFramebuffer framebuffer, VkExtent2D area,
                      const VkClearValue *clearValues, uint32_t clearCount) {
    VkRenderPassBeginInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    info.renderPass = pass;
    info.framebuffer = framebuffer;
    info.renderArea = {{0, 0}, area};
    info.clearValueCount = clearCount;
    info.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &info, VK_SUBPASS_CONTENTS_INLINE);
}

} // namespace camera_pass
