#pragma once
#include <cstdint>
#include <optional>

// The queue families the renderer uses on a physical device; both empty until the device's families are scanned.
struct QueueFamilyIndices {
    std::optional<uint32_t> graphicsFamily;
    std::optional<uint32_t> presentFamily;

    bool IsComplete() const { return graphicsFamily.has_value() && presentFamily.has_value(); }
};
