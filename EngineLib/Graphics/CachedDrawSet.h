#pragma once
#include "EngineLib/Graphics/DescriptorSetPlan.h"

#include <vulkan/vulkan.h>

#include <vector>

// A draw set with what it was written with.
struct CachedDrawSet {
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::vector<DescriptorContent> contents;
};
