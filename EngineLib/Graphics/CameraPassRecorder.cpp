/*
 * Records the Vulkan commands that draw a frame for each valid camera, in three stages: shadow
 * maps, G-buffer and glow, then blur and occlusion, then lighting. The scene comes from the static
 * VulkanFrameRecords, which must be filled for this frame before recording, and the passes,
 * framebuffers and frame sets come from inputs_. The stages hand their results on through render
 * targets; the second and third open with a barrier on earlier writes, so they have to follow the
 * camera passes in submission order. A missing pipeline, frame set or instance buffer leaves out
 * the draws that need it, while the pass around them still runs and clears its targets.
 */
#include "EngineLib/Graphics/CameraPassRecorder.h"

#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/CameraPassDraw.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using namespace camera_pass;

// The push blocks, field for field as the shaders declare them.
struct ShadowPush {
    Matrix4x4 projection;
    Matrix4x4 view;
};
// Two 64-byte matrices fill 128 bytes, the smallest push constant space Vulkan guarantees, so a
// further field would not fit on every device.
static_assert(sizeof(ShadowPush) == 128);

// Pushed to the vertex stage at offset 0 for each point light; slot is the camera's slot, and
// width and height are the size of the camera's target in pixels.
struct PointVertexPush {
    Vector3D position;
    int32_t slot = 0;
    float width = 0.0f;
    float height = 0.0f;
    float range = 0.0f;
    // Sent as 0; it brings the block to 32 bytes, which is where the fragment block starts.
    float zero = 0.0f;
};
static_assert(sizeof(PointVertexPush) == 32);

struct PointFragmentPush {
    Color colour;
    Vector3D cameraPosition;
    float intensity = 0.0f;
};
static_assert(sizeof(PointFragmentPush) == 32);
// Equals sizeof(PointVertexPush): the two stages share one push range, so a field added to the
// vertex block has to move this offset too. Together the blocks end at byte 64.
constexpr uint32_t kPointFragmentOffset = 32;

// Carries two different slots: slot is the camera's, spotSlot the spot light's own.
struct SpotVertexPush {
    Matrix4x4 model;
    float width = 0.0f;
    float height = 0.0f;
    int32_t slot = 0;
    int32_t spotSlot = 0;
};
static_assert(sizeof(SpotVertexPush) == 80);

struct SpotFragmentPush {
    Color colour;
    Vector3D cameraPosition;
    float intensity = 0.0f;
    float range = 0.0f;
    float innerCutOff = 0.0f;
    float outerCutOff = 0.0f;
};
static_assert(sizeof(SpotFragmentPush) == 44);
// Follows the 80-byte vertex block. The 44 fragment bytes end at 124, which leaves 4 bytes below
// the guaranteed 128.
constexpr uint32_t kSpotFragmentOffset = 80;

struct SkyboxVertexPush {
    Matrix4x4 identity;
    int32_t slot = 0;
    int32_t zero = 0;
};
static_assert(sizeof(SkyboxVertexPush) == 72);
// The fragment stage gets a single int here, the camera slot, after the 64-byte matrix and two
// 4-byte ints of the vertex block.
constexpr uint32_t kSkyboxFragmentOffset = 72;

// Depth 1 is the far plane. FarViewport places its quad at this same depth, so the two values have
// to change together.
VkClearValue DepthClear() {
    VkClearValue value{};
    value.depthStencil = {1.0f, 0};
    return value;
}

VkClearValue ColourClear(float r, float g, float b, float a) {
    VkClearValue value{};
    value.color.float32[0] = r;
    value.color.float32[1] = g;
    value.color.float32[2] = b;
    value.color.float32[3] = a;
    return value;
}

// The records the gather filled: the first count of an array, never past its end.
template <typename Record> uint32_t Gathered(const std::vector<Record> &records, uint32_t count) {
    // With a count of 5 and 3 records the answer is 3; an empty array gives 0, so loops over it do
    // nothing.
    return std::min<uint32_t>(count, static_cast<uint32_t>(records.size()));
}

