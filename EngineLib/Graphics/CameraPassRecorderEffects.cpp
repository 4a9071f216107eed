/*
 * Records the draws that go beyond plain meshes and lights: lines in the G-buffer pass, glow
 * sprites, texts and particles, the blur and occlusion passes, and the fog, emissive and forward
 * draws of the lighting pass. Except for the blur and occlusion routine, which begins and ends its
 * own passes, these methods draw into a pass their caller has opened. The glow and the scene share
 * the sprite and particle code, with one flag choosing the record lists and the pipeline variant.
 * Each draw kind binds its own pipeline, so none depends on what the previous one left bound.
 */
#include "EngineLib/Graphics/CameraPassRecorder.h"

#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/CameraPassDraw.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/OnscreenPassRecorder.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The glow, blur, SSAO, fog and emissive passes and the forward draws (lines, particles, trails, sprites, texts,
// gizmo lines) of the camera passes.

namespace {

using namespace camera_pass;

struct LineFragmentPush {
    float height = 0.0f;
    int32_t fadeScreen = 0;
    float factor = 0.0f;
};
static_assert(sizeof(LineFragmentPush) == 12);
// The vertex stage's camera slot takes bytes 0 to 3, so the fragment block runs from byte 4 to 15.
constexpr uint32_t kLineFragmentOffset = 4;

// The matrix and two integers end at byte 72, where the fragment stage's texture index follows.
// The slot is the camera's; the particle system's own slot is used only to find its buffer.
struct ParticleVertexPush {
    Matrix4x4 model;
    int32_t slot = 0;
    int32_t billboardType = 0;
};
static_assert(sizeof(ParticleVertexPush) == 72);
constexpr uint32_t kParticleFragmentOffset = 72;

// The sprite vertex block takes 64 bytes of matrix, 16 of uv size and offset and 16 for four
// single values, 96 in all. Trails push the same blocks and share this offset.
constexpr uint32_t kSpriteFragmentOffset = 96;
// Every particle system draws all its records; the dead ones collapse in the vertex shader.
constexpr uint32_t kParticleInstances = 256;
// The billboard type that draws the record's own mesh; any other type draws the shared quad.
constexpr int32_t kMeshBillboard = 3;

// The texture draw set (set 1) of one texture slot; -1 binds the set without textures.
void UseTexture(VkCommandBuffer commandBuffer, const BoundPipeline &pipeline, int32_t texture) {
    // Only the first texture of the key is set. The set is bound through this pipeline's layout,
    // so the pipeline passed in must be the one used for the draw.
    DrawSetKey key;
    key.textures[0] = texture;
    BindDrawSet(commandBuffer, pipeline, key);
}

// One value for all four channels: 0 clears the blur targets to black, 1 clears the occlusion
// targets to white.
VkClearValue Clear(float value) {
    VkClearValue clear{};
    std::fill(std::begin(clear.color.float32), std::end(clear.color.float32), value);
    return clear;
}

// The sprite push blocks from a sprite's record.
OnscreenPassRecorder::SpriteVertexPush SpriteVertex(const Matrix4x4 &model, Vector2D uvSize, Vector2D uvOffset,
                                                    int32_t slot, int32_t screenSpace, float aspect,
                                                    int32_t fillScreen) {
    OnscreenPassRecorder::SpriteVertexPush push{};
    // A raw copy of the matrix, which works only while Matrix4x4 is sixteen packed floats; the
    // size check further down guards this.
    std::memcpy(push.model, &model, sizeof(push.model));
    push.uvSize[0] = uvSize.x;
    push.uvSize[1] = uvSize.y;
    push.uvOffset[0] = uvOffset.x;
    push.uvOffset[1] = uvOffset.y;
    push.cameraSlot = slot;
    push.screenSpace = screenSpace;
    push.aspect = aspect;
    push.fillScreen = fillScreen;
    return push;
}

OnscreenPassRecorder::SpriteFragmentPush SpriteFragment(const Color &colour, float cutOffX, float cutOffY,
                                                        int32_t texture) {
    // The channels go in as red, green, blue, alpha, unlike the clear values of the G-buffer and
    // lighting passes, which put blue first.
    return {{colour.r, colour.g, colour.b, colour.a}, cutOffX, cutOffY, texture};
}

template <typename Record> uint32_t GatheredOf(const std::vector<Record> &records, uint32_t count) {
    // A count of 10 over 4 records gives 4, so the loops below cannot run past the end when the
    // counter and the list disagree.
    return std::min<uint32_t>(count, static_cast<uint32_t>(records.size()));
}

} // namespace

