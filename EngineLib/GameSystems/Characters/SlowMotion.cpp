/*
 * Slows the global TimeScale down, holds it and brings it back, one StepSlowMotion call at a time.
 * StartDeathSlowMotion loads the settings and raises the ease-in flag; the step then passes
 * control from flag to flag, one phase per call.
 */
#include "EngineLib/GameSystems/Characters/SlowMotion.h"

#include "EngineLib/Core/GameTime.h"

SlowMotion::SlowMotion(float time, float speed, float lerpInSpeed, float lerpOutSpeed)
    : slowMoTime_(time), slowMoSpeed_(speed), slowMoLerpInSpeed_(lerpInSpeed), slowMoLerpOutSpeed_(lerpOutSpeed),
      deathSlowMoTime_(time), deathSlowMoSpeed_(speed), deathSlowMoLerpInSpeed_(lerpInSpeed),
      deathSlowMoLerpOutSpeed_(lerpOutSpeed) {}

void SlowMotion::StepSlowMotion(float dt) {
    if (slowMoRampIn_) {
        const float next = TimeScale - dt * slowMoLerpInSpeed_;
        // The scale lands on the target instead of passing it: with a target of 0.2 and a next of
        // 0.1 it becomes 0.2.
        if (slowMoSpeed_ >= next) {
            TimeScale = slowMoSpeed_;
            slowMoTimer_ = slowMoTime_;
            slowMoRampIn_ = false;
            slowMoHold_ = true;
        } else {
            TimeScale = next;
        }
    } else if (slowMoHold_) {
        slowMoTimer_ -= dt;
        if (slowMoTimer_ <= 0.0f) {
            slowMoHold_ = false;
            slowMoRampOut_ = true;
        }
    } else if (slowMoRampOut_) {
        const float next = TimeScale + dt * slowMoLerpOutSpeed_;
        if (next >= 1.0f) {
            TimeScale = 1.0f;
            slowMoRampOut_ = false;
        } else {
            TimeScale = next;
        }
    }
}

void SlowMotion::StartDeathSlowMotion() {
    slowMoTime_ = deathSlowMoTime_;
    slowMoSpeed_ = deathSlowMoSpeed_;
    slowMoLerpInSpeed_ = deathSlowMoLerpInSpeed_;
    slowMoLerpOutSpeed_ = deathSlowMoLerpOutSpeed_;
    // The step tests this flag first, so a new start takes over from a running hold or ease-out.
    slowMoRampIn_ = true;
}
