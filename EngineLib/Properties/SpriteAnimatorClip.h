#pragma once
#include <string>

// Name of a sprite animation asset.
struct SpriteAnimatorClip {
    std::string spriteAnimationName = {};

    bool operator==(const SpriteAnimatorClip &) const = default;
};