static_assert(sizeof(Matrix4x4) == 64, "matrices are pushed as sixteen floats");

VkViewport CameraPassRecorder::HalfViewport(VkExtent2D extent) {
    return {0.0f, 0.0f, static_cast<float>(extent.width) * 0.5f, static_cast<float>(extent.height) * 0.5f, 0.0f, 1.0f};
}

// Called while the G-buffer pass is open, after the meshes, so lines are written to the same
// targets and depth.
void CameraPassRecorder::RecordLineDraws(VkCommandBuffer commandBuffer, int32_t slot, VkDescriptorSet frameSet) const {
    const BoundPipeline line = Pipeline(PipelineId::LineRenderer);
    if (!Bind(commandBuffer, line, frameSet, Viewport(extent_), {{0, 0}, extent_})) {
        return;
    }
    // Pushed once for all lines: the pushes in the loop touch only bytes 4 to 15, so the slot in
    // bytes 0 to 3 stays as it is.
    Push(commandBuffer, line, kVertex, 0, slot);
    const uint32_t count = GatheredOf(VulkanFrameRecords::Lines, VulkanFrameRecords::Counts.lines);
    for (uint32_t i = 0; i < count; ++i) {
        const LineDrawRecord &record = VulkanFrameRecords::Lines[i];
        if (record.vertexBuffer.buffer == VK_NULL_HANDLE || record.vertexCount == 0) {
            continue;
        }
        // The height is the full extent's, the same for each line; the two fade values come from
        // the line's record.
        Push(commandBuffer, line, kFragment, kLineFragmentOffset,
             LineFragmentPush{static_cast<float>(extent_.height), record.fadeScreen, record.fadeScreenFactor});
        const VkDeviceSize offset = 0;
        // Each line has its own vertex buffer, bound from its start and drawn without indices.
        vkCmdBindVertexBuffers(commandBuffer, 0, 1, &record.vertexBuffer.buffer, &offset);
        vkCmdDraw(commandBuffer, static_cast<uint32_t>(record.vertexCount), 1, 0, 0);
    }
}

// Walks a draw order that mixes sprites and texts, so that they overlap as listed. Its entries
// hold indices into the record lists, not the records themselves.
void CameraPassRecorder::DrawSpritesAndTexts(VkCommandBuffer commandBuffer, bool glow, const CameraSlot &camera,
                                             int32_t slot, VkDescriptorSet frameSet, const VkRect2D &scissor) const {
    const std::vector<DrawOrderEntry> &order =
        glow ? VulkanFrameRecords::GlowDrawOrder : VulkanFrameRecords::SceneDrawOrder;
    const std::vector<SpriteDrawRecord> &sprites =
        glow ? VulkanFrameRecords::GlowSprites : VulkanFrameRecords::SceneSprites;
    // The list, its count and the pipeline variant must all follow the same glow flag; a count
    // from the other list would limit the indices wrongly.
    const uint32_t spriteCount =
        GatheredOf(sprites, glow ? VulkanFrameRecords::Counts.glowSprites : VulkanFrameRecords::Counts.sceneSprites);
    const BoundPipeline sprite = Pipeline(PipelineId::Sprite, glow ? 1 : 0);
    for (const DrawOrderEntry &entry : order) {
        if (entry.kind == DrawOrderEntry::Text) {
            // The text draw binds the font pipeline: the next sprite binds its own again.
            if (entry.index >= 0 && entry.fontIndex >= 0) {
                VulkanFont::DrawRecord(imageIndex_, static_cast<uint32_t>(slot), commandBuffer,
                                       static_cast<uint32_t>(entry.index), static_cast<uint32_t>(entry.fontIndex),
                                       glow ? 1 : 0);
            }
            continue;
        }
        // The index is checked before Bind is called, so an entry with index 7 among 5 sprites
        // records nothing. The sprite pipeline is bound for each sprite, even after another
        // sprite.
        if (entry.index < 0 || static_cast<uint32_t>(entry.index) >= spriteCount ||
            !Bind(commandBuffer, sprite, frameSet, Viewport(extent_), scissor)) {
            continue;
        }
        const SpriteDrawRecord &record = sprites[static_cast<size_t>(entry.index)];
        // The bound set and the pushed fragment block name the same texture and have to be changed
        // together.
        UseTexture(commandBuffer, sprite, record.textureIndex);
        Push(commandBuffer, sprite, kVertex, 0,
             SpriteVertex(record.model, record.uvSize, record.uvOffset, slot, record.screenSpace, camera.aspectRatio,
                          record.fillScreen));
        Push(commandBuffer, sprite, kFragment, kSpriteFragmentOffset,
             SpriteFragment(record.colour, record.cutoffX, record.cutoffY, record.textureIndex));
        VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
    }
}

