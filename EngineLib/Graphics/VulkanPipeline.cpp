/*
 * Turns a record of fixed-function settings and two shader files into Vulkan graphics pipelines,
 * and owns the modules, layouts and pipelines that result. Settings come from the constructor's
 * defaults, from Configure or from direct writes; SetShaders loads the modules, and both must be
 * done before Create. Create makes a variant's layout, notes the extent and render pass in
 * builtFor_, and lets Build assemble the pipeline. Specialized calls Build again later with the
 * same notes, so the settings, modules and render pass must still hold then. Bind records a
 * variant's own pipeline, and Destroy ends the record for good.
 */
#include "EngineLib/Graphics/VulkanPipeline.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <algorithm>

// The defaults fit the shared vertex with no instance data. Push ranges here are offset and size:
// the vertex stage has bytes 0 to 63, the fragment stage the 12 bytes from 64 to 75. Configure
// replaces all three lists.
VulkanPipeline::VulkanPipeline()
    : vertexBindings{Vertex::BindingDescription()},
      vertexAttributes(Vertex::AttributeDescriptions()), pushConstantRanges{{VK_SHADER_STAGE_VERTEX_BIT, 0, 64},
                                                                            {VK_SHADER_STAGE_FRAGMENT_BIT, 64, 12}} {}

// Build and Bind have to agree on this list: a state added here is no longer taken from the
// pipeline, so Bind must set it too before a draw.
const std::vector<VkDynamicState> &VulkanPipeline::DynamicStates() {
    static const std::vector<VkDynamicState> states = {VK_DYNAMIC_STATE_DEPTH_BIAS, VK_DYNAMIC_STATE_VIEWPORT,
                                                       VK_DYNAMIC_STATE_SCISSOR};
    return states;
}

// Only copies settings; pipelines already built stay as they are until Create or Recreate runs.
// Specialized reads the settings as they stand at its call, so changing them after Create would
// make a new specialization differ from the variant's own pipeline. The stencil settings, the
// cache and the failure line are not part of a row and keep their values.
void VulkanPipeline::Configure(const PipelineRow &row) {
    topology = row.topology;
    polygonMode = row.polygonMode;
    cullMode = row.cull;
    frontFace = row.frontFace;
    depthCompareOp = row.depthCompare;
    depthBiasEnable = row.depthBias;
    depthWriteEnable = row.depthWrite;
    depthTestEnable = row.depthTest;
    depthClampEnable = row.depthClamp;
    colourAttachmentCount = static_cast<int32_t>(row.colourAttachments);
    blendEnable = row.blend;
    unblendedAttachments = row.unblendedAttachments;
    sourceColourBlendFactor = row.sourceFactor;
    destinationColourBlendFactor = row.destinationFactor;
    sourceAlphaBlendFactor = row.sourceAlphaFactor;
    destinationAlphaBlendFactor = row.destinationAlphaFactor;
    vertexBindings = VulkanPipelineTable::VertexBindings(row.input);
    vertexAttributes = VulkanPipelineTable::VertexAttributes(row.input);
    specializationConstants = row.specializationConstants;
    pushConstantRanges.clear();
    for (const PushRange &range : row.push) {
        // A row gives the end of a range, Vulkan wants its size: a fragment range from 64 to 76
        // becomes offset 64, size 12.
        pushConstantRanges.push_back({range.stages, range.offset, range.end - range.offset});
    }
}

