#include "EngineLib/Graphics/OnscreenPassRecorder.h"

#include <cstring>

void OnscreenPassRecorder::Record(VkCommandBuffer commandBuffer, VkRenderPass pass, VkFramebuffer framebuffer,
                                  const VulkanFrameData &frame) {
    VkCommandBufferBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);

    VkClearValue clearValues[2];
    std::memcpy(clearValues[0].color.float32, frame.screenClearColour.data(), sizeof(float) * 4);
    clearValues[1].depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo passInfo{};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passInfo.renderPass = pass;
    passInfo.framebuffer = framebuffer;
    passInfo.renderArea = {{0, 0}, frame.extent};
    passInfo.clearValueCount = 2;
    passInfo.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
    vkCmdEndRenderPass(commandBuffer);
    vkEndCommandBuffer(commandBuffer);
}
