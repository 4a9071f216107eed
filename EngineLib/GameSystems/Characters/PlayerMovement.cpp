/*
 * Derives the turn per pixel, pi over the step count (2000 steps give about 0.00157 radians), and
 * clears the jump flags.
 */
#include "EngineLib/GameSystems/Characters/PlayerMovement.h"

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

void PlayerMovement::PrepareLook() {
    mouseTurnStep_ = kPi / static_cast<float>(NUM_STEPS_PI);
    lookPitchDelta_ = 0.0f;
}

void PlayerMovement::CancelJump() {
    jumpStarted_ = false;
    jumpRising_ = false;
    jumpFalling_ = false;
}
