#pragma once
#include <string>

// Name of an animation asset played by an animator.
struct AnimatorClip {
    std::string animationName = {};

    bool operator==(const AnimatorClip &) const = default;
};
