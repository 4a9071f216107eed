#pragma once
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// The pipelines of the table, in its order (creation order): the one list that the table's rows, their names and
// the ids below come from. Draw code names a pipeline by its id, so a misspelt name does not compile.
#define LUMENWICK_PIPELINE_TABLE(X)                                                                                    \
    X(ShadowMap)                                                                                                       \
    X(DeferredBuffer)                                                                                                  \
    X(DeferredLighting)                                                                                                \
    X(Fog)                                                                                                             \
    X(Emissive)                                                                                                        \
    X(Screen)                                                                                                          \
    X(Skybox)                                                                                                          \
    X(Particle)                                                                                                        \
    X(Sprite)                                                                                                          \
    X(MaterialComposition)                                                                                             \
    X(LineRenderer)                                                                                                    \
    X(TrailRenderer)                                                                                                   \
    X(BlurH)                                                                                                           \
    X(BlurV)                                                                                                           \
    X(PointLight)                                                                                                      \
    X(SpotLight)                                                                                                       \
    X(SpotLightGodRay)                                                                                                 \
    X(SSAO)                                                                                                            \
    X(SSAOBlur)

// A pipeline of the table; Count marks a pipeline record that is not one of its rows (the overlay's, the gizmo's).
enum class PipelineId : uint32_t {
#define LUMENWICK_PIPELINE_ID(name) name,
    LUMENWICK_PIPELINE_TABLE(LUMENWICK_PIPELINE_ID)
#undef LUMENWICK_PIPELINE_ID
        Count
};

constexpr uint32_t kPipelineCount = static_cast<uint32_t>(PipelineId::Count);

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
    // Depth clamped to the viewport's range instead of clipped at the near and far planes. A row whose depth test
    // needs it is built without the test on a device that cannot clamp.
    bool depthClamp = false;
    // The number of colour-blend attachment states built.
    uint32_t colourAttachments = 1;
    VkBool32 blend = VK_TRUE;
    // Colour attachments (bit per attachment) built with blending off although blend is on: their format cannot
    // be blended.
    uint32_t unblendedAttachments = 0;
    VkBlendFactor sourceFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    VkBlendFactor destinationFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    VkBlendFactor sourceAlphaFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    VkBlendFactor destinationAlphaFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    VertexInput input = VertexInput::Vertex;
    std::vector<PushRange> push = {{VK_SHADER_STAGE_VERTEX_BIT, 0, 64}, {VK_SHADER_STAGE_FRAGMENT_BIT, 64, 76}};
    PipelineLayoutId layout = PipelineLayoutId::Scene;
    // The boolean specialization constants the fragment shader declares (ids 0 up, each true by default).
    uint32_t specializationConstants = 0;
    // The row's place in the table; Count for a row that is not in it.
    PipelineId id = PipelineId::Count;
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
    // The row of a pipeline by its name, for the start-up and rebuild lists; null for a name the table does not hold.
    static const PipelineRow *Find(const std::string &name);
    static const PipelineRow &RowOf(PipelineId id);
    // The table's name of a pipeline ("ShadowMap" ...).
    static const char *Name(PipelineId id);
    // The variants start-up builds, in order: variant 0 of every row, then the second variants.
    static const std::vector<PipelineVariantRow> &StartUpVariants();
    // The variants the swap-chain rebuild recreates, in order.
    static const std::vector<PipelineVariantRow> &RebuildVariants();
    // The overlay's pipeline, which the overlay builds from this row with its own set layout and pipeline cache
    // when it makes its resources; the rebuild leaves it as it is.
    static const PipelineRow &Overlay();
    // Pipeline records that their own owners configure (not rows of this table) but that the rebuild recreates.
    static const std::vector<std::string> &RecordsOwnedElsewhere();

    static std::vector<VkVertexInputBindingDescription> VertexBindings(VertexInput input);
    static std::vector<VkVertexInputAttributeDescription> VertexAttributes(VertexInput input);
};
