#pragma once
#include "EngineLib/GameSystems/Characters/PuppetInput.h"

// The puppet's movement, a part it owns: the move input of the frame and the speeds and heights of its steering,
// ridden and deployed (its "$Movement Stuff" group and the height it hovers at).
class PuppetMovement {
public:
    PuppetInput moveInput_;
    float followSpeed_ = 0.0f;
    float undeployedSpeed_ = 0.0f;
    float heightOffset_ = 0.0f;
    float distanceOffsetToLookInfront_ = 0.0f;

    // Fills the move input from the stick, or else from the direction actions (up before down, left before
    // right), and the jump press.
    void ReadMoveInput();
};