// Existing pipelines keep working after their modules are replaced, but specializations built
// later use the new modules, so a variant should be built again after this call.
void VulkanPipeline::SetShaders(const std::string &vertexPath, const std::string &fragmentPath) {
    if (destroyed) {
        Output::Stream() << "Failed to create shader module" << std::endl;
        return;
    }
    // Both stages are emptied before any file is loaded. If loading raises, no stage is left
    // holding a destroyed module that Destroy would destroy a second time.
    for (VkPipelineShaderStageCreateInfo *stage : {&vertexStage, &fragmentStage}) {
        if (stage->module != VK_NULL_HANDLE) {
            vkDestroyShaderModule(VulkanDevice::Device, stage->module, nullptr);
        }
        *stage = {};
    }
    vertexShaderPath = vertexPath;
    fragmentShaderPath = fragmentPath;
    vertexStage = VulkanUtil::CreateShaderModule(vertexPath, VK_SHADER_STAGE_VERTEX_BIT);
    // If this file raises, the vertex stage is already stored and the fragment stage is still
    // empty; Create then stops at its module check.
    fragmentStage = VulkanUtil::CreateShaderModule(fragmentPath, VK_SHADER_STAGE_FRAGMENT_BIT);
}

std::vector<VkPipelineColorBlendAttachmentState> VulkanPipeline::BlendAttachments() const {
    std::vector<VkPipelineColorBlendAttachmentState> attachments;
    // Without independent blending every attachment needs the same state: one that cannot blend turns blending off
    // for all of them.
    const uint32_t used = colourAttachmentCount >= 32 ? ~0u : (1u << colourAttachmentCount) - 1u;
    // Only bits of attachments that exist count. With 4 attachments the used mask is 0b1111, so
    // unblended bits 0b0011 matter, while a bit 5 would be ignored. The 32 case is separate
    // because shifting a 32-bit value by 32 is undefined.
    const bool allOff = (unblendedAttachments & used) != 0 && !VulkanDevice::IndependentBlend;
    for (int32_t i = 0; i < colourAttachmentCount; ++i) {
        VkPipelineColorBlendAttachmentState state{};
        // The mask has 32 bits, so the test on i keeps the shift defined; an attachment past the
        // last bit follows blendEnable unless blending is off for all.
        const bool unblendable = allOff || (i < 32 && (unblendedAttachments & (1u << i)) != 0);
        state.blendEnable = unblendable ? VK_FALSE : blendEnable;
        state.srcColorBlendFactor = sourceColourBlendFactor;
        state.dstColorBlendFactor = destinationColourBlendFactor;
        state.colorBlendOp = VK_BLEND_OP_ADD;
        state.srcAlphaBlendFactor = sourceAlphaBlendFactor;
        state.dstAlphaBlendFactor = destinationAlphaBlendFactor;
        state.alphaBlendOp = VK_BLEND_OP_ADD;
        state.colorWriteMask =
            VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        attachments.push_back(state);
    }
    return attachments;
}

void VulkanPipeline::Create(uint32_t width, uint32_t height, const std::vector<VkDescriptorSetLayout> &setLayouts,
                            VkRenderPass renderPass, uint32_t variant) {
    // A destroyed record has no shader modules left to build from.
    if (variant >= kVariantCount || destroyed) {
        // The check comes before anything is indexed by variant, since the arrays hold
        // kVariantCount entries.
        Output::Stream() << failureLine << std::endl;
        return;
    }
    // A variant built before is replaced, not leaked.
    DestroyVariant(variant);

    // The pipeline layout, shared by every pipeline of the variant.
    VkPipelineLayoutCreateInfo layoutInfo{};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layoutInfo.setLayoutCount = static_cast<uint32_t>(setLayouts.size());
    layoutInfo.pSetLayouts = setLayouts.data();
    layoutInfo.pushConstantRangeCount = static_cast<uint32_t>(pushConstantRanges.size());
    layoutInfo.pPushConstantRanges = pushConstantRanges.data();
    if (vkCreatePipelineLayout(VulkanDevice::Device, &layoutInfo, nullptr, &pipelineLayouts[variant]) != VK_SUCCESS) {
        // Set back to null so that the check below and DestroyVariant can tell that there is no
        // layout.
        pipelineLayouts[variant] = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create pipeline layout!" << std::endl;
    }

    // Without a layout or a shader stage there is nothing valid to build.
    if (pipelineLayouts[variant] == VK_NULL_HANDLE || vertexStage.module == VK_NULL_HANDLE ||
        fragmentStage.module == VK_NULL_HANDLE) {
        // A layout made above stays in its slot when a module is missing; the next DestroyVariant
        // of this variant frees it.
        Output::Stream() << failureLine << std::endl;
        return;
    }
    // Must come before Build, which reads the extent and pass from here. The render pass is kept
    // as a handle only, so it has to stay alive for as long as Specialized may build for this
    // variant.
    builtFor_[variant] = {width, height, renderPass};
    // Without specialization data every constant keeps the default compiled into the shader. A
    // failed build stores null, which Bind and Specialized both test for.
    pipelines[variant] = Build(variant, nullptr);
}