// The per-image entries the frame records hold for this image; null when the image has none.
template <typename Entry> const Entry *ForImage(const std::vector<Entry> &entries, uint32_t image) {
    // The pointer leads into the vector itself and holds only until that vector is resized.
    return image < entries.size() ? &entries[image] : nullptr;
}

// Makes what the earlier camera submissions wrote into colour and depth targets visible to the fragment shaders
// and attachments of this command buffer: the G-buffer and the shadow maps for the lighting pass, the glow target
// for the blur. The bottom of the pipe is in the source stages so that the barrier also chains with the layout
// transitions those passes' closing dependencies made.
void WaitForEarlierTargets(VkCommandBuffer commandBuffer) {
    // A global memory barrier: it names no image and changes no layout, so one call covers the
    // targets of every camera. The callers record it before their first render pass begins,
    // because inside a pass it would need a matching subpass self-dependency.
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT |
                            VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                            VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(commandBuffer,
                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                             VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                         VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                             VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                         0, 1, &barrier, 0, nullptr, 0, nullptr);
}

// The valid camera slots of the frame, in slot order, that have their framebuffers.
std::vector<uint32_t> ValidSlots(const PassInputs &inputs) {
    std::vector<uint32_t> slots;
    for (uint32_t k = 0; k < VulkanFrameRecords::kCameraSlots; ++k) {
        const CameraFramebuffers &framebuffers = inputs.Framebuffers(k);
        // Only these two framebuffers are required. The glow framebuffer is tested separately
        // where it is used, so a slot without it still gets its other passes.
        if (VulkanFrameRecords::CameraSlots[k].valid == 0 || framebuffers.gBuffer == VK_NULL_HANDLE ||
            framebuffers.lighting == VK_NULL_HANDLE) {
            continue;
        }
        slots.push_back(k);
    }
    return slots;
}

} // namespace

// The values stand in the attachment order of the G-buffer framebuffer: T0, T1, T2, T3, then
// depth. Colours are written blue first, so a clear colour of r 0.2, g 0.4, b 0.6 is stored as
// 0.6, 0.4, 0.2. T3 starts at zero, and the glow pass later draws on top of it without clearing.
std::array<VkClearValue, 5> CameraPassRecorder::GBufferClearValues(const Color &clear) {
    return {ColourClear(clear.b, clear.g, -1000.0f, -1.0f), ColourClear(clear.b, clear.g, clear.r, clear.a),
            ColourClear(clear.b, clear.g, clear.r, clear.a), ColourClear(0.0f, 0.0f, 0.0f, 0.0f), DepthClear()};
}

// Uses the same blue-first order as the G-buffer's clear colours.
VkClearValue CameraPassRecorder::LightingClearValue(const Color &clear) {
    return ColourClear(clear.b, clear.g, clear.r, clear.a);
}

// Turns the camera's fractional rectangle into whole pixels. On a target 1920 wide, a position of
// 0.25 gives x = 480, and a width of 0.875 asks for 1680 pixels but is cut to the 1440 that remain
// right of x.
VkRect2D CameraPassRecorder::LightingScissor(const CameraSlot &camera, VkExtent2D extent) {
    const auto pixels = [](uint32_t side, float fraction) {
        // Rounds towards zero, so a fraction of a pixel is dropped from both position and size.
        const float value = std::trunc(static_cast<float>(side) * fraction);
        // NaN and negative values count as 0; nothing reaches past the side.
        return value > 0.0f ? static_cast<uint32_t>(std::min(value, static_cast<float>(side))) : 0u;
    };
    const uint32_t x = pixels(extent.width, camera.scissorPosition.x);
    const uint32_t y = pixels(extent.height, camera.scissorPosition.y);
    // x never exceeds the target's width, so the unsigned subtraction cannot wrap. A position of
    // 1.0 or more leaves a width of 0, an empty scissor that draws nothing.
    const uint32_t width = std::min(pixels(extent.width, camera.scissorDimensions.x), extent.width - x);
    const uint32_t height = std::min(pixels(extent.height, camera.scissorDimensions.y), extent.height - y);
    return {{static_cast<int32_t>(x), static_cast<int32_t>(y)}, {width, height}};
}