void CameraPassRecorder::DrawParticles(VkCommandBuffer commandBuffer, bool glow, int32_t slot, VkDescriptorSet frameSet,
                                       const VkRect2D &scissor) const {
    const std::vector<ParticleDrawRecord> &records =
        glow ? VulkanFrameRecords::GlowParticles : VulkanFrameRecords::SceneParticles;
    const uint32_t count = GatheredOf(records, glow ? VulkanFrameRecords::Counts.glowParticles
                                                    : VulkanFrameRecords::Counts.sceneParticles);
    // Tested before the image's buffers are looked up, as ParticleBuffers may hold fewer entries
    // than there are images.
    if (count == 0 || imageIndex_ >= VulkanFrameRecords::ParticleBuffers.size()) {
        return;
    }
    const std::vector<VulkanBuffer> &buffers = VulkanFrameRecords::ParticleBuffers[imageIndex_];
    const BoundPipeline particle = Pipeline(PipelineId::Particle, glow ? 1 : 0);
    if (!Bind(commandBuffer, particle, frameSet, Viewport(extent_), scissor)) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const ParticleDrawRecord &record = records[i];
        // This slot picks the particle system's instance buffer, while the parameter slot is the
        // camera's. The sign is tested before the cast, and a system without a buffer is skipped
        // without affecting the others.
        if (record.slot < 0 || static_cast<size_t>(record.slot) >= buffers.size() ||
            buffers[static_cast<size_t>(record.slot)].buffer == VK_NULL_HANDLE) {
            continue;
        }
        UseTexture(commandBuffer, particle, record.indexTexture);
        Push(commandBuffer, particle, kVertex, 0, ParticleVertexPush{record.model, slot, record.billboardType});
        Push(commandBuffer, particle, kFragment, kParticleFragmentOffset, record.indexTexture);
        const VkDeviceSize offset = 0;
        // Binding 1 holds the instances. The draw below always asks for 256 of them, so the buffer
        // must have room for that many records whatever number is alive.
        vkCmdBindVertexBuffers(commandBuffer, 1, 1, &buffers[static_cast<size_t>(record.slot)].buffer, &offset);
        VulkanMesh::Draw(commandBuffer,
                         record.billboardType == kMeshBillboard ? record.indexMesh : VulkanMesh::kQuadSlot,
                         kParticleInstances);
    }
}

void CameraPassRecorder::RecordGlowDraws(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                                         VkDescriptorSet frameSet) const {
    // Glow is drawn over the whole extent; the camera's scissor is applied only later, in the
    // lighting pass.
    const VkRect2D scissor{{0, 0}, extent_};
    DrawSpritesAndTexts(commandBuffer, true, camera, slot, frameSet, scissor);
    DrawParticles(commandBuffer, true, slot, frameSet, scissor);
}

