#pragma once
#include "EngineLib/Core/Vector2D.h"

// The puppet's movement input of one fixed step: the pad's left stick while the pad is in use, the four direction
// actions held and the jump pressed this frame.
struct PuppetInput {
    Vector2D stick;
    bool up = false;
    bool left = false;
    bool right = false;
    bool down = false;
    bool jump = false;

    bool operator==(const PuppetInput &) const = default;
};
