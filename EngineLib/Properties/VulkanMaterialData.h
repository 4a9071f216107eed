#pragma once
#include <cstdint>

// Uid of a material asset.
struct VulkanMaterialData {
    std::uint64_t materialUid = 0;

    bool operator==(const VulkanMaterialData &) const = default;
};
