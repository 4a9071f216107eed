#pragma once
#include <vulkan/vulkan.h>

// The Vulkan calls of a frame that can fail while the game runs (acquiring an image, submitting, presenting) and
// the allocation of the per-image command buffers, held as pointers so that a test can make each of them fail.
// They are the loader's functions otherwise.
struct VulkanFrameCalls {
    static inline PFN_vkAcquireNextImageKHR AcquireNextImage = vkAcquireNextImageKHR;
    static inline PFN_vkQueueSubmit QueueSubmit = vkQueueSubmit;
    static inline PFN_vkQueuePresentKHR QueuePresent = vkQueuePresentKHR;
    static inline PFN_vkAllocateCommandBuffers AllocateCommandBuffers = vkAllocateCommandBuffers;

    // Every call back to the loader's function.
    static void Restore() {
        AcquireNextImage = vkAcquireNextImageKHR;
        QueueSubmit = vkQueueSubmit;
        QueuePresent = vkQueuePresentKHR;
        AllocateCommandBuffers = vkAllocateCommandBuffers;
    }
};