// Draws every caster group once for the light whose matrices were pushed last. The caller must
// already have the shadow pass open, the pipeline bound and the push block set, since none of that
// happens here.
void CameraPassRecorder::DrawShadowCasters(VkCommandBuffer commandBuffer) const {
    const auto *groups = ForImage(VulkanFrameRecords::ShadowCasterGroups, imageIndex_);
    const VulkanBuffer *instances = ForImage(VulkanFrameRecords::ShadowCasterInstanceBuffers, imageIndex_);
    if (groups == nullptr || instances == nullptr || instances->buffer == VK_NULL_HANDLE) {
        return;
    }
    for (const auto &[mesh, group] : *groups) {
        if (group.count == 0) {
            continue;
        }
        // All groups share one instance buffer, and each begins at its own byte offset, so binding
        // 1 is set again for every group.
        const VkDeviceSize offset = group.offset;
        vkCmdBindVertexBuffers(commandBuffer, 1, 1, &instances->buffer, &offset);
        VulkanMesh::Draw(commandBuffer, mesh, group.count);
    }
}

// Lists the shadow passes without recording anything. The directional entry, if there is one,
// comes first, and RecordShadowPasses depends on that order. The light pointers lead into the
// frame records' arrays, so the list must be used before those arrays change.
std::vector<CameraPassRecorder::ShadowPass> CameraPassRecorder::ShadowPasses() {
    std::vector<ShadowPass> passes;
    // The directional light's map, cleared even when the light casts nothing.
    const uint32_t directionalSide = static_cast<uint32_t>(kDirectionalShadowSide);
    // Only the first directional record is used. If that light is present but has no framebuffer,
    // no directional pass is listed.
    if (Gathered(VulkanFrameRecords::DirectionalShadow, VulkanFrameRecords::Counts.directionalShadow) > 0) {
        const DirectionalShadowRecord &light = VulkanFrameRecords::DirectionalShadow[0];
        if (light.framebuffer != VK_NULL_HANDLE) {
            // A null light means the pass clears the map and draws no casters, so a light that
            // casts no shadows leaves no old ones behind.
            passes.push_back(
                {light.framebuffer, directionalSide, light.castShadows != 0 ? &light : nullptr, nullptr, true});
        }
    } else if (VulkanSlotRegistries::DirectionalShadowTargets[0].framebuffer != VK_NULL_HANDLE) {
        // A map left by a light that has gone (it stays with its slot): the frame sets still show it to the
        // lighting pass, which must find it in its sampled layout, but no light reads it, so its pass covers one
        // texel. Clearing all of it would cost every camera a 4096 x 4096 clear on every frame.
        passes.push_back({VulkanSlotRegistries::DirectionalShadowTargets[0].framebuffer, 1, nullptr, nullptr, true});
    }

    // The spot lights' maps: the plain lights first, then those with god rays.
    const uint32_t spotSide = static_cast<uint32_t>(kSpotShadowSide);
    // Both lists hold the same record type, so one loop serves them, each limited by its own
    // count.
    const std::pair<const std::vector<SpotLightRecord> *, uint32_t> lists[] = {
        {&VulkanFrameRecords::SpotLights, VulkanFrameRecords::Counts.spotLights},
        {&VulkanFrameRecords::GodRaySpotLights, VulkanFrameRecords::Counts.godRaySpotLights}};
    for (const auto &[records, count] : lists) {
        for (uint32_t i = 0; i < Gathered(*records, count); ++i) {
            const SpotLightRecord &light = (*records)[i];
            if (light.shadowFramebuffer != VK_NULL_HANDLE) {
                passes.push_back(
                    {light.shadowFramebuffer, spotSide, nullptr, light.castShadows != 0 ? &light : nullptr, false});
            }
        }
    }
    return passes;
}

