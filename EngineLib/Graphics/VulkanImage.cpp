/*
 * Destroys the view before the image it looks into, then nulls both handles, so a second Destroy
 * returns at the first check.
 */
#include "EngineLib/Graphics/VulkanImage.h"

#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"

void VulkanImage::Destroy() {
    if (image == VK_NULL_HANDLE) {
        return;
    }
    vkDestroyImageView(VulkanDevice::Device, view, nullptr);
    vkDestroyImage(VulkanDevice::Device, image, nullptr);
    VulkanUtil::FreeMemory(memory);
    view = VK_NULL_HANDLE;
    image = VK_NULL_HANDLE;
}
