#pragma once
#include "EngineLib/Properties/Properties.h"

// A character's slow motion, a part the player and the puppet each own: the settings of the slow motion running or
// next to run, its three phases, and the settings of the slow motion of a death. Its step eases the global time
// scale down by `slowMoLerpInSpeed_` a second until it reaches `slowMoSpeed_`, holds there for `slowMoTime_` seconds,
// then eases back up by `slowMoLerpOutSpeed_` a second to exactly 1, in real time.
class SlowMotion {
public:
    float slowMoTime_ = 0.0f;
    float slowMoTimer_ = 0.0f;
    float slowMoSpeed_ = 0.0f;
    float slowMoLerpInSpeed_ = 0.0f;
    float slowMoLerpOutSpeed_ = 0.0f;
    bool slowMoRampIn_ = false;
    bool slowMoHold_ = false;
    bool slowMoRampOut_ = false;
    float deathSlowMoTime_ = 0.0f;
    float deathSlowMoSpeed_ = 0.0f;
    float deathSlowMoLerpInSpeed_ = 0.0f;
    float deathSlowMoLerpOutSpeed_ = 0.0f;

    // The time held, the slowest time scale and the ease-in and ease-out speeds, each both for the current and the
    // death's slow motion.
    SlowMotion(float time, float speed, float lerpInSpeed, float lerpOutSpeed);

    // One real-time step of the phases: ease in, hold, ease out; nothing when none runs.
    void StepSlowMotion(float dt);
    // The death's settings become the current ones and the ease in starts.
    void StartDeathSlowMotion();
};

// The four rows of the death's slow motion, first in each character's "$Slow Mo" group (Self is the character).
#define SLOW_MOTION_DEATH_ROWS                                                                                         \
    PROPERTY(deathSlowMoTime_).Text("Time in game that slow mo is active (death)"),                                    \
        PROPERTY(deathSlowMoSpeed_).Text("Time scale during slow mo (death)"),                                         \
        PROPERTY(deathSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (death)"),                      \
        PROPERTY(deathSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (death)")
