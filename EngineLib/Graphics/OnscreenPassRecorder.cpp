/*
 * Records the command buffer that composes a frame for the screen. Record opens the render pass
 * and hands over to DrawCameras when the frame has cameras, or to DrawLoadingScreen when it has
 * none. Both draw the shared quad mesh with push constants built from this class's push structs,
 * whose sizes and offsets must agree with the pipeline layouts. A missing pipeline or descriptor
 * set skips the draw that needs it, so the pass can end up showing just its clear colour.
 */
#include "EngineLib/Graphics/OnscreenPassRecorder.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanMesh.h"

#include <algorithm>
#include <cstring>

namespace {

// The camera targets the screen samples were written by the frame's camera submissions: their writes must be
// visible to this pass's fragment shaders.
void WaitForCameraTargets(VkCommandBuffer commandBuffer) {
    // A global memory barrier covers all the camera images at once, so none has to be named. It is
    // recorded before the render pass begins, because inside one Vulkan allows a pipeline barrier
    // only with a matching subpass self-dependency.
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 1,
                         &barrier, 0, nullptr, 0, nullptr);
}

void DrawCameras(VkCommandBuffer commandBuffer, const PassInputs &inputs, const VulkanFrameData &frame,
                 const VkViewport &viewport, const VkRect2D &scissor) {
    const VulkanPipeline *screen = &inputs.Pipeline(PipelineId::Screen);
    // Without the screen pipeline no camera is drawn, and the pass keeps its clear colour.
    if (screen->pipelines[0] == VK_NULL_HANDLE) {
        return;
    }
    // One bind serves all cameras; between draws just the descriptor set and the push constants
    // change.
    screen->Bind(commandBuffer, 0, viewport, scissor);
    for (const VulkanFrameData::Camera &camera : OnscreenPassRecorder::CompositionOrder(frame.cameras)) {
        // The frame set of the camera's slot holds its lit image.
        VkDescriptorSet set = inputs.FrameSet(camera.slot);
        if (set == VK_NULL_HANDLE) {
            continue;
        }
        vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, screen->pipelineLayouts[0], 0, 1, &set,
                                0, nullptr);
        OnscreenPassRecorder::ScreenPush push{};
        std::copy(camera.rectangle.begin(), camera.rectangle.end(), push.rectangle);
        push.slot = camera.slot;
        // The two stages own separate ranges of the layout, so the block is pushed in two calls:
        // the rectangle at 0 to 16, then the slot at 16, which is also the offset of slot inside
        // ScreenPush.
        vkCmdPushConstants(commandBuffer, screen->pipelineLayouts[0], VK_SHADER_STAGE_VERTEX_BIT, 0,
                           sizeof(push.rectangle), push.rectangle);
        vkCmdPushConstants(commandBuffer, screen->pipelineLayouts[0], VK_SHADER_STAGE_FRAGMENT_BIT, 16,
                           sizeof(push.slot), &push.slot);
        VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
    }
}

// The descriptor sets hold the loading sheet: its slot had an image (a 2D one) when they were written.
bool LoadingSheetReady() {
    // This looks at the snapshot of what the sets were written with, not at the current texture
    // table, because the draw samples through those sets.
    const std::vector<TextureSlotSource> &textures = VulkanDescriptorSets::Snapshot.textures;
    const size_t slot = static_cast<size_t>(OnscreenPassRecorder::kLoadingSheetSlot);
    return slot < textures.size() && textures[slot].view != VK_NULL_HANDLE && !textures[slot].cube;
}

// No camera: the loading animation's cell of the sheet (once the sheet is loaded: before that there is no
// animation to show), then every font's screen texts.
void DrawLoadingScreen(VkCommandBuffer commandBuffer, const PassInputs &inputs, const VulkanFrameData &frame,
                       const VkViewport &viewport, const VkRect2D &scissor) {
    const VulkanPipeline *sprite = &inputs.Pipeline(PipelineId::Sprite);
    // With no camera in the frame, slot 0's frame set stands in; LoadingSpriteVertex names the
    // same slot in cameraSlot.
    VkDescriptorSet frameSet = inputs.FrameSet(0);
    DrawSetKey key;
    key.textures[0] = OnscreenPassRecorder::kLoadingSheetSlot;
    // Everything the sprite needs is checked before a draw set is requested, so a frame without
    // the sheet goes straight on to the texts.
    if (LoadingSheetReady() && sprite->pipelines[0] != VK_NULL_HANDLE && frameSet != VK_NULL_HANDLE) {
        VkDescriptorSet drawSet = VulkanDescriptorSets::DrawSetFor(key);
        if (drawSet != VK_NULL_HANDLE) {
            sprite->Bind(commandBuffer, 0, viewport, scissor);
            // The array order gives the set numbers: the frame set binds as set 0 and the draw set
            // as set 1.
            const VkDescriptorSet sets[] = {frameSet, drawSet};
            vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, sprite->pipelineLayouts[0], 0, 2,
                                    sets, 0, nullptr);
            const OnscreenPassRecorder::SpriteVertexPush vertex =
                OnscreenPassRecorder::LoadingSpriteVertex(frame.loadingFrame);
            const OnscreenPassRecorder::SpriteFragmentPush fragment = OnscreenPassRecorder::LoadingSpriteFragment();
            vkCmdPushConstants(commandBuffer, sprite->pipelineLayouts[0], VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(vertex),
                               &vertex);
            // The fragment block starts at 96, directly behind the vertex block, so a change of
            // SpriteVertexPush's size moves this offset too.
            vkCmdPushConstants(commandBuffer, sprite->pipelineLayouts[0], VK_SHADER_STAGE_FRAGMENT_BIT, 96,
                               sizeof(fragment), &fragment);
            VulkanMesh::Draw(commandBuffer, VulkanMesh::kQuadSlot, 1);
        }
    }
    // The scene variant of the font pipeline (built for the lighting pass, whose attachments match this pass's).
    FontPipeline.Bind(commandBuffer, 0, viewport, scissor);
    if (FontPipeline.pipelines[0] != VK_NULL_HANDLE) {
        // The texts come after the sprite and are recorded later in the same pass.
        for (VulkanFont &font : FontSlots) {
            font.DrawAll(frame.imageIndex, 0, commandBuffer, FontPipeline.pipelineLayouts[0]);
        }
    }
}

} // namespace