// Runs every listed shadow pass, drawing casters where the pass has a light and the pipeline can
// be bound. Without a usable pipeline the passes still begin and end, so the maps are cleared all
// the same.
void CameraPassRecorder::RecordShadowPasses(VkCommandBuffer commandBuffer, VkDescriptorSet frameSet) const {
    const BoundPipeline shadow = Pipeline(PipelineId::ShadowMap);
    const DepthBias bias{kShadowBiasConstant, 0.0f, kShadowBiasSlope};
    const VkClearValue depth = DepthClear();
    // Each shadow pass is ended when the next one begins, so that the last one is still open for the timer's mark.
    bool open = false;
    const auto begin = [&](const ShadowPass &pass) {
        if (open) {
            vkCmdEndRenderPass(commandBuffer);
        }
        // The render area is the pass's own side, which for a leftover directional map is a single
        // texel.
        BeginPass(commandBuffer, inputs_.Pass(RenderPassId::Shadow), pass.framebuffer, {pass.side, pass.side}, &depth,
                  1);
        open = true;
    };

    const std::vector<ShadowPass> passes = ShadowPasses();
    auto pass = passes.begin();
    const uint32_t directionalSide = static_cast<uint32_t>(kDirectionalShadowSide);
    // Bound once, before any pass begins: pipeline, descriptor set, viewport and bias stay in
    // force across render passes of the same command buffer.
    const bool canDraw = Bind(commandBuffer, shadow, frameSet, Viewport(kDirectionalShadowSide, kDirectionalShadowSide),
                              {{0, 0}, {directionalSide, directionalSide}}, bias);
    for (; pass != passes.end() && pass->directionalMap; ++pass) {
        begin(*pass);
        if (pass->directional != nullptr && canDraw) {
            const DirectionalShadowRecord &light = *pass->directional;
            // The view is built from the light's position and axes and transposed here, while the
            // projection is pushed as the frame records hold it. For spot lights both matrices are
            // pushed as stored.
            const ShadowPush push{
                VulkanFrameRecords::DirectionalShadowProjection,
                Matrix4x4::ViewMatrix(light.position, light.forward, light.up, light.right).Transposed()};
            Push(commandBuffer, shadow, kVertex, 0, push);
            DrawShadowCasters(commandBuffer);
        }
    }

    const uint32_t spotSide = static_cast<uint32_t>(kSpotShadowSide);
    // Binds the same pipeline again to change the viewport and scissor to the spot maps' size.
    // This has to come after the last directional draw; the directional pass may still be open,
    // which Vulkan allows for these commands.
    const bool canDrawSpots = Bind(commandBuffer, shadow, frameSet, Viewport(kSpotShadowSide, kSpotShadowSide),
                                   {{0, 0}, {spotSide, spotSide}}, bias);
    for (; pass != passes.end(); ++pass) {
        begin(*pass);
        if (pass->spot != nullptr && canDrawSpots) {
            Push(commandBuffer, shadow, kVertex, 0, ShadowPush{pass->spot->shadowProjection, pass->spot->shadowView});
            DrawShadowCasters(commandBuffer);
        }
    }
    // With no shadow passes in the list the mark is recorded outside a pass and there is nothing
    // to end.
    GpuPassTimer::Mark(commandBuffer, imageIndex_, "shadow maps");
    if (open) {
        vkCmdEndRenderPass(commandBuffer);
    }
}

