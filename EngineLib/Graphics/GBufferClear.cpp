/*
 * Builds and records a full-screen draw that writes two of the G-buffer's clear values, so that
 * the pass itself can begin with one common colour. Init loads the shaders and builds the
 * pipeline, and RecreateVariant rebuilds it for a new extent. For a frame, BeginValues supplies
 * the values to begin the pass with and Record then draws inside that pass; the two belong
 * together, and Record needs a pipeline for which Ready is true.
 */
#include "EngineLib/Graphics/GBufferClear.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string ShaderPath(const std::string &file) {
    return AssetRoot + "Shaders\\" + file;
}

void BuildVariant(VkExtent2D extent, bool recreate) {
    const std::vector<VkDescriptorSetLayout> layouts =
        VulkanDescriptorLayoutTable::LayoutsOf(GBufferClear::Row().layout);
    const VkRenderPass pass = VulkanRenderPassTable::Pass(GBufferClear::Row().pass);
    if (recreate) {
        GBufferClear::Pipeline.Recreate(extent.width, extent.height, layouts, pass, 0);
    } else {
        GBufferClear::Pipeline.Create(extent.width, extent.height, layouts, pass, 0);
    }
}

// Reads the float member of the clear value's union, so the colour must have been set as floats.
std::array<float, 4> Floats(const VkClearValue &value) {
    std::array<float, 4> floats{};
    std::memcpy(floats.data(), value.color.float32, sizeof(floats));
    return floats;
}

} // namespace

const PipelineRow &GBufferClear::Row() {
    static const PipelineRow row = [] {
        // The full-screen quad's vertex stage of the ambient and directional pass.
        PipelineRow r{"GBufferClear", "DeferredLightingVertex.spv", "GBufferClearFragment.spv", RenderPassId::GBuffer};
        r.depthTest = false;
        r.depthWrite = false;
        r.colourAttachments = 4;
        r.blend = VK_FALSE;
        // Bits 1 and 2 give a mask of 6: the draw leaves attachments 1 and 2 alone, which already
        // hold their final value from the start of the pass.
        r.unwrittenAttachments = (1u << 1) | (1u << 2);
        // The 32 bytes match Push: position in bytes 0 to 15, emissive in bytes 16 to 31. A change
        // to Push has to be made here and in the fragment shader too.
        r.push = {{VK_SHADER_STAGE_FRAGMENT_BIT, 0, 32}};
        r.layout = PipelineLayoutId::Scene;
        return r;
    }();
    return row;
}

void GBufferClear::Init(VkExtent2D extent) {
    // A fresh record for every start-up.
    Pipeline = VulkanPipeline();
    try {
        Pipeline.SetShaders(ShaderPath(Row().vertexShader), ShaderPath(Row().fragmentShader));
    } catch (const std::exception &error) {
        // Returning before the build keeps the pipeline handle null, which is what Ready tests.
        Output::Stream() << error.what() << std::endl;
        return;
    }
    Pipeline.Configure(Row());
    BuildVariant(extent, false);
}

void GBufferClear::RecreateVariant(VkExtent2D extent) {
    // Without a fragment module Init had failed, so there is nothing to rebuild.
    if (Pipeline.fragmentStage.module != VK_NULL_HANDLE) {
        BuildVariant(extent, true);
    }
}

void GBufferClear::Destroy() {
    Pipeline.Destroy();
}

std::array<VkClearValue, 5> GBufferClear::BeginValues(const std::array<VkClearValue, 5> &clears) {
    std::array<VkClearValue, 5> values = clears;
    // Element 1 already holds the shared value and element 4, the depth value, stays as copied.
    values[0] = clears[1];
    values[2] = clears[1];
    values[3] = clears[1];
    return values;
}

void GBufferClear::Record(VkCommandBuffer commandBuffer, VkExtent2D extent, const std::array<VkClearValue, 5> &clears) {
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                              0.0f, 1.0f};
    Pipeline.Bind(commandBuffer, 0, viewport, {{0, 0}, extent});
    // Takes the original clears, not the result of BeginValues, in which elements 0 and 3 have
    // been overwritten.
    const Push push{Floats(clears[0]), Floats(clears[3])};
    vkCmdPushConstants(commandBuffer, Pipeline.pipelineLayouts[0], VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(Push),
                       &push);
    VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
}