// Stores nothing: the caller owns the returned handle and must put it where DestroyVariant finds
// it. The layout and builtFor_ of the variant must be filled in first.
VkPipeline VulkanPipeline::Build(uint32_t variant, const VkSpecializationInfo *specialization) const {
    const uint32_t width = builtFor_[variant].width;
    const uint32_t height = builtFor_[variant].height;

    // 1. Vertex input.
    VkPipelineVertexInputStateCreateInfo vertexInput{};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(vertexBindings.size());
    vertexInput.pVertexBindingDescriptions = vertexBindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(vertexAttributes.size());
    vertexInput.pVertexAttributeDescriptions = vertexAttributes.data();

    // 2. Input assembly.
    VkPipelineInputAssemblyStateCreateInfo inputAssembly{};
    inputAssembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    inputAssembly.topology = topology;
    inputAssembly.primitiveRestartEnable = VK_FALSE;

    // 3. One viewport and scissor for the extent; both are dynamic as well.
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {width, height}};
    VkPipelineViewportStateCreateInfo viewportState{};
    viewportState.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // The counts are fixed in the pipeline even though the rectangles are dynamic, so Bind sets
    // exactly one of each.
    viewportState.viewportCount = 1;
    viewportState.pViewports = &viewport;
    viewportState.scissorCount = 1;
    viewportState.pScissors = &scissor;

    // 4. Rasterisation; the bias values are dynamic.
    VkPipelineRasterizationStateCreateInfo rasteriser{};
    rasteriser.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    // Asking for the clamp on a device that lacks the feature would be invalid, so the wish and
    // the device's support are combined; the depth test below uses the same result.
    const bool clamps = depthClampEnable && VulkanDevice::DepthClamp;
    rasteriser.depthClampEnable = clamps ? VK_TRUE : VK_FALSE;
    rasteriser.rasterizerDiscardEnable = VK_FALSE;
    rasteriser.polygonMode = polygonMode;
    rasteriser.cullMode = cullMode;
    rasteriser.frontFace = frontFace;
    // Whether a bias applies is fixed here; only its three values are dynamic, so the zeros below
    // are ignored.
    rasteriser.depthBiasEnable = depthBiasEnable ? VK_TRUE : VK_FALSE;
    rasteriser.depthBiasConstantFactor = 0.0f;
    rasteriser.depthBiasClamp = 0.0f;
    rasteriser.depthBiasSlopeFactor = 0.0f;
    rasteriser.lineWidth = 1.0f;

    // 5. Multisampling.
    VkPipelineMultisampleStateCreateInfo multisampling{};
    multisampling.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // One sample per pixel means that the attachments of the render pass must be single-sampled as
    // well.
    multisampling.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    multisampling.sampleShadingEnable = VK_FALSE;
    multisampling.minSampleShading = 1.0f;
    multisampling.alphaToCoverageEnable = VK_FALSE;
    multisampling.alphaToOneEnable = VK_FALSE;

    // 6. Colour blending: one state per colour attachment.
    const std::vector<VkPipelineColorBlendAttachmentState> blendAttachments = BlendAttachments();
    VkPipelineColorBlendStateCreateInfo blending{};
    blending.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    blending.logicOpEnable = VK_FALSE;
    blending.logicOp = VK_LOGIC_OP_COPY;
    // The count must match the colour attachments of the pass's subpass. The structure only points
    // into blendAttachments, so that vector has to live until the create call.
    blending.attachmentCount = static_cast<uint32_t>(blendAttachments.size());
    blending.pAttachments = blendAttachments.data();

    // 7. Depth and stencil.
    VkPipelineDepthStencilStateCreateInfo depthStencil{};
    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    // With the test wanted, no clamp wanted gives true; clamp wanted and supported gives true;
    // clamp wanted but unsupported gives false. Vulkan writes no depth while the test is off, so
    // the last case also stops depth writes whatever depthWriteEnable says.
    depthStencil.depthTestEnable = depthTestEnable && (clamps || !depthClampEnable) ? VK_TRUE : VK_FALSE;
    depthStencil.depthWriteEnable = depthWriteEnable ? VK_TRUE : VK_FALSE;
    depthStencil.depthCompareOp = depthCompareOp;
    depthStencil.depthBoundsTestEnable = VK_FALSE;
    depthStencil.minDepthBounds = 0.0f;
    depthStencil.maxDepthBounds = 1.0f;
    depthStencil.stencilTestEnable = stencilTestEnable;
    depthStencil.front = frontStencil;
    depthStencil.back = backStencil;

    // 8. Dynamic states.
    const std::vector<VkDynamicState> &dynamicStates = DynamicStates();
    VkPipelineDynamicStateCreateInfo dynamic{};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
    dynamic.pDynamicStates = dynamicStates.data();

    // 9. The pipeline.
    VkPipelineShaderStageCreateInfo fragment = fragmentStage;
    // Set on a copy, because the specialization data belongs to the caller and is gone after the
    // call; the stored stage must not keep a pointer to it. The vertex stage is never specialized.
    fragment.pSpecializationInfo = specialization;
    const VkPipelineShaderStageCreateInfo stages[] = {vertexStage, fragment};
    VkGraphicsPipelineCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &inputAssembly;
    info.pViewportState = &viewportState;
    info.pRasterizationState = &rasteriser;
    info.pMultisampleState = &multisampling;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamic;
    info.layout = pipelineLayouts[variant];
    info.renderPass = builtFor_[variant].renderPass;
    info.subpass = 0;
    info.basePipelineHandle = VK_NULL_HANDLE;
    info.basePipelineIndex = -1;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateGraphicsPipelines(VulkanDevice::Device, cache, 1, &info, nullptr, &pipeline) != VK_SUCCESS) {
        pipeline = VK_NULL_HANDLE;
        Output::Stream() << failureLine << std::endl;
    }
    return pipeline;
}

