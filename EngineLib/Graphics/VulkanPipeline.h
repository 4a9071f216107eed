#pragma once
#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The dynamic depth bias a recording sets when it binds a pipeline.
struct DepthBias {
    float constantFactor = 0.0f;
    float clamp = 0.0f;
    float slopeFactor = 0.0f;
};

// The fixed-function settings of one graphics pipeline, its two shader stages and up to two built variants, each a
// pipeline layout plus a pipeline made for one render pass. The owner changes the settings between construction
// and Create; the record keeps them, so Recreate builds a variant again with the same settings. Both variants share
// every setting, the set layouts and the shader stages; they differ in the render pass they are built for.
class VulkanPipeline {
public:
    static constexpr uint32_t kVariantCount = 2;

    VulkanPipeline();

    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPolygonMode polygonMode = VK_POLYGON_MODE_FILL;
    VkCullModeFlags cullMode = VK_CULL_MODE_BACK_BIT;
    VkFrontFace frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    VkCompareOp depthCompareOp = VK_COMPARE_OP_LESS;
    bool depthBiasEnable = false;
    bool depthWriteEnable = true;
    bool depthTestEnable = true;
    // Depth clamped instead of clipped; on a device without depth clamping the pipeline is built without depth
    // clamp and without depth test (the test relied on the clamp).
    bool depthClampEnable = false;
    // The number of colour-blend attachment states built; 0 for a pass without colour attachments.
    int32_t colourAttachmentCount = 1;
    // Applies to every colour attachment but those of unblendedAttachments.
    VkBool32 blendEnable = VK_TRUE;
    VkBool32 stencilTestEnable = VK_FALSE;
    VkStencilOpState frontStencil{};
    VkStencilOpState backStencil{};
    std::vector<VkVertexInputBindingDescription> vertexBindings;
    std::vector<VkVertexInputAttributeDescription> vertexAttributes;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::array<VkPipelineLayout, kVariantCount> pipelineLayouts{};
    std::array<VkPipeline, kVariantCount> pipelines{};
    bool destroyed = false;
    VkPipelineShaderStageCreateInfo vertexStage{};
    VkPipelineShaderStageCreateInfo fragmentStage{};
    std::string vertexShaderPath;
    std::string fragmentShaderPath;
    VkBlendFactor sourceColourBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    VkBlendFactor destinationColourBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    VkBlendFactor sourceAlphaBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    VkBlendFactor destinationAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    // Colour attachments (one bit each) whose format cannot be blended: built with blending off whatever
    // blendEnable says.
    uint32_t unblendedAttachments = 0;
    // The cache the pipelines are built through; none by default.
    VkPipelineCache cache = VK_NULL_HANDLE;
    // The line a build that makes no pipeline prints.
    std::string failureLine = "Failed to create graphics pipeline";
    // The number of boolean specialization constants of the fragment shader (ids 0 up); 0 for none. A variant's
    // own pipeline keeps every constant at its default, true.
    uint32_t specializationConstants = 0;

    // Takes a table row's fixed-function settings, vertex input and push-constant ranges; the shaders, the set
    // layouts and the pass are given to SetShaders and Create.
    void Configure(const PipelineRow &row);
    // Stores both paths and makes a shader stage of each file (entry point "main"); a file that does not open or
    // does not make a module raises std::runtime_error. Modules of an earlier call are destroyed first. A destroyed
    // record makes no new modules.
    void SetShaders(const std::string &vertexPath, const std::string &fragmentPath);
    // Builds the variant's pipeline layout (the given set layouts, set 0 first, and the push-constant ranges) and
    // its pipeline for the render pass. A failure prints one line and leaves that handle null; a variant built
    // before is destroyed first. A destroyed record builds nothing.
    void Create(uint32_t width, uint32_t height, const std::vector<VkDescriptorSetLayout> &setLayouts,
                VkRenderPass renderPass, uint32_t variant);
    // Destroys what the variant has, then Create.
    void Recreate(uint32_t width, uint32_t height, const std::vector<VkDescriptorSetLayout> &setLayouts,
                  VkRenderPass renderPass, uint32_t variant);
    // Once: destroys both shader modules and both variants. Later calls do nothing.
    void Destroy();

    // The variant's pipeline with the constants of the mask's clear bits false (bit i: constant i), built on first
    // use for the variant's render pass and kept until the variant is built again or destroyed. A mask that clears
    // no constant gives the variant's own pipeline; so does a build that fails, which that pipeline (every constant
    // true) stands in for. Null only when the variant has no pipeline.
    VkPipeline Specialized(uint32_t variant, uint32_t mask) const;

    // Binds the variant's pipeline and sets every dynamic state it has: viewport, scissor and depth bias (every
    // pipeline of this record has the depth bias as a dynamic state, so a command buffer binding it must set it
    // before drawing, whether the bias is enabled or not).
    void Bind(VkCommandBuffer commandBuffer, uint32_t variant, const VkViewport &viewport, const VkRect2D &scissor,
              const DepthBias &bias = {}) const;

    // The dynamic states every pipeline is built with, in order.
    static const std::vector<VkDynamicState> &DynamicStates();
    // The colour-blend attachment states Create builds from the settings.
    std::vector<VkPipelineColorBlendAttachmentState> BlendAttachments() const;

private:
    // What a variant was last built for, so that a specialization is built the same way.
    struct BuiltFor {
        uint32_t width = 0;
        uint32_t height = 0;
        VkRenderPass renderPass = VK_NULL_HANDLE;
    };

    void DestroyVariant(uint32_t variant);
    // Builds a pipeline of the settings with the variant's layout; null (after the failure line) when it fails.
    VkPipeline Build(uint32_t variant, const VkSpecializationInfo *specialization) const;

    std::array<BuiltFor, kVariantCount> builtFor_{};
    // Per variant: the specializations built so far, by mask.
    mutable std::array<std::vector<std::pair<uint32_t, VkPipeline>>, kVariantCount> specialized_{};
};
