#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/CameraPassRecorder.h"
#include "EngineLib/Graphics/VulkanCore.h"

#include <vector>

// The camera passes of a swap-chain image, one command buffer each: the first pass (offscreen: shadow maps,
// G-buffer, glow), the second pass (blur and SSAO) and the final pass (lighting). The passes themselves are
// CameraPassRecorder's; here each buffer is begun and ended.

namespace {

// The image's command buffer of a list; null when the list has none for it.
VkCommandBuffer BufferOf(const VulkanCore::ImageBuffers &buffers, uint32_t imageIndex) {
    return imageIndex < buffers.size() ? buffers[imageIndex] : VK_NULL_HANDLE;
}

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

// The camera targets and shadow maps are shared by every swap-chain image: what the frame before wrote or read of
// them has to be finished and visible before this frame's passes touch them.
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
    const VkCommandBuffer commandBuffer = BufferOf(OffscreenCommandBuffers, imageIndex);
    if (commandBuffer == VK_NULL_HANDLE) {
        return;
    }
    Begin(commandBuffer);
    WaitForEarlierFrames(commandBuffer);
    CameraPassRecorder(PassInputsFor(imageIndex)).RecordCameraPasses(commandBuffer);
    End(commandBuffer);
}

void VulkanCore::RecordBlurPasses(uint32_t imageIndex) {
    const VkCommandBuffer commandBuffer = BufferOf(BlurCommandBuffers, imageIndex);
    if (commandBuffer == VK_NULL_HANDLE) {
        return;
    }
    Begin(commandBuffer);
    CameraPassRecorder(PassInputsFor(imageIndex)).RecordBlurPasses(commandBuffer);
    End(commandBuffer);
}

void VulkanCore::RecordLightingPasses(uint32_t imageIndex) {
    const VkCommandBuffer commandBuffer = BufferOf(CameraCommandBuffers, imageIndex);
    if (commandBuffer == VK_NULL_HANDLE) {
        return;
    }
    Begin(commandBuffer);
    CameraPassRecorder(PassInputsFor(imageIndex)).RecordLightingPasses(commandBuffer);
    End(commandBuffer);
}