// Although const, it adds to specialized_, so calls on one record from several threads need
// locking outside. The record keeps ownership of the returned pipeline.
VkPipeline VulkanPipeline::Specialized(uint32_t variant, uint32_t mask) const {
    if (variant >= kVariantCount || pipelines[variant] == VK_NULL_HANDLE) {
        return VK_NULL_HANDLE;
    }
    const uint32_t count = std::min(specializationConstants, 32u);
    // With 5 constants this is 0b11111. With none it is 0, so the masked value equals it and the
    // variant's own pipeline is returned without building anything.
    const uint32_t all = count == 32 ? ~0u : (1u << count) - 1u;
    // Bits without a constant are dropped, so masks that differ only there share one pipeline:
    // with 3 constants, 0b11101 and 0b00101 are both 0b101.
    mask &= all;
    if (mask == all) {
        return pipelines[variant];
    }
    // A linear search is enough for a short list: 5 constants allow at most 31 entries, as the
    // full mask never gets here.
    for (const auto &[built, pipeline] : specialized_[variant]) {
        if (built == mask) {
            return pipeline;
        }
    }
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<VkBool32> values;
    for (uint32_t i = 0; i < count; ++i) {
        // Constant i reads four bytes at offset 4 * i. For 3 constants and mask 0b101 the values
        // are true, false, true at offsets 0, 4 and 8.
        entries.push_back({i, static_cast<uint32_t>(i * sizeof(VkBool32)), sizeof(VkBool32)});
        values.push_back((mask & (1u << i)) != 0 ? VK_TRUE : VK_FALSE);
    }
    // Points into the two vectors, which must not change or go away before Build returns.
    const VkSpecializationInfo specialization{count, entries.data(), values.size() * sizeof(VkBool32), values.data()};
    VkPipeline pipeline = Build(variant, &specialization);
    // A failed build is remembered too (as the variant's own pipeline), so that it is not tried on every draw.
    specialized_[variant].emplace_back(mask, pipeline != VK_NULL_HANDLE ? pipeline : pipelines[variant]);
    return specialized_[variant].back().second;
}

