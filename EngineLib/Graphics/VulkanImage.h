#pragma once
#include "EngineLib/Graphics/VulkanMemory.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// An image with its view and device-local memory. The destructor releases nothing: the owner calls Destroy.
class VulkanImage {
public:
    virtual ~VulkanImage() = default;
    // Destroys view and image and frees the memory when the image exists.
    virtual void Destroy();

    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VulkanMemory memory;
    int32_t width = 0;
    int32_t height = 0;
};
