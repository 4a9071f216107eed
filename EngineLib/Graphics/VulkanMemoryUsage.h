#pragma once
#include <cstdint>

// The category under which a GPU memory allocation is counted in the usage report.
enum class VulkanMemoryUsage : int32_t {
    Buffer = 0,
    Texture = 1,
    Camera = 2,
    Material = 3,
    Shadow = 4,
    Other = 5,
};