// Records up to four full-screen quad passes in a fixed order, in which each blur reads the target
// written just before it. The caller has already made the G-buffer and glow targets visible to the
// fragment stage.
void CameraPassRecorder::RecordBlurAndOcclusion(VkCommandBuffer commandBuffer, uint32_t slot) const {
    const CameraFramebuffers &framebuffers = inputs_.Framebuffers(static_cast<uint32_t>(slot));
    const int32_t cameraSlot = static_cast<int32_t>(slot);
    const VkDescriptorSet frameSet = inputs_.FrameSet(cameraSlot);
    // For a width of 1601 the render area and scissor are 800 pixels wide, while the viewport
    // keeps 800.5.
    const VkExtent2D half = VulkanCamera::HalfExtent(extent_);
    const VkViewport halfViewport = HalfViewport(extent_);
    const VkRect2D halfScissor{{0, 0}, half};
    // With SSAO off the occlusion targets are only cleared: white, no occlusion.
    const bool occlusion = GraphicsSettings::Live().enableSSAO;

    // Clears one target and, if draw is set, covers it with a quad. The clear does not depend on
    // draw or on the pipeline, so whoever samples the target later finds defined contents.
    const auto quadPass = [&](VkRenderPass pass, VkFramebuffer framebuffer, bool halfSize, float clear,
                              PipelineId pipelineId, VkShaderStageFlags stage, bool draw) {
        // Without a framebuffer the whole step is left out, including its time mark and barrier.
        if (framebuffer == VK_NULL_HANDLE) {
            return;
        }
        const VkClearValue clearValue = Clear(clear);
        BeginPass(commandBuffer, pass, framebuffer, halfSize ? half : extent_, &clearValue, 1);
        const BoundPipeline pipeline = Pipeline(pipelineId);
        if (draw && Bind(commandBuffer, pipeline, frameSet, halfSize ? halfViewport : Viewport(extent_),
                         halfSize ? halfScissor : VkRect2D{{0, 0}, extent_})) {
            // The stage is a parameter because the occlusion pass reads the slot in its vertex
            // shader and the other three in their fragment shaders; it must match the push range
            // of the pipeline's layout.
            Push(commandBuffer, pipeline, stage, 0, cameraSlot);
            VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
        }
        // Marked under the pipeline's name even when the pass was only cleared, so the set of
        // timings does not change when SSAO is switched off.
        GpuPassTimer::Mark(commandBuffer, imageIndex_, VulkanPipelineTable::Name(pipelineId));
        vkCmdEndRenderPass(commandBuffer);
        // The next pass samples what this one wrote (T4 for the vertical blur, T6 for the occlusion blur). The pass
        // moves its target to the sampled layout in its closing dependency, which ends at the bottom of the pipe:
        // the barrier starts there too, so that it chains with that layout transition and not only with the
        // colour writes.
        VkMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(commandBuffer,
                             VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                             VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 1, &barrier, 0, nullptr, 0, nullptr);
    };
    // The glow: T3 blurred along x into T4, T4 along y into T5.
    quadPass(inputs_.Pass(RenderPassId::Blur), framebuffers.firstBlur, true, 0.0f, PipelineId::BlurH, kFragment, true);
    quadPass(inputs_.Pass(RenderPassId::Blur), framebuffers.secondBlur, true, 0.0f, PipelineId::BlurV, kFragment, true);
    // The occlusion into T6 at half size and its blur into T7; white (no occlusion) when SSAO is off.
    quadPass(inputs_.Pass(RenderPassId::SSAO), framebuffers.ssao, true, 1.0f, PipelineId::SSAO, kVertex, occlusion);
    // The only one of the four passes at full size: it reads the half-size occlusion and writes it
    // out at the full extent, hence the false.
    quadPass(inputs_.Pass(RenderPassId::SSAO), framebuffers.ssaoBlur, false, 1.0f, PipelineId::SSAOBlur, kFragment,
             occlusion);
}

