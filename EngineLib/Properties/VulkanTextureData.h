#pragma once
#include <cstdint>

// Index of a texture slot.
struct VulkanTextureData {
    std::uint32_t textureIndex = 0;

    bool operator==(const VulkanTextureData &) const = default;
};
