#pragma once
#include <cstdint>

// Index of a cube map.
struct VulkanCubemapData {
    std::uint32_t cubemapIndex = 0;

    bool operator==(const VulkanCubemapData &) const = default;
};
