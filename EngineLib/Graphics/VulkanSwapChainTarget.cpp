/*
 * Creates the swap chain on the window's surface, hands out its images and presents them. Create
 * asks what the surface supports and lets the three Choose functions settle extent, image count
 * and present mode. In a frame, Acquire signals the frame's ImageAvailable semaphore, the drawing
 * waits on it and signals RenderFinished, and Present waits on that one. Handle is static, so
 * there is one swap chain at a time, and Vulkan results reach the caller as Ready, OutOfDate or
 * Failed.
 */
#include "EngineLib/Graphics/VulkanSwapChainTarget.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <algorithm>
#include <limits>

void VulkanSwapChainTarget::Create(uint32_t drawableWidth, uint32_t drawableHeight, VkExtent2D &extent,
                                   std::vector<VkImage> &images) {
    // Cleared first so that both early returns leave the caller with no images, which would
    // otherwise be handles of an earlier swap chain.
    images.clear();
    SwapChainSupportDetails support = VulkanUtil::QuerySwapChainSupport(VulkanDevice::PhysicalDevice);
    extent = ChooseExtent(support.capabilities, drawableWidth, drawableHeight);
    // A minimised window can report an empty surface: there is nothing to build until it has an area again.
    if (extent.width == 0 || extent.height == 0) {
        return;
    }

    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = VulkanDevice::Surface;
    info.minImageCount = ChooseImageCount(support.capabilities);
    info.imageFormat = kFormat;
    info.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    const QueueFamilyIndices &indices = VulkanDevice::Indices;
    const uint32_t families[] = {indices.graphicsFamily.value(), indices.presentFamily.value()};
    // With two families, say graphics 0 and present 1, concurrent sharing lets both queues use the
    // images without ownership transfers. With a single family exclusive mode is enough, and
    // concurrent mode would be invalid because it needs at least two distinct families.
    if (families[0] != families[1]) {
        info.imageSharingMode = VK_SHARING_MODE_CONCURRENT;
        info.queueFamilyIndexCount = 2;
        info.pQueueFamilyIndices = families;
    } else {
        info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    }
    info.preTransform = support.capabilities.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = ChoosePresentMode(support.presentModes);
    info.clipped = VK_TRUE;
    // No older swap chain is handed over, and Handle is overwritten below, so Destroy has to come
    // before another Create.
    info.oldSwapchain = VK_NULL_HANDLE;
    if (vkCreateSwapchainKHR(VulkanDevice::Device, &info, nullptr, &Handle) != VK_SUCCESS) {
        // Nothing to draw into: the frames are skipped until a rebuild succeeds.
        Handle = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create swap chain!" << std::endl;
        return;
    }
    // The count is asked for again because the driver may make more images than minImageCount.
    uint32_t count = 0;
    vkGetSwapchainImagesKHR(VulkanDevice::Device, Handle, &count, nullptr);
    images.resize(count);
    vkGetSwapchainImagesKHR(VulkanDevice::Device, Handle, &count, images.data());
}

void VulkanSwapChainTarget::Destroy() {
    if (Handle != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(VulkanDevice::Device, Handle, nullptr);
        Handle = VK_NULL_HANDLE;
    }
}

// Waits without a time limit. A suboptimal result still counts as Ready: the image has been
// acquired and the semaphore will be signalled, so the frame has to go on and use both.
VulkanPresentTarget::Status VulkanSwapChainTarget::Acquire(const VulkanFrame &frame, uint32_t &imageIndex) {
    const VkResult acquired =
        VulkanFrameCalls::AcquireNextImage(VulkanDevice::Device, Handle, std::numeric_limits<uint64_t>::max(),
                                           frame.ImageAvailable(), VK_NULL_HANDLE, &imageIndex);
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
        return Status::OutOfDate;
    }
    return acquired == VK_SUCCESS || acquired == VK_SUBOPTIMAL_KHR ? Status::Ready : Status::Failed;
}

VkSemaphore VulkanSwapChainTarget::WaitSemaphore(const VulkanFrame &frame) const {
    return frame.ImageAvailable();
}

VkSemaphore VulkanSwapChainTarget::SignalSemaphore(const VulkanFrame &frame) const {
    return frame.RenderFinished();
}

VulkanPresentTarget::Status VulkanSwapChainTarget::Present(const VulkanFrame &frame, uint32_t imageIndex) {
    VkPresentInfoKHR present{};
    present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    present.waitSemaphoreCount = 1;
    // The same semaphore SignalSemaphore returns, so the image is not shown before the drawing
    // that signals it has finished.
    present.pWaitSemaphores = &frame.RenderFinished();
    present.swapchainCount = 1;
    present.pSwapchains = &Handle;
    present.pImageIndices = &imageIndex;
    const VkResult presented = VulkanFrameCalls::QueuePresent(VulkanDevice::PresentQueue, &present);
    // Unlike in Acquire, suboptimal is reported as OutOfDate here, as the image has already been
    // queued and no frame is lost by it.
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR) {
        return Status::OutOfDate;
    }
    return presented == VK_SUCCESS ? Status::Ready : Status::Failed;
}

// Mailbox comes first because it replaces waiting images without tearing; immediate does not wait
// either but can tear. FIFO needs no search, since Vulkan requires every surface to support it, so
// an empty list also ends there.
VkPresentModeKHR VulkanSwapChainTarget::ChoosePresentMode(const std::vector<VkPresentModeKHR> &modes) {
    if (std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_MAILBOX_KHR) != modes.end()) {
        return VK_PRESENT_MODE_MAILBOX_KHR;
    }
    if (std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end()) {
        return VK_PRESENT_MODE_IMMEDIATE_KHR;
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

VkExtent2D VulkanSwapChainTarget::ChooseExtent(const VkSurfaceCapabilitiesKHR &capabilities, uint32_t windowWidth,
                                               uint32_t windowHeight) {
    // A width of 0xFFFFFFFF means the surface leaves its size to the swap chain. Any other value
    // must be used as it is, including 0 for a minimised window, which Create checks for.
    if (capabilities.currentExtent.width != std::numeric_limits<uint32_t>::max()) {
        return capabilities.currentExtent;
    }
    // With limits of 1 to 4096, a window of 5000 by 600 gives 4096 by 600.
    return {std::clamp(windowWidth, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
            std::clamp(windowHeight, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

uint32_t VulkanSwapChainTarget::ChooseImageCount(const VkSurfaceCapabilitiesKHR &capabilities) {
    // One more than the minimum, so that acquiring is less likely to wait on the driver. A maximum
    // of 0 means no limit: minimum 2 and maximum 0 give 3, while minimum 2 and maximum 2 give 2.
    uint32_t count = capabilities.minImageCount + 1;
    if (capabilities.maxImageCount != 0 && count > capabilities.maxImageCount) {
        count = capabilities.maxImageCount;
    }
    return count;
}
