#include "EngineLib/Graphics/CameraSlot.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Misc/Output.h"

// The camera passes of a swap-chain image, one command buffer each: the first pass (offscreen), the second pass
// (blur) and the final pass (lighting). For now they record what keeps every camera target valid for the on-screen
// pass: each gathered camera's lighting pass is begun and ended through the slot's lighting framebuffer, cleared to
// the camera's clear colour, which leaves the lit image in the layout the Screen pipeline samples; the pass ends
// with every font's texts, as the screen shows them only through a camera once one is gathered.

namespace {

void Begin(VkCommandBuffer commandBuffer) {
    VkCommandBufferBeginInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    if (vkBeginCommandBuffer(commandBuffer, &info) != VK_SUCCESS) {
        Output::Stream() << "Failed to begin recording commands" << std::endl;
    }
}

void End(VkCommandBuffer commandBuffer) {
    if (vkEndCommandBuffer(commandBuffer) != VK_SUCCESS) {
        Output::Stream() << "Failed to record command buffer!" << std::endl;
    }
}

// The camera targets are shared by every swap-chain image: what the frame before wrote or read of them has to be
// finished and visible before this frame's passes touch them.
void WaitForEarlierFrames(VkCommandBuffer commandBuffer) {
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
                         &barrier, 0, nullptr, 0, nullptr);
}

} // namespace

void VulkanCore::RecordCameraPasses(uint32_t imageIndex) {
    const VkCommandBuffer commandBuffer = OffscreenCommandBuffers[imageIndex];
    Begin(commandBuffer);
    WaitForEarlierFrames(commandBuffer);
    End(commandBuffer);
}

void VulkanCore::RecordBlurPasses(uint32_t imageIndex) {
    const VkCommandBuffer commandBuffer = BlurCommandBuffers[imageIndex];
    Begin(commandBuffer);
    End(commandBuffer);
}

void VulkanCore::RecordLightingPasses(uint32_t imageIndex) {
    const VkCommandBuffer commandBuffer = CameraCommandBuffers[imageIndex];
    Begin(commandBuffer);
    for (size_t k = 0; k < VulkanFrameRecords::CameraSlots.size(); ++k) {
        const CameraSlot &slot = VulkanFrameRecords::CameraSlots[k];
        const VkFramebuffer framebuffer = CameraSlotFramebuffers[k].lighting;
        if (slot.valid == 0 || framebuffer == VK_NULL_HANDLE) {
            continue;
        }
        VkClearValue clearValues[2]{};
        clearValues[0].color = {{slot.clearColor.r, slot.clearColor.g, slot.clearColor.b, slot.clearColor.a}};
        clearValues[1].depthStencil = {1.0f, 0};
        VkRenderPassBeginInfo info{};
        info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
        info.renderPass = LightingPass;
        info.framebuffer = framebuffer;
        info.renderArea = {{0, 0}, SwapChainExtent};
        info.clearValueCount = 2;
        info.pClearValues = clearValues;
        vkCmdBeginRenderPass(commandBuffer, &info, VK_SUBPASS_CONTENTS_INLINE);
        if (FontPipeline.pipelines[0] != VK_NULL_HANDLE) {
            const VkViewport viewport{
                0.0f, 0.0f, static_cast<float>(SwapChainExtent.width), static_cast<float>(SwapChainExtent.height),
                0.0f, 1.0f};
            FontPipeline.Bind(commandBuffer, 0, viewport, {{0, 0}, SwapChainExtent});
            for (VulkanFont &font : FontSlots) {
                font.DrawAll(imageIndex, static_cast<uint32_t>(k), commandBuffer, FontPipeline.pipelineLayouts[0]);
            }
        }
        vkCmdEndRenderPass(commandBuffer);
    }
    End(commandBuffer);
}
