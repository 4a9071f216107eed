#pragma once
#include <cstdint>

// Uid of a material graph asset.
struct VulkanMaterialGraphData {
    std::uint64_t graphUid = 0;

    bool operator==(const VulkanMaterialGraphData &) const = default;
};
