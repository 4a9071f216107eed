#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <iterator>

namespace {

constexpr VkShaderStageFlags kV = VK_SHADER_STAGE_VERTEX_BIT;
constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkFormat kFloat4 = VK_FORMAT_R32G32B32A32_SFLOAT;
constexpr VkFormat kFloat3 = VK_FORMAT_R32G32B32_SFLOAT;
constexpr VkFormat kFloat2 = VK_FORMAT_R32G32_SFLOAT;
constexpr VkFormat kFloat = VK_FORMAT_R32_SFLOAT;
constexpr VkFormat kInt = VK_FORMAT_R32_SINT;
constexpr uint32_t kVertexStride = 92;
constexpr uint32_t kInstanceStride = 144;
constexpr uint32_t kParticleStride = 196;

const char *const kNames[] = {
#define LUMENWICK_PIPELINE_NAME(name) #name,
    LUMENWICK_PIPELINE_TABLE(LUMENWICK_PIPELINE_NAME)
#undef LUMENWICK_PIPELINE_NAME
};
static_assert(std::size(kNames) == kPipelineCount);

// A row whose shaders are the name's Vertex.spv and Fragment.spv.
PipelineRow Row(const char *name, RenderPassId pass, std::vector<PushRange> push) {
    PipelineRow row{name, std::string(name) + "Vertex.spv", std::string(name) + "Fragment.spv", pass};
    row.push = std::move(push);
    return row;
}

// The table's row of a pipeline, named by its id.
PipelineRow Row(PipelineId id, RenderPassId pass, std::vector<PushRange> push) {
    PipelineRow row = Row(kNames[static_cast<size_t>(id)], pass, std::move(push));
    row.id = id;
    return row;
}

PipelineRow NoDepth(PipelineRow row) {
    row.depthTest = false;
    row.depthWrite = false;
    return row;
}

PipelineRow Additive(PipelineRow row) {
    row.sourceFactor = VK_BLEND_FACTOR_ONE;
    row.destinationFactor = VK_BLEND_FACTOR_ONE;
    return row;
}

// A full-screen pass that adds nothing where nothing was drawn: drawn at the far plane (FarViewport) and tested
// against the G-buffer's depth, so the rasteriser shades only the pixels something was drawn at. A software
// rasteriser runs every instruction of a shader at every pixel it shades, whichever way the shader's own test of
// "nothing here" goes; the pixels its early depth test rejects it does not shade at all.
PipelineRow OnDrawnPixels(PipelineRow row) {
    row.depthTest = true;
    row.depthWrite = false;
    row.depthCompare = VK_COMPARE_OP_GREATER;
    return row;
}

// The light volumes: drawn from inside, never depth tested, added to the lighting target.
PipelineRow LightVolume(PipelineRow row) {
    row = Additive(NoDepth(std::move(row)));
    row.cull = VK_CULL_MODE_FRONT_BIT;
    row.depthCompare = VK_COMPARE_OP_ALWAYS;
    return row;
}

// A light volume that lights the G-buffer's surfaces: where the surface lies behind the volume's far side the pixel
// is outside the volume, and the depth test (far side at or behind the surface) leaves it unshaded. Depth clamp
// keeps a far side that reaches past the far plane drawn there instead of clipped away.
PipelineRow SurfaceLightVolume(PipelineRow row) {
    row = LightVolume(std::move(row));
    row.depthTest = true;
    row.depthCompare = VK_COMPARE_OP_GREATER_OR_EQUAL;
    row.depthClamp = true;
    return row;
}

// The settings of each row; every id of the table has its case (a missing one does not compile with -Wswitch).
PipelineRow MakeRow(PipelineId id) {
    using P = RenderPassId;
    using I = PipelineId;
    switch (id) {
    case I::ShadowMap: {
        PipelineRow shadow = Row(id, P::Shadow, {{kV, 0, 128}});
        shadow.cull = VK_CULL_MODE_FRONT_BIT;
        shadow.depthBias = true;
        // The shadow pass has no colour attachment, so no blend state is built.
        shadow.colourAttachments = 0;
        shadow.input = VertexInput::Shadow;
        return shadow;
    }
    case I::DeferredBuffer: {
        PipelineRow gbuffer = Row(id, P::GBuffer, {{kV, 0, 16}});
        gbuffer.colourAttachments = 4;
        gbuffer.blend = VK_FALSE;
        gbuffer.input = VertexInput::GBuffer;
        // One per material texture: a draw without one gets a pipeline with its read compiled out.
        gbuffer.specializationConstants = 5;
        return gbuffer;
    }
    case I::DeferredLighting: {
        PipelineRow lighting = Additive(OnDrawnPixels(Row(id, P::Lighting, {{kF, 0, 16}})));
        // The irradiance cube, the HDRI cube and the directional light: a frame without one gets a pipeline with
        // its reads compiled out.
        lighting.specializationConstants = 3;
        return lighting;
    }
    case I::Fog:
        return OnDrawnPixels(Row(id, P::Lighting, {{kV, 0, 4}}));
    case I::Emissive:
        return Additive(NoDepth(Row(id, P::Lighting, {{kF, 0, 16}})));
    case I::Screen:
        return NoDepth(Row(id, P::Onscreen, {{kV, 0, 16}, {kF, 16, 20}}));
    case I::Skybox: {
        PipelineRow skybox = Row(id, P::Lighting, {{kV, 0, 72}, {kF, 72, 76}});
        skybox.depthWrite = false;
        skybox.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
        skybox.frontFace = VK_FRONT_FACE_CLOCKWISE;
        return skybox;
    }
    case I::Particle: {
        PipelineRow particle = Row(id, P::Lighting, {{kV, 0, 72}, {kF, 72, 76}});
        particle.depthWrite = false;
        particle.input = VertexInput::Particle;
        return particle;
    }
    case I::Sprite: {
        PipelineRow sprite = Row(id, P::Lighting, {{kV, 0, 96}, {kF, 96, 124}});
        sprite.cull = VK_CULL_MODE_NONE;
        sprite.depthWrite = false;
        return sprite;
    }
    case I::MaterialComposition: {
        PipelineRow material = Row(id, P::Material, {{kV, 0, 64}, {kF, 64, 76}});
        material.colourAttachments = 5;
        material.blend = VK_FALSE;
        material.layout = PipelineLayoutId::Preview;
        return material;
    }
    case I::LineRenderer: {
        PipelineRow line = Row(id, P::GBuffer, {{kV, 0, 4}, {kF, 4, 16}});
        line.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        line.cull = VK_CULL_MODE_NONE;
        line.colourAttachments = 4;
        // The normal target (R8G8B8A8_SNORM) cannot be blended: the line writes it as it is. Nor is the position
        // target blended: its alpha is the metalness (0 for a line), which would otherwise keep the cleared "no
        // geometry" mark.
        line.unblendedAttachments = (1u << 0) | (1u << 1);
        line.input = VertexInput::Line;
        return line;
    }
    case I::TrailRenderer: {
        PipelineRow trail = Row(id, P::Lighting, {{kV, 0, 96}, {kF, 96, 124}});
        trail.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        trail.cull = VK_CULL_MODE_NONE;
        trail.depthWrite = false;
        trail.input = VertexInput::Trail;
        return trail;
    }
    case I::BlurH:
    case I::BlurV:
        return Row(id, P::Blur, {{kF, 0, 4}});
    case I::PointLight:
        return SurfaceLightVolume(Row(id, P::Lighting, {{kV, 0, 32}, {kF, 32, 64}}));
    case I::SpotLight:
        return SurfaceLightVolume(Row(id, P::Lighting, {{kV, 0, 80}, {kF, 80, 124}}));
    case I::SpotLightGodRay: {
        PipelineRow godRay = LightVolume(Row(id, P::Lighting, {{kV, 0, 80}, {kF, 80, 124}}));
        godRay.vertexShader = "SpotLightVertex.spv";
        return godRay;
    }
    case I::SSAO:
        return Row(id, P::SSAO, {{kV, 0, 4}});
    case I::SSAOBlur:
        return Row(id, P::SSAO, {{kF, 0, 4}});
    case I::Count:
        break;
    }
    return Row(id, P::Lighting, {});
}

std::vector<PipelineRow> MakeRows() {
    std::vector<PipelineRow> rows;
    for (uint32_t i = 0; i < kPipelineCount; ++i) {
        rows.push_back(MakeRow(static_cast<PipelineId>(i)));
    }
    return rows;
}

VkVertexInputBindingDescription Binding(uint32_t binding, uint32_t stride, VkVertexInputRate rate) {
    return {binding, stride, rate};
}

} // namespace

