// The anisotropic filtering a sampler asks the device for: on where the device filters in hardware, held to its
// limit; off on a device that rasterises on the CPU.
#include "EngineLib/Graphics/VulkanDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(VulkanDevice, SamplersGetAnisotropyOnlyWhereTheDeviceFiltersInHardware) {
    struct Case {
        VkPhysicalDeviceType type;
        float limit;
        float requested;
        VkBool32 enable;
        float maximum;
    };
    const Case cases[] = {
        {VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f, 16.0f, VK_TRUE, 16.0f},
        {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 8.0f, 16.0f, VK_TRUE, 8.0f},
        {VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f, 1.0f, VK_TRUE, 1.0f},
        {VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, 16.0f, 0.5f, VK_TRUE, 1.0f},
        {VK_PHYSICAL_DEVICE_TYPE_CPU, 16.0f, 16.0f, VK_FALSE, 1.0f},
        {VK_PHYSICAL_DEVICE_TYPE_CPU, 16.0f, 1.0f, VK_FALSE, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", limit " << c.limit << ", request " << c.requested);
        VkPhysicalDeviceProperties properties{};
        properties.deviceType = c.type;
        properties.limits.maxSamplerAnisotropy = c.limit;
        const VulkanDevice::Anisotropy anisotropy = VulkanDevice::SamplerAnisotropy(c.requested, properties);
        EXPECT_EQ(anisotropy.enable, c.enable);
        EXPECT_FLOAT_EQ(anisotropy.maximum, c.maximum);
    }
}

} // namespace
