#pragma once
#include <cstdint>

// Play mode of an animation.
struct AnimationType {
    std::int32_t value = 0;

    bool operator==(const AnimationType &) const = default;
};
