#pragma once
#include "EngineLib/Core/GameTime.h"

// One real-time step of a character's slow motion, over the slow-motion fields the player and the puppet both hold:
// the time scale eases down by `slowMoLerpInSpeed_` a second until it reaches `slowMoSpeed_`, holds there for
// `slowMoTime_` seconds, then eases back up by `slowMoLerpOutSpeed_` a second to exactly 1. `dt` is real time.
template <class Character> void StepSlowMotion(Character &character, float dt) {
    if (character.slowMoRampIn_) {
        const float next = TimeScale - dt * character.slowMoLerpInSpeed_;
        if (character.slowMoSpeed_ >= next) {
            TimeScale = character.slowMoSpeed_;
            character.slowMoTimer_ = character.slowMoTime_;
            character.slowMoRampIn_ = false;
            character.slowMoHold_ = true;
        } else {
            TimeScale = next;
        }
    } else if (character.slowMoHold_) {
        character.slowMoTimer_ -= dt;
        if (character.slowMoTimer_ <= 0.0f) {
            character.slowMoHold_ = false;
            character.slowMoRampOut_ = true;
        }
    } else if (character.slowMoRampOut_) {
        const float next = TimeScale + dt * character.slowMoLerpOutSpeed_;
        if (next >= 1.0f) {
            TimeScale = 1.0f;
            character.slowMoRampOut_ = false;
        } else {
            TimeScale = next;
        }
    }
}
