#pragma once

#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/LightsUniform.h"
#include "EngineLib/Graphics/SettingsUniform.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanPipeline.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstddef>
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

// The material textures a draw names, one bit each in draw-set order (albedo, normal, emissive, metallic,
// roughness): the specialization of the G-buffer pipeline that reads only those.
inline uint32_t MaterialTextureMask(const std::array<int32_t, 5> &textures) {
    uint32_t mask = 0;
    for (size_t i = 0; i < textures.size(); ++i) {
        mask |= textures[i] >= 0 ? 1u << i : 0u;
    }
    return mask;
}

// The optional inputs of the ambient and directional pass that the frame's uniforms use, one bit each (the
// irradiance cube, the HDRI cube, the directional light): the specialization of its pipeline that reads only those.
inline uint32_t DeferredLightingMask(const SettingsUniform &settings, const LightsUniform &lights) {
    return (settings.irradianceCubemap >= 0 ? 1u : 0u) | (settings.hdriCubemap >= 0 ? 2u : 0u) |
           (lights.directional.present != 0 ? 4u : 0u);
}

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

// The viewport with its depth range at the far plane: a full-screen quad drawn through it lies at the depth the
// G-buffer clears to, so that a depth test of "greater" passes only where something was drawn.
inline VkViewport FarViewport(VkViewport viewport) {
    viewport.minDepth = 1.0f;
    viewport.maxDepth = 1.0f;
    return viewport;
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
