#pragma once
#include <cstdint>

// Play mode of an animation: one of the end actions below.
struct AnimationType {
    std::int32_t value = 0;

    bool operator==(const AnimationType &) const = default;
};

// What a player does when a clip reaches its end.
inline constexpr std::int32_t ANIMATION_ONCE = 0;          // the clip is dropped
inline constexpr std::int32_t ANIMATION_LOOP = 1;          // the clip starts again
inline constexpr std::int32_t ANIMATION_NO_END_ACTION = 2; // nothing: the clip stays finished on its last frame
inline constexpr std::int32_t ANIMATION_HOLD = 3;          // the last frame is held and the clock frozen
