#pragma once
#include "EngineLib/Graphics/VulkanMemoryUsage.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// One device-memory allocation, owned by value inside a buffer or an image. The owner sets the category before
// allocating; VulkanUtil::AllocateMemory and VulkanUtil::FreeMemory keep the usage table in step with it.
struct VulkanMemory {
    VkDeviceMemory handle = VK_NULL_HANDLE;
    uint64_t size = 0;
    VulkanMemoryUsage category = VulkanMemoryUsage::Other;
};