// These checks pin the offsets used in DrawLoadingScreen: 96 + 28 = 124 bytes, which fits the 128
// bytes of push constants that Vulkan guarantees.
static_assert(sizeof(OnscreenPassRecorder::SpriteVertexPush) == 96, "the sprite's vertex push block is 96 bytes");
static_assert(sizeof(OnscreenPassRecorder::SpriteFragmentPush) == 28, "the sprite's fragment push block is 28 bytes");

// The list is taken by value, so sorting leaves the frame's own camera list as it was. Orders 5,
// -1 and 2 come out as -1, 2 and 5; std::sort is not stable, so cameras with equal orders have no
// promised sequence.
std::vector<VulkanFrameData::Camera>
OnscreenPassRecorder::CompositionOrder(std::vector<VulkanFrameData::Camera> cameras) {
    std::sort(cameras.begin(), cameras.end(), [](const VulkanFrameData::Camera &a, const VulkanFrameData::Camera &b) {
        return a.sortingOrder < b.sortingOrder;
    });
    return cameras;
}

OnscreenPassRecorder::SpriteVertexPush OnscreenPassRecorder::LoadingSpriteVertex(int32_t loadingFrame) {
    SpriteVertexPush push{};
    for (int i = 0; i < 4; ++i) {
        // Elements 0, 5, 10 and 15 are the diagonal, which makes the model matrix an identity: no
        // move, turn or scale.
        push.model[i * 5] = 1.0f;
    }
    push.uvSize[0] = 1.0f / static_cast<float>(kLoadingColumns);
    push.uvSize[1] = 1.0f / static_cast<float>(kLoadingRows);
    // Cells run along the rows; C++ division and remainder are signed, as the cell rule is.
    push.uvOffset[0] = static_cast<float>(loadingFrame % kLoadingColumns) * push.uvSize[0];
    // Frame 23 is column 3 of row 2, so the offset is (0.3, 0.333) with a cell size of (0.1,
    // 0.167).
    push.uvOffset[1] = static_cast<float>(loadingFrame / kLoadingColumns) * push.uvSize[1];
    push.cameraSlot = 0;
    push.screenSpace = 1;
    push.aspect = 1.7777778f;
    push.fillScreen = 0;
    return push;
}

OnscreenPassRecorder::SpriteFragmentPush OnscreenPassRecorder::LoadingSpriteFragment() {
    SpriteFragmentPush push{};
    // White at full alpha leaves the sheet's colours unchanged where the shader multiplies by it.
    std::fill(std::begin(push.colour), std::end(push.colour), 1.0f);
    push.cutOffX = 0.0f;
    push.cutOffY = 0.0f;
    push.textureIndex = kLoadingSheetSlot;
    return push;
}

void OnscreenPassRecorder::Record(VkCommandBuffer commandBuffer, const PassInputs &inputs, VkFramebuffer framebuffer,
                                  const VulkanFrameData &frame) {
    VkCommandBufferBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    if (vkBeginCommandBuffer(commandBuffer, &beginInfo) != VK_SUCCESS) {
        Output::Stream() << "Failed to begin recording commands" << std::endl;
    }
    if (!frame.cameras.empty()) {
        // The barrier has to be in the buffer before vkCmdBeginRenderPass below; with no cameras
        // there are no camera writes to wait for.
        WaitForCameraTargets(commandBuffer);
    }

    VkClearValue clearValues[2];
    std::memcpy(clearValues[0].color.float32, frame.screenClearColour.data(), sizeof(float) * 4);
    // Clear values are matched to attachments by index: colour is 0 and depth is 1, cleared to the
    // far value 1.0.
    clearValues[1].depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo passInfo{};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passInfo.renderPass = inputs.Pass(RenderPassId::Onscreen);
    passInfo.framebuffer = framebuffer;
    passInfo.renderArea = {{0, 0}, frame.extent};
    passInfo.clearValueCount = 2;
    passInfo.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &passInfo, VK_SUBPASS_CONTENTS_INLINE);

    // The viewport and scissor follow the frame's extent and are passed along to the pipeline
    // binds.
    const VkViewport viewport{
        0.0f, 0.0f, static_cast<float>(frame.extent.width), static_cast<float>(frame.extent.height), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, frame.extent};
    if (!frame.cameras.empty()) {
        DrawCameras(commandBuffer, inputs, frame, viewport, scissor);
    } else {
        DrawLoadingScreen(commandBuffer, inputs, frame, viewport, scissor);
    }

    // The mark is recorded while the render pass is still open, after the last draw.
    GpuPassTimer::Mark(commandBuffer, frame.imageIndex, "on-screen");
    vkCmdEndRenderPass(commandBuffer);
    if (vkEndCommandBuffer(commandBuffer) != VK_SUCCESS) {
        Output::Stream() << "Failed to record command buffer!" << std::endl;
    }
}
