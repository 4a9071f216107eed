/*
 * Builds and frees the three samplers kept in VulkanSamplers: one that repeats, one that clamps to
 * the edge and one for shadow maps that clamps to a border. Both the physical and the logical
 * device must be ready before Create, and Destroy must run while the logical device still exists.
 * Create overwrites the handles, so a repeated Create needs a Destroy before it.
 */
#include "EngineLib/Graphics/VulkanSamplers.h"

#include "EngineLib/Graphics/VulkanDevice.h"

#include <stdexcept>

namespace {

VkSampler CreateSampler(VkSamplerAddressMode addressMode, float maxAnisotropy, float maxLod, VkBorderColor border,
                        const char *failure, VkFilter filter = VK_FILTER_LINEAR) {
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = filter;
    info.minFilter = filter;
    // The mipmap mode follows the filter because linear blending between mip levels needs the same
    // format support as linear filtering.
    info.mipmapMode = filter == VK_FILTER_LINEAR ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = addressMode;
    info.addressModeV = addressMode;
    info.addressModeW = addressMode;
    // A device may allow less anisotropy than asked for (and a CPU device gets none): ask for what it allows.
    const VulkanDevice::Anisotropy anisotropy = VulkanDevice::SamplerAnisotropy(maxAnisotropy);
    info.anisotropyEnable = anisotropy.enable;
    info.maxAnisotropy = anisotropy.maximum;
    // With comparison off, a shader that samples a shadow map receives the depth itself and has to
    // compare it on its own.
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.mipLodBias = 0.0f;
    info.minLod = 0.0f;
    // A maximum of 0 keeps sampling on the base mip level, whatever levels the image has.
    info.maxLod = maxLod;
    info.borderColor = border;
    info.unnormalizedCoordinates = VK_FALSE;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vkCreateSampler(VulkanDevice::Device, &info, nullptr, &sampler) != VK_SUCCESS) {
        throw std::runtime_error(failure);
    }
    return sampler;
}

// The shadow maps are D32 images; a device that cannot filter that format linearly samples them nearest.
VkFilter ShadowFilter() {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(VulkanDevice::PhysicalDevice, VK_FORMAT_D32_SFLOAT, &properties);
    return (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) != 0
               ? VK_FILTER_LINEAR
               : VK_FILTER_NEAREST;
}

// Takes the handle by reference to null it, so destroying twice does nothing the second time.
void DestroySampler(VkSampler &sampler) {
    if (sampler != VK_NULL_HANDLE) {
        vkDestroySampler(VulkanDevice::Device, sampler, nullptr);
        sampler = VK_NULL_HANDLE;
    }
}

} // namespace

void VulkanSamplers::Create() {
    TextureSampler = CreateSampler(VK_SAMPLER_ADDRESS_MODE_REPEAT, 16.0f, 0.0f, VK_BORDER_COLOR_INT_OPAQUE_BLACK,
                                   "Failed to create texture sampler!");
    ClampSampler = CreateSampler(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, 16.0f, 0.0f, VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK,
                                 "Failed to create depth sampler!");
    // The white border makes a lookup outside the shadow map return 1.0, the far end of the depth
    // range, instead of repeating the depth at the map's edge.
    ShadowSampler =
        CreateSampler(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER, 1.0f, 1.0f, VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE,
                      "Failed to create depth sampler!", ShadowFilter());
}

void VulkanSamplers::Destroy() {
    DestroySampler(TextureSampler);
    DestroySampler(ShadowSampler);
    DestroySampler(ClampSampler);
}
