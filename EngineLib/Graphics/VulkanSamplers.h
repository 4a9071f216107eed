#pragma once
#include <vulkan/vulkan.h>

// The renderer's three shared samplers: the repeating texture sampler (anisotropic, as much as the device allows up
// to 16), the clamping sampler of the camera targets, and the shadow maps' sampler (white border, nearest when the
// device cannot filter D32 linearly).
class VulkanSamplers {
public:
    static inline VkSampler TextureSampler = VK_NULL_HANDLE;
    static inline VkSampler ClampSampler = VK_NULL_HANDLE;
    static inline VkSampler ShadowSampler = VK_NULL_HANDLE;

    // Makes the three in that order; a failure throws with its line ("Failed to create texture sampler!", "Failed
    // to create depth sampler!").
    static void Create();
    // Destroys those that exist (texture, shadow, clamp).
    static void Destroy();
};
