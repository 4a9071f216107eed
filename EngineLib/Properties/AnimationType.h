#pragma once
#include <cstdint>

// The end actions of an animation clip.
enum : std::int32_t {
    ANIMATION_ONCE = 0,          // the clip is dropped at its end
    ANIMATION_LOOP = 1,          // the clip starts again, the overshoot kept
    ANIMATION_NO_END_ACTION = 2, // nothing happens at the end
    ANIMATION_HOLD = 3,          // the last frame is held and the clock frozen
};

// Play mode of an animation: one of the end actions above.
struct AnimationType {
    std::int32_t value = 0;

    bool operator==(const AnimationType &) const = default;
};
