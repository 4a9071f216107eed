#pragma once
#include <cstdint>

// Index of a font in the font registry.
struct VulkanFontData {
    std::uint32_t fontIndex = 0;

    bool operator==(const VulkanFontData &) const = default;
};