void CameraPassRecorder::RecordFogAndEmissive(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                                              VkDescriptorSet frameSet, const VkRect2D &scissor) const {
    const BoundPipeline fog = Pipeline(PipelineId::Fog);
    // The quad is placed at depth 1, like that of the deferred light, while the emissive quad
    // below uses the normal depth range. The two are bound separately, so a missing fog pipeline
    // does not stop the emissive draw.
    if (Bind(commandBuffer, fog, frameSet, FarViewport(Viewport(extent_)), scissor)) {
        Push(commandBuffer, fog, kVertex, 0, slot);
        VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
    }
    const BoundPipeline emissive = Pipeline(PipelineId::Emissive);
    if (Bind(commandBuffer, emissive, frameSet, Viewport(extent_), scissor)) {
        Push(commandBuffer, emissive, kFragment, 0, CameraPositionPush{camera.position, slot});
        VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
    }
}

// Drawn in a fixed order over the lit scene: particles, trails, sprites and texts, gizmo lines and
// last the font batches, so the later kinds are recorded over the earlier ones.
void CameraPassRecorder::RecordForwardDraws(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                                            VkDescriptorSet frameSet, const VkRect2D &scissor) const {
    DrawParticles(commandBuffer, false, slot, frameSet, scissor);

    // Trails: the sprite blocks with the identity matrix, the whole texture (offset 0, size 1, so that the vertices'
    // uv arrive unchanged), white, no cut-off and the trail's texture.
    const BoundPipeline trail = Pipeline(PipelineId::TrailRenderer);
    const uint32_t trailCount = GatheredOf(VulkanFrameRecords::Trails, VulkanFrameRecords::Counts.trails);
    // The count is tested first, so a frame without trails records no bind.
    if (trailCount > 0 && Bind(commandBuffer, trail, frameSet, Viewport(extent_), scissor)) {
        for (uint32_t i = 0; i < trailCount; ++i) {
            const TrailDrawRecord &record = VulkanFrameRecords::Trails[i];
            if (record.vertexCount == 0 || record.vertexBuffer.buffer == VK_NULL_HANDLE) {
                continue;
            }
            // Set and push blocks are given per trail, although only the texture index differs
            // between trails.
            UseTexture(commandBuffer, trail, record.indexTexture);
            Push(commandBuffer, trail, kVertex, 0,
                 SpriteVertex(Matrix4x4(), {1.0f, 1.0f}, {0.0f, 0.0f}, slot, 0, camera.aspectRatio, 0));
            Push(commandBuffer, trail, kFragment, kSpriteFragmentOffset,
                 SpriteFragment({1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, record.indexTexture));
            const VkDeviceSize offset = 0;
            vkCmdBindVertexBuffers(commandBuffer, 0, 1, &record.vertexBuffer.buffer, &offset);
            vkCmdDraw(commandBuffer, static_cast<uint32_t>(record.vertexCount), 1, 0, 0);
        }
    }

    DrawSpritesAndTexts(commandBuffer, false, camera, slot, frameSet, scissor);
    // The gizmo draw is handed the frame set directly instead of going through Bind, which would
    // have turned a null set away, so the test is made here.
    if (frameSet != VK_NULL_HANDLE) {
        Gizmo::RecordDraw(commandBuffer, frameSet, slot, extent_);
    }

    // Every font's batch of scene texts.
    if (FontPipeline.pipelines[0] != VK_NULL_HANDLE) {
        // Bound once for all fonts and before the loop, with the full extent as scissor instead of
        // the camera's. The layout passed to DrawAll is that of the same variant 0, and the two
        // must stay matched.
        FontPipeline.Bind(commandBuffer, 0, Viewport(extent_), {{0, 0}, extent_});
        for (VulkanFont &font : FontSlots) {
            font.DrawAll(imageIndex_, static_cast<uint32_t>(slot), commandBuffer, FontPipeline.pipelineLayouts[0]);
        }
    }
}