const std::vector<PipelineRow> &VulkanPipelineTable::Rows() {
    static const std::vector<PipelineRow> rows = MakeRows();
    return rows;
}

const PipelineRow *VulkanPipelineTable::Find(const std::string &name) {
    for (const PipelineRow &row : Rows()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

const PipelineRow &VulkanPipelineTable::RowOf(PipelineId id) {
    return Rows()[static_cast<size_t>(id)];
}

const char *VulkanPipelineTable::Name(PipelineId id) {
    return id < PipelineId::Count ? kNames[static_cast<size_t>(id)] : "";
}

const std::vector<PipelineVariantRow> &VulkanPipelineTable::StartUpVariants() {
    static const std::vector<PipelineVariantRow> variants = [] {
        std::vector<PipelineVariantRow> list;
        for (const PipelineRow &row : Rows()) {
            list.push_back({row.name, 0, row.pass});
        }
        list.push_back({"Particle", 1, RenderPassId::LightingLoad});
        list.push_back({"Sprite", 1, RenderPassId::LightingLoad});
        return list;
    }();
    return variants;
}

const std::vector<PipelineVariantRow> &VulkanPipelineTable::RebuildVariants() {
    using P = RenderPassId;
    static const std::vector<PipelineVariantRow> variants = {
        {"ShadowMap", 0, P::Shadow},
        {"DeferredBuffer", 0, P::GBuffer},
        {"DeferredBuffer", 1, P::GBuffer},
        {"DeferredLighting", 0, P::Lighting},
        {"Gizmo", 0, P::Lighting},
        {"Gizmo", 1, P::Lighting},
        {"Screen", 0, P::Onscreen},
        {"Skybox", 0, P::Lighting},
        {"Particle", 0, P::Lighting},
        {"Particle", 1, P::LightingLoad},
        {"Sprite", 0, P::Lighting},
        {"Sprite", 1, P::LightingLoad},
        {"MaterialComposition", 0, P::Material},
        {"LineRenderer", 0, P::GBuffer},
        {"TrailRenderer", 0, P::Lighting},
        {"BlurH", 0, P::Blur},
        {"BlurV", 0, P::Blur},
        {"PointLight", 0, P::Lighting},
        {"SpotLight", 0, P::Lighting},
        {"SpotLightGodRay", 0, P::Lighting},
        {"Fog", 0, P::Lighting},
        {"Emissive", 0, P::Lighting},
        {"SSAO", 0, P::SSAO},
        {"SSAOBlur", 0, P::SSAO},
    };
    return variants;
}

const PipelineRow &VulkanPipelineTable::Overlay() {
    // The overlay's 20-byte vertices in the on-screen pass: not culled, no depth, blended over the frame, with the
    // alpha channel written as one minus the source alpha.
    static const PipelineRow row = [] {
        PipelineRow overlay = NoDepth(Row("Overlay", RenderPassId::Onscreen, {{kV, 0, 16}, {kF, 16, 24}}));
        overlay.vertexShader = "UIVert.spv";
        overlay.fragmentShader = "UIFrag.spv";
        overlay.cull = VK_CULL_MODE_NONE;
        overlay.sourceAlphaFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        overlay.destinationAlphaFactor = VK_BLEND_FACTOR_ZERO;
        overlay.input = VertexInput::Overlay;
        overlay.layout = PipelineLayoutId::Overlay;
        return overlay;
    }();
    return row;
}

const std::vector<std::string> &VulkanPipelineTable::RecordsOwnedElsewhere() {
    static const std::vector<std::string> names = {"Gizmo"};
    return names;
}

std::vector<VkVertexInputBindingDescription> VulkanPipelineTable::VertexBindings(VertexInput input) {
    switch (input) {
    case VertexInput::Vertex:
        return {Binding(0, kVertexStride, VK_VERTEX_INPUT_RATE_VERTEX)};
    case VertexInput::Shadow:
    case VertexInput::GBuffer:
        return {Binding(0, kVertexStride, VK_VERTEX_INPUT_RATE_VERTEX),
                Binding(1, kInstanceStride, VK_VERTEX_INPUT_RATE_INSTANCE)};
    case VertexInput::Particle:
        return {Binding(0, kVertexStride, VK_VERTEX_INPUT_RATE_VERTEX),
                Binding(1, kParticleStride, VK_VERTEX_INPUT_RATE_INSTANCE)};
    case VertexInput::Line:
        return {Binding(0, 28, VK_VERTEX_INPUT_RATE_VERTEX)};
    case VertexInput::Trail:
        return {Binding(0, 36, VK_VERTEX_INPUT_RATE_VERTEX)};
    case VertexInput::Overlay:
        return {Binding(0, 20, VK_VERTEX_INPUT_RATE_VERTEX)};
    }
    return {};
}

std::vector<VkVertexInputAttributeDescription> VulkanPipelineTable::VertexAttributes(VertexInput input) {
    // The shared vertex: position, normal, uv, colour, tangent, bone ids, bone weights.
    const std::vector<VkVertexInputAttributeDescription> vertex = {
        {0, 0, kFloat3, 0},  {1, 0, kFloat3, 12}, {2, 0, kFloat2, 24}, {3, 0, kFloat4, 32},
        {4, 0, kFloat3, 48}, {5, 0, kFloat4, 60}, {6, 0, kFloat4, 76}};
    // The instance's model matrix, four floats per location.
    const std::vector<VkVertexInputAttributeDescription> model = {
        {7, 1, kFloat4, 0}, {8, 1, kFloat4, 16}, {9, 1, kFloat4, 32}, {10, 1, kFloat4, 48}};
    std::vector<VkVertexInputAttributeDescription> attributes;
    switch (input) {
    case VertexInput::Vertex:
        return vertex;
    case VertexInput::Shadow:
        attributes = {vertex[0], vertex[5], vertex[6]};
        attributes.insert(attributes.end(), model.begin(), model.end());
        attributes.push_back({21, 1, kInt, 132});
        return attributes;
    case VertexInput::GBuffer:
        attributes = vertex;
        attributes.insert(attributes.end(), model.begin(), model.end());
        attributes.push_back({11, 1, kFloat4, 64});
        attributes.push_back({12, 1, kFloat4, 80});
        attributes.push_back({13, 1, kFloat2, 96});
        attributes.push_back({14, 1, kFloat2, 104});
        for (uint32_t location = 15; location <= 22; ++location) {
            attributes.push_back({location, 1, kInt, 112 + 4 * (location - 15)});
        }
        return attributes;
    case VertexInput::Particle:
        attributes = vertex;
        attributes.insert(attributes.end(), model.begin(), model.end());
        attributes.push_back({11, 1, kFloat3, 64});
        attributes.push_back({12, 1, kFloat3, 88});
        attributes.push_back({13, 1, kFloat4, 124});
        attributes.push_back({14, 1, kFloat, 140});
        attributes.push_back({15, 1, kFloat2, 176});
        attributes.push_back({16, 1, kFloat2, 184});
        return attributes;
    case VertexInput::Line:
        return {{0, 0, kFloat4, 0}, {1, 0, kFloat3, 16}};
    case VertexInput::Trail:
        return {{0, 0, kFloat3, 0}, {1, 0, kFloat3, 12}, {2, 0, kFloat4, 20}};
    case VertexInput::Overlay:
        return {{0, 0, kFloat2, 0}, {1, 0, kFloat2, 8}, {2, 0, VK_FORMAT_R8G8B8A8_UNORM, 16}};
    }
    return {};
}
