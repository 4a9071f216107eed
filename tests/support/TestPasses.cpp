/*
 * Records, submits and reads back one-off graphics work on the renderer's own device, command pool
 * and graphics queue, all reached through VulkanCore. A test takes a command buffer from
 * BeginTestCommands, records a pass and its draws into it, ends the pass itself, and hands the
 * buffer to SubmitTestCommands, which waits for the work to finish, so results can be read
 * straight after. ClearDepthToFar has to be recorded before the pass begins, because Vulkan allows
 * a depth image clear only outside a render pass. For a screen draw, BindScreenPipeline comes
 * first and PushScreenRectangle then supplies the area.
 */
#include "tests/support/TestPasses.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "tests/support/ImageReadback.h"

namespace testing_support {

VkCommandBuffer BeginTestCommands() {
    VkCommandBufferAllocateInfo commandInfo{};
    commandInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    commandInfo.commandPool = VulkanCore::CommandPool;
    commandInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    commandInfo.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(VulkanCore::Device, &commandInfo, &commands) != VK_SUCCESS) {
        return VK_NULL_HANDLE;
    }
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS) {
        // The buffer is already allocated here, so it goes back to the pool before the null handle
        // hides it from the caller.
        vkFreeCommandBuffers(VulkanCore::Device, VulkanCore::CommandPool, 1, &commands);
        return VK_NULL_HANDLE;
    }
    return commands;
}

// The handle is dead after this call whatever the result, since both the failed and the successful
// path free it.
VkResult SubmitTestCommands(VkCommandBuffer commands) {
    VkResult result = vkEndCommandBuffer(commands);
    if (result == VK_SUCCESS) {
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        result = vkQueueSubmit(VulkanCore::GraphicsQueue, 1, &submit, VK_NULL_HANDLE);
        // No fence is passed to the submission, so this wait is what makes it legal to free the
        // buffer below: a command buffer must not be freed while it is pending. The result
        // returned is that of the end or the submit, not of the wait.
        vkQueueWaitIdle(VulkanCore::GraphicsQueue);
    }
    vkFreeCommandBuffers(VulkanCore::Device, VulkanCore::CommandPool, 1, &commands);
    return result;
}

VkFramebuffer CreateTestFramebuffer(VkRenderPass pass, std::initializer_list<VkImageView> views, VkExtent2D extent) {
    VkFramebufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = pass;
    info.attachmentCount = static_cast<uint32_t>(views.size());
    // The views must stand in the order of the pass's attachments. The list's array lives until
    // the caller's full expression ends, which covers the create call that reads it.
    info.pAttachments = views.begin();
    info.width = extent.width;
    info.height = extent.height;
    info.layers = 1;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (vkCreateFramebuffer(VulkanCore::Device, &info, nullptr, &framebuffer) != VK_SUCCESS) {
        return VK_NULL_HANDLE;
    }
    return framebuffer;
}

void BeginTestPass(VkCommandBuffer commands, VkRenderPass pass, VkFramebuffer framebuffer, VkExtent2D extent,
                   VkClearColorValue colour) {
    // Clear values are matched by attachment index: 0 is the colour, 1 the depth. A pass that
    // loads its depth, or has none, ignores the second one, so the same pair serves either kind.
    VkClearValue clears[2]{};
    clears[0].color = colour;
    clears[1].depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo passInfo{};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passInfo.renderPass = pass;
    passInfo.framebuffer = framebuffer;
    passInfo.renderArea = {{0, 0}, extent};
    passInfo.clearValueCount = 2;
    passInfo.pClearValues = clears;
    vkCmdBeginRenderPass(commands, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
}

void ClearDepthToFar(VkCommandBuffer commands, VkImage depth) {
    const VkImageSubresourceRange depthRange{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    // UNDEFINED as the old layout lets Vulkan discard the contents, which is why the image may
    // arrive in any layout. The range covers the depth aspect of mip 0 and layer 0 only.
    VulkanUtil::TransitionImageLayout(depth, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      depthRange, commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    const VkClearDepthStencilValue far{1.0f, 0};
    vkCmdClearDepthStencilImage(commands, depth, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &far, 1, &depthRange);
    // The clear has to finish before a later pass loads the depth; the wide stage masks order it
    // against everything recorded after it.
    VulkanUtil::TransitionImageLayout(depth, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, depthRange, commands,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
}

void BindScreenPipeline(VkCommandBuffer commands, VkDescriptorSet frameSet, VkExtent2D extent, int32_t slot) {
    const VulkanPipeline &screen = VulkanCore::Pipeline(PipelineId::Screen);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, screen.pipelineLayouts[0], 0, 1, &frameSet, 0,
                            nullptr);
    screen.Bind(commands, 0,
                {0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height), 0.0f, 1.0f},
                {{0, 0}, extent}, {0.0f, 0.0f, 0.0f});
    // The fragment stage's slot starts at byte 16, right behind the four floats (4 x 4 = 16 bytes)
    // of the vertex stage's rectangle, so neither push overwrites the other.
    vkCmdPushConstants(commands, screen.pipelineLayouts[0], VK_SHADER_STAGE_FRAGMENT_BIT, 16, sizeof(slot), &slot);
}

// Can be called again between draws without a new bind: the slot pushed earlier stays in place,
// and only bytes 0 to 15 change.
void PushScreenRectangle(VkCommandBuffer commands, float x, float y, float width, float height) {
    const VulkanPipeline &screen = VulkanCore::Pipeline(PipelineId::Screen);
    const float rectangle[4] = {x, y, width, height};
    vkCmdPushConstants(commands, screen.pipelineLayouts[0], VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(rectangle),
                       rectangle);
}

std::vector<uint8_t> ReadSwapChainImage(uint32_t index) {
    const VkExtent2D extent = VulkanCore::SwapChainExtent;
    // Four bytes per pixel, so 1920 x 1080 gives 8,294,400 bytes; starting from a 64-bit 4 keeps
    // the whole product in 64 bits. The image must already be in the present layout named here,
    // and index must be below the number of swap chain images.
    return ReadImageLevel(VulkanCore::SwapChainImages[index], VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, extent.width,
                          extent.height, 0, 0, uint64_t{4} * extent.width * extent.height);
}

} // namespace testing_support
