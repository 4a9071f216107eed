/*
 * Builds and tears down a square shadow map: a depth image, its view and the framebuffer around
 * that view. Create works in that order because each needs the one before, and Destroy starts from
 * the framebuffer.
 */
#include "EngineLib/Graphics/ShadowTarget.h"

#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <stdexcept>

void ShadowTarget::Create(uint32_t side, VkRenderPass shadowPass) {
    const VkFormat format = VK_FORMAT_D32_SFLOAT;
    // Set before CreateImage, which is handed this memory record.
    image.memory.category = VulkanMemoryUsage::Shadow;
    VulkanUtil::CreateImage(image.image, image.memory, side, side, format,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
    image.width = static_cast<int32_t>(side);
    image.height = static_cast<int32_t>(side);
    VulkanUtil::CreateImageView(image.view, image.image, format, VK_IMAGE_ASPECT_DEPTH_BIT);
    VulkanUtil::TransitionImageLayout(image.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                      VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                                      {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VkFramebufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = shadowPass;
    info.attachmentCount = 1;
    info.pAttachments = &image.view;
    info.width = side;
    info.height = side;
    info.layers = 1;
    if (vkCreateFramebuffer(VulkanDevice::Device, &info, nullptr, &framebuffer) != VK_SUCCESS) {
        // The null handle makes Destroy skip the framebuffer; the image and view made above stay
        // held until Destroy runs.
        framebuffer = VK_NULL_HANDLE;
        throw std::runtime_error("Failed to create framebuffer!");
    }
}

void ShadowTarget::Destroy() {
    // The framebuffer refers to the image's view, so it goes first; a second call finds the handle
    // null and skips it.
    if (framebuffer != VK_NULL_HANDLE) {
        vkDestroyFramebuffer(VulkanDevice::Device, framebuffer, nullptr);
        framebuffer = VK_NULL_HANDLE;
    }
    image.Destroy();
    image.width = 0;
    image.height = 0;
}
