#pragma once
#include <cstdint>

// Index of a mesh in the renderer's mesh registry.
struct VulkanMeshData {
    std::uint32_t meshIndex = 0;

    bool operator==(const VulkanMeshData &) const = default;
};