// Draws the visible meshes, then the lines, into the slot's G-buffer. The pass begins before any
// check on buffers or pipelines, so the targets are cleared even when no mesh can be drawn.
void CameraPassRecorder::RecordGBufferPass(VkCommandBuffer commandBuffer, uint32_t slot,
                                           VkDescriptorSet frameSet) const {
    const CameraSlot &camera = VulkanFrameRecords::CameraSlots[slot];
    const CameraFramebuffers &framebuffers = inputs_.Framebuffers(static_cast<uint32_t>(slot));
    const std::array<VkClearValue, 5> clears = GBufferClearValues(camera.clearColor);
    BeginPass(commandBuffer, inputs_.Pass(RenderPassId::GBuffer), framebuffers.gBuffer, extent_, clears.data(),
              static_cast<uint32_t>(clears.size()));

    const BoundPipeline geometry = Pipeline(PipelineId::DeferredBuffer);
    const auto *groups = ForImage(VulkanFrameRecords::VisibleGroups, imageIndex_);
    const VulkanBuffer *instances = ForImage(VulkanFrameRecords::InstanceBuffers, imageIndex_);
    if (groups != nullptr && instances != nullptr && instances->buffer != VK_NULL_HANDLE &&
        Bind(commandBuffer, geometry, frameSet, Viewport(extent_), {{0, 0}, extent_}, {})) {
        // Pushed once for all meshes; the values survive the pipeline switches below.
        Push(commandBuffer, geometry, kVertex, 0, CameraPositionPush{camera.position, static_cast<int32_t>(slot)});
        // Tracks the pipeline currently bound, starting with the plain variant that Bind has just
        // set, so that neighbouring runs with the same texture mask cause no new bind.
        VkPipeline bound = geometry.record->pipelines[geometry.variant];
        for (const auto &[mesh, group] : *groups) {
            // One draw per run of equal textures, each with the draw set of its five textures and the pipeline
            // that reads only the textures it names.
            std::vector<InstanceTextureGroup> runs = group.textureGroups;
            // A group with instances but no texture runs is drawn as one run over the whole group
            // with no textures, which gives mask 0. The runs are a local copy, so adding this one
            // leaves the frame records untouched.
            if (runs.empty() && group.count != 0) {
                runs.push_back({{-1, -1, -1, -1, -1}, group.count, group.offset});
            }
            for (const InstanceTextureGroup &run : runs) {
                if (run.count == 0) {
                    continue;
                }
                // For textures 3, -1, 7, -1, -1 the mask has bits 0 and 2 set, which is 5. Draw
                // sets are still bound through geometry.Layout(), so a specialised pipeline has to
                // be compatible with that layout.
                const VkPipeline specialized =
                    geometry.record->Specialized(geometry.variant, MaterialTextureMask(run.textures));
                if (specialized != bound && specialized != VK_NULL_HANDLE) {
                    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, specialized);
                    bound = specialized;
                }
                // The -1 says that no spot light belongs to this draw set.
                BindDrawSet(commandBuffer, geometry, DrawSetKey{run.textures, -1});
                const VkDeviceSize offset = run.offset;
                vkCmdBindVertexBuffers(commandBuffer, 1, 1, &instances->buffer, &offset);
                VulkanMesh::Draw(commandBuffer, mesh, run.count);
            }
        }
    }
    // Recorded inside the pass that is still open, whether or not the meshes above could be drawn.
    RecordLineDraws(commandBuffer, static_cast<int32_t>(slot), frameSet);
    GpuPassTimer::Mark(commandBuffer, imageIndex_, "G-buffer");
    vkCmdEndRenderPass(commandBuffer);
}

// The first stage. For each camera the order is fixed: the G-buffer pass clears and fills T3 and
// the depth, and the glow pass then adds to both targets. The shadow maps are recorded again for
// every camera, so two cameras and three shadow passes make six.
void CameraPassRecorder::RecordCameraPasses(VkCommandBuffer commandBuffer) const {
    // Called once, before the first mark, and not once per camera.
    GpuPassTimer::BeginFrame(commandBuffer, imageIndex_);
    for (const uint32_t k : ValidSlots(inputs_)) {
        const VkDescriptorSet frameSet = inputs_.FrameSet(static_cast<int32_t>(k));

        // Every camera's sequence starts with all shadow maps, each cleared first, so every camera finds them
        // complete whatever the order.
        RecordShadowPasses(commandBuffer, frameSet);
        RecordGBufferPass(commandBuffer, k, frameSet);

        // The glow pass over T3 and the depth: the glow sprites, texts and particles.
        const CameraFramebuffers &framebuffers = inputs_.Framebuffers(k);
        if (framebuffers.lightingLoad != VK_NULL_HANDLE) {
            // No clear values are given: this pass has to keep the glow colour and depth that the
            // G-buffer pass left.
            BeginPass(commandBuffer, inputs_.Pass(RenderPassId::LightingLoad), framebuffers.lightingLoad, extent_,
                      nullptr, 0);
            RecordGlowDraws(commandBuffer, VulkanFrameRecords::CameraSlots[k], static_cast<int32_t>(k), frameSet);
            GpuPassTimer::Mark(commandBuffer, imageIndex_, "glow");
            vkCmdEndRenderPass(commandBuffer);
        }
    }
}