void VulkanPipeline::Recreate(uint32_t width, uint32_t height, const std::vector<VkDescriptorSetLayout> &setLayouts,
                              VkRenderPass renderPass, uint32_t variant) {
    // DestroyVariant does not check its index, so the test is made here; Create repeats it and
    // prints the failure line.
    if (variant < kVariantCount && !destroyed) {
        DestroyVariant(variant);
    }
    Create(width, height, setLayouts, renderPass, variant);
}

// The index must be in range, and the GPU must have finished with every command buffer that uses
// these pipelines. The shader modules are left alone, so the variant can be built again.
void VulkanPipeline::DestroyVariant(uint32_t variant) {
    // Each handle on its own: a variant whose pipeline failed still has a layout to destroy.
    if (pipelineLayouts[variant] != VK_NULL_HANDLE) {
        vkDestroyPipelineLayout(VulkanDevice::Device, pipelineLayouts[variant], nullptr);
        pipelineLayouts[variant] = VK_NULL_HANDLE;
    }
    for (const auto &[mask, pipeline] : specialized_[variant]) {
        // An entry of a failed build holds the variant's own pipeline and must not be destroyed
        // here as well. The comparison needs that handle intact, so this loop runs before it is
        // destroyed and set to null.
        if (pipeline != pipelines[variant]) {
            vkDestroyPipeline(VulkanDevice::Device, pipeline, nullptr);
        }
    }
    // Otherwise a rebuilt variant would find destroyed pipelines under their old masks.
    specialized_[variant].clear();
    if (pipelines[variant] != VK_NULL_HANDLE) {
        vkDestroyPipeline(VulkanDevice::Device, pipelines[variant], nullptr);
        pipelines[variant] = VK_NULL_HANDLE;
    }
}

void VulkanPipeline::Destroy() {
    if (destroyed) {
        return;
    }
    // The stages keep their (now destroyed) module handles; the flag keeps them from being used or destroyed again.
    for (const VkPipelineShaderStageCreateInfo *stage : {&vertexStage, &fragmentStage}) {
        if (stage->module != VK_NULL_HANDLE) {
            vkDestroyShaderModule(VulkanDevice::Device, stage->module, nullptr);
        }
    }
    for (uint32_t variant = 0; variant < kVariantCount; ++variant) {
        DestroyVariant(variant);
    }
    // From here on Create and SetShaders refuse to work, and with all pipelines null Bind does
    // nothing and Specialized returns null.
    destroyed = true;
}

// Binds the variant's own pipeline, not a specialization; code that binds the result of
// Specialized has to set the same three dynamic states itself.
void VulkanPipeline::Bind(VkCommandBuffer commandBuffer, uint32_t variant, const VkViewport &viewport,
                          const VkRect2D &scissor, const DepthBias &bias) const {
    if (variant >= kVariantCount || pipelines[variant] == VK_NULL_HANDLE) {
        // Nothing is recorded and nothing is reported, so a draw that follows would use whatever
        // pipeline was bound before.
        return;
    }
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines[variant]);
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
    vkCmdSetDepthBias(commandBuffer, bias.constantFactor, bias.clamp, bias.slopeFactor);
}
