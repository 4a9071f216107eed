#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

class VulkanFrame;

// Where frames go: a window's swap chain or, without a window, offscreen images that can be read back. The target
// owns its images; the renderer keeps their handles and extent as its swap-chain state.
class VulkanPresentTarget {
public:
    enum class Status { Ready, OutOfDate, Failed };

    virtual ~VulkanPresentTarget() = default;
    // Makes the images for a drawable area of the given size. Leaves images empty when there is nothing to draw
    // into (an empty area, a failed creation); extent is the size the images have or would have.
    virtual void Create(uint32_t drawableWidth, uint32_t drawableHeight, VkExtent2D &extent,
                        std::vector<VkImage> &images) = 0;
    virtual void Destroy() = 0;
    // The image the frame draws into.
    virtual Status Acquire(const VulkanFrame &frame, uint32_t &imageIndex) = 0;
    // The semaphore the frame's first submission waits for and the one its last submission signals; null when the
    // target needs none.
    virtual VkSemaphore WaitSemaphore(const VulkanFrame &frame) const = 0;
    virtual VkSemaphore SignalSemaphore(const VulkanFrame &frame) const = 0;
    // Hands the drawn image over; OutOfDate asks for a rebuild.
    virtual Status Present(const VulkanFrame &frame, uint32_t imageIndex) = 0;
};
