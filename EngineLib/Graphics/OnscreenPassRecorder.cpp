#include "EngineLib/Graphics/OnscreenPassRecorder.h"

#include "EngineLib/Graphics/VulkanFont.h"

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

    // No camera draws into the frame yet, so the screen shows its texts: the scene variant of the font pipeline
    // (built for the lighting pass, whose attachments match this pass's) and every font's pending texts.
    const VkViewport viewport{
        0.0f, 0.0f, static_cast<float>(frame.extent.width), static_cast<float>(frame.extent.height), 0.0f, 1.0f};
    FontPipeline.Bind(commandBuffer, 0, viewport, {{0, 0}, frame.extent});
    if (FontPipeline.pipelines[0] != VK_NULL_HANDLE) {
        for (VulkanFont &font : FontSlots) {
            font.DrawAll(frame.imageIndex, 0, commandBuffer, FontPipeline.pipelineLayouts[0]);
        }
    }
    vkCmdEndRenderPass(commandBuffer);
    vkEndCommandBuffer(commandBuffer);
}
