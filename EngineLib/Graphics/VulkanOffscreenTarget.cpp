/*
 * Stands in for a window's swapchain with a ring of colour images that are drawn to and copied
 * back to memory. Acquire picks the image after the one last passed to Present, and ReadPixels
 * copies that last presented image. All of them share LastDrawnImage, where -1 means nothing has
 * been presented since Destroy.
 */
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"

#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <cstring>

void VulkanOffscreenTarget::Create(uint32_t drawableWidth, uint32_t drawableHeight, VkExtent2D &extent,
                                   std::vector<VkImage> &images) {
    images.clear();
    extent = {drawableWidth, drawableHeight};
    // A zero-sized image is invalid in Vulkan, so Images is left as it was and the caller gets an
    // empty list.
    if (drawableWidth == 0 || drawableHeight == 0) {
        return;
    }
    Images.resize(kImageCount);
    for (VulkanImage &target : Images) {
        VulkanUtil::CreateImage(target.image, target.memory, drawableWidth, drawableHeight, kFormat,
                                VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
        target.width = static_cast<int32_t>(drawableWidth);
        target.height = static_cast<int32_t>(drawableHeight);
        images.push_back(target.image);
    }
}

void VulkanOffscreenTarget::Destroy() {
    for (VulkanImage &target : Images) {
        target.Destroy();
    }
    Images.clear();
    LastDrawnImage = -1;
}

VulkanPresentTarget::Status VulkanOffscreenTarget::Acquire(const VulkanFrame &frame, uint32_t &imageIndex) {
    if (Images.empty()) {
        return Status::OutOfDate;
    }
    // Starting from -1 the first index is 0; with three images, index 2 wraps to 3 % 3 = 0.
    imageIndex = static_cast<uint32_t>((LastDrawnImage + 1) % static_cast<int32_t>(Images.size()));
    return Status::Ready;
}

VulkanPresentTarget::Status VulkanOffscreenTarget::Present(const VulkanFrame &frame, uint32_t imageIndex) {
    // Nothing is queued here; recording the index is what advances Acquire and selects the image
    // for ReadPixels.
    LastDrawnImage = static_cast<int32_t>(imageIndex);
    return Status::Ready;
}

bool VulkanOffscreenTarget::ReadPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height) {
    if (LastDrawnImage < 0 || LastDrawnImage >= static_cast<int32_t>(Images.size())) {
        return false;
    }
    // Lets submitted drawing finish before the image is read.
    vkDeviceWaitIdle(VulkanDevice::Device);
    const VulkanImage &target = Images[LastDrawnImage];
    width = static_cast<uint32_t>(target.width);
    height = static_cast<uint32_t>(target.height);
    // Four bytes per pixel; widening first matters because 40000 x 40000 x 4 exceeds 32 bits.
    const uint64_t size = static_cast<uint64_t>(width) * height * 4;
    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT, size);
    if (staging.buffer == VK_NULL_HANDLE) {
        return false;
    }
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    // The copy needs a transfer layout; the second transition restores the present layout, so a
    // repeated read finds the image as this one did.
    VulkanUtil::TransitionImageLayout(target.image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                                      VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, range, commandBuffer,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    // The zeroed row length and image height mean tightly packed rows, matching size.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(commandBuffer, target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1,
                           &region);
    VulkanUtil::TransitionImageLayout(target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                      VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, range, commandBuffer,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);

    void *data = nullptr;
    pixels.resize(size);
    // If mapping fails, pixels is already resized but holds no image data, so callers must check
    // the result.
    const bool mapped = staging.Map(size, &data) == VK_SUCCESS;
    if (mapped) {
        std::memcpy(pixels.data(), data, size);
        staging.Unmap();
    }
    staging.Destroy();
    return mapped;
}
