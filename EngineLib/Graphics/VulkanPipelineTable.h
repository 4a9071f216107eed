#pragma once
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// The vertex inputs the pipelines declare: the shared 92-byte vertex, or one of the layouts that replace it.
// Overlay is the overlay's own 20-byte vertex (position, uv, RGBA8 colour).
enum class VertexInput : uint32_t { Vertex, Shadow, GBuffer, Particle, Line, Trail, Overlay };

// A push-constant range as offset..end in bytes.
struct PushRange {
    VkShaderStageFlags stages;
    uint32_t offset;
    uint32_t end;
};

// The fixed-function settings, shaders, pass and layout of one pipeline; every field not set by a row keeps the
// pipeline record's default.
struct PipelineRow {
    const char *name;
    // The shader file names under the asset folder's "Shaders\".
    std::string vertexShader;
    std::string fragmentShader;
    RenderPassId pass;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPolygonMode polygonMode = VK_POLYGON_MODE_FILL;
    VkCullModeFlags cull = VK_CULL_MODE_BACK_BIT;
    VkFrontFace frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    VkCompareOp depthCompare = VK_COMPARE_OP_LESS;
    bool depthBias = false;
    bool depthWrite = true;
    bool depthTest = true;
    // The number of colour-blend attachment states built.
    uint32_t colourAttachments = 1;
    VkBool32 blend = VK_TRUE;
    // Colour attachments (bit per attachment) built with blending off although blend is on: their format cannot
    // be blended.
    uint32_t unblendedAttachments = 0;
    VkBlendFactor sourceFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    VkBlendFactor destinationFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    VertexInput input = VertexInput::Vertex;
    std::vector<PushRange> push = {{VK_SHADER_STAGE_VERTEX_BIT, 0, 64}, {VK_SHADER_STAGE_FRAGMENT_BIT, 64, 76}};
    PipelineLayoutId layout = PipelineLayoutId::Scene;
};

// One built variant: a pipeline row's variant made for a pass.
struct PipelineVariantRow {
    std::string pipeline;
    uint32_t variant;
    RenderPassId pass;
};

class VulkanPipelineTable {
public:
    // The pipelines start-up builds, in creation order.
    static const std::vector<PipelineRow> &Rows();
    static const PipelineRow *Find(const std::string &name);
    // The variants start-up builds, in order: variant 0 of every row, then the second variants.
    static const std::vector<PipelineVariantRow> &StartUpVariants();
    // The variants the swap-chain rebuild recreates, in order.
    static const std::vector<PipelineVariantRow> &RebuildVariants();
    // Pipeline records that their own owners configure (not rows of this table) but that the rebuild recreates.
    static const std::vector<std::string> &RecordsOwnedElsewhere();

    static std::vector<VkVertexInputBindingDescription> VertexBindings(VertexInput input);
    static std::vector<VkVertexInputAttributeDescription> VertexAttributes(VertexInput input);
};