void CameraPassRecorder::RecordBlurPasses(VkCommandBuffer commandBuffer) const {
    const std::vector<uint32_t> slots = ValidSlots(inputs_);
    if (!slots.empty()) {
        // One barrier ahead of the loop serves all slots, and none is recorded when no camera is
        // valid.
        WaitForEarlierTargets(commandBuffer);
    }
    for (const uint32_t k : slots) {
        RecordBlurAndOcclusion(commandBuffer, k);
    }
}

// The last stage: for each camera one pass that draws point lights, spot lights, ambient and
// directional light, fog and emissive, skybox, and finally the forward draws. Each step binds its
// own pipeline and is skipped on its own when that pipeline cannot draw.
void CameraPassRecorder::RecordLightingPasses(VkCommandBuffer commandBuffer) const {
    const std::vector<uint32_t> slots = ValidSlots(inputs_);
    if (!slots.empty()) {
        WaitForEarlierTargets(commandBuffer);
    }
    const float width = static_cast<float>(extent_.width);
    const float height = static_cast<float>(extent_.height);
    for (const uint32_t k : slots) {
        const CameraSlot &camera = VulkanFrameRecords::CameraSlots[k];
        const int32_t slot = static_cast<int32_t>(k);
        const VkDescriptorSet frameSet = inputs_.FrameSet(slot);
        const VkClearValue clear = LightingClearValue(camera.clearColor);
        // The one clear value belongs to the first attachment, T9. The depth in T8 is not cleared,
        // since the draws below test against what the G-buffer pass wrote. The clear covers the
        // whole render area, including what the camera's scissor cuts off.
        BeginPass(commandBuffer, inputs_.Pass(RenderPassId::Lighting), inputs_.Framebuffers(k).lighting, extent_,
                  &clear, 1);
        // The viewport spans the full target, so the scissor only crops the picture and does not
        // rescale it.
        const VkViewport viewport = Viewport(extent_);
        const VkRect2D scissor = LightingScissor(camera, extent_);

        const BoundPipeline point = Pipeline(PipelineId::PointLight);
        if (Bind(commandBuffer, point, frameSet, viewport, scissor)) {
            for (uint32_t i = 0; i < Gathered(VulkanFrameRecords::PointLights, VulkanFrameRecords::Counts.pointLights);
                 ++i) {
                const PointLightRecord &light = VulkanFrameRecords::PointLights[i];
                // Two pushes per light because each stage reads its own byte range: 0 to 31 for
                // the vertex shader, 32 to 63 for the fragment shader.
                Push(commandBuffer, point, kVertex, 0,
                     PointVertexPush{light.position, slot, width, height, light.range, 0.0f});
                Push(commandBuffer, point, kFragment, kPointFragmentOffset,
                     PointFragmentPush{light.colour, camera.position, light.intensity});
                VulkanMesh::Draw(commandBuffer, VulkanMesh::kSphereSlot, 1);
            }
        }

        // Plain and god-ray spot lights take the same path and differ only in pipeline and record
        // list. If one pipeline is missing, the other list is still drawn.
        const std::pair<PipelineId, std::pair<const std::vector<SpotLightRecord> *, uint32_t>> spotLists[] = {
            {PipelineId::SpotLight, {&VulkanFrameRecords::SpotLights, VulkanFrameRecords::Counts.spotLights}},
            {PipelineId::SpotLightGodRay,
             {&VulkanFrameRecords::GodRaySpotLights, VulkanFrameRecords::Counts.godRaySpotLights}}};
        for (const auto &[name, list] : spotLists) {
            const BoundPipeline spot = Pipeline(name);
            if (!Bind(commandBuffer, spot, frameSet, viewport, scissor)) {
                continue;
            }
            const auto &[records, count] = list;
            for (uint32_t i = 0; i < Gathered(*records, count); ++i) {
                const SpotLightRecord &light = (*records)[i];
                // A light whose cone has no buffers or no indices is passed over; the rest of the
                // list goes on.
                if (light.coneVertices.buffer == VK_NULL_HANDLE || light.coneIndices.buffer == VK_NULL_HANDLE ||
                    light.coneIndexCount == 0) {
                    continue;
                }
                // The reverse of the G-buffer's keys: no material textures, but the slot of the
                // spot light.
                BindDrawSet(commandBuffer, spot, DrawSetKey{{-1, -1, -1, -1, -1}, light.slot});
                Push(commandBuffer, spot, kVertex, 0, SpotVertexPush{light.model, width, height, slot, light.slot});
                Push(commandBuffer, spot, kFragment, kSpotFragmentOffset,
                     SpotFragmentPush{light.colour, camera.position, light.intensity, light.range, light.innerCutOff,
                                      light.outerCutOff});
                // Every spot light has its own cone geometry, bound directly with 32-bit indices
                // instead of going through VulkanMesh's slots.
                const VkDeviceSize offset = 0;
                vkCmdBindVertexBuffers(commandBuffer, 0, 1, &light.coneVertices.buffer, &offset);
                vkCmdBindIndexBuffer(commandBuffer, light.coneIndices.buffer, 0, VK_INDEX_TYPE_UINT32);
                vkCmdDrawIndexed(commandBuffer, light.coneIndexCount, 1, 0, 0, 0);
            }
        }

        const BoundPipeline deferred = Pipeline(PipelineId::DeferredLighting);
        // Through the far viewport the quad lies at depth 1. The later steps need the ordinary
        // depth range, so only this bind uses it.
        if (Bind(commandBuffer, deferred, frameSet, FarViewport(viewport), scissor)) {
            // The pipeline that leaves out the cubes and the light the frame's uniforms do not name.
            const VkPipeline specialized =
                deferred.record->Specialized(deferred.variant, DeferredLightingMask(VulkanFrameRecords::SettingsStaging,
                                                                                    VulkanFrameRecords::LightsStaging));
            // An irradiance cube and a directional light without an HDRI cube give mask 1 + 4 = 5.
            // The mask is read from the staging uniforms while recording, so they must already
            // hold this frame's values. When no specialised pipeline comes back, the plain variant
            // set by Bind stays in use.
            if (specialized != VK_NULL_HANDLE && specialized != deferred.record->pipelines[deferred.variant]) {
                vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, specialized);
            }
            Push(commandBuffer, deferred, kFragment, 0, CameraPositionPush{camera.position, slot});
            VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
        }
        RecordFogAndEmissive(commandBuffer, camera, slot, frameSet, scissor);

        const BoundPipeline skybox = Pipeline(PipelineId::Skybox);
        // The flag is tested first, so a camera without a skybox does not bind the pipeline at
        // all.
        if (camera.clearWithSkybox != 0 && Bind(commandBuffer, skybox, frameSet, viewport, scissor)) {
            Push(commandBuffer, skybox, kVertex, 0, SkyboxVertexPush{Matrix4x4(), slot, 0});
            Push(commandBuffer, skybox, kFragment, kSkyboxFragmentOffset, slot);
            VulkanMesh::Draw(commandBuffer, VulkanMesh::kCubeSlot, 1);
        }
        RecordForwardDraws(commandBuffer, camera, slot, frameSet, scissor);
        // Marked while the pass is open, once per camera, so several cameras give several marks of
        // this name.
        GpuPassTimer::Mark(commandBuffer, imageIndex_, "lighting");
        vkCmdEndRenderPass(commandBuffer);
    }
}
