// The puppet run by the game's own update passes on the headless platform, with scripted keys, mouse and focus:
// the dash's arrival with and without the light attack held, the slow motion in real time at two frame rates, the
// end of the hi-5 pose, the debug gauge key, a pull that loses the focus, the recovery effect's end and the warp
// back with its landing.
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// Runs the puppet through whole passes with Frame() on the headless platform and checks what they
// leave behind: fields, tags, clips, log lines, sound counts and the time scale. A test writes the
// puppet's fields to put it in a state, scripts input or focus through hl, runs frames and
// compares. Sounds are judged by the difference in Plays() from a count taken beforehand, because
// earlier passes may have played them too. Keys, buttons, focus and TimeScale outlast a frame, so
// the order of the steps matters and a state left over from one round has to be undone for the
// next.
class PuppetLoop : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        // Emptied before Start(), so lines that Start() logs stay in the history until a test
        // empties it again.
        DebugLog::History = {};
        Start();
    }
    void TearDown() override {
        // The button state belongs to the platform layer and not to the fixture, so it is let go
        // here however the test ended; otherwise the next test could begin with the light attack
        // held.
        hl::ReleaseMouseButton(1);
        PuppetWorld::TearDown();
    }

    // Compares whole lines, prefix included, so a line that merely contains the text does not
    // count. The search covers everything logged since History was last emptied.
    bool Logged(const std::string &line) const {
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        return std::find(debug.begin(), debug.end(), line) != debug.end();
    }
    // A particle system on an object of its own outside the scene, playing.
    ParticleSystem *LoneParticles(const std::string &name) {
        GameObject *object = Make(name);
        Made().push_back(object->uid_);
        ParticleSystem *system = object->AddComponent<ParticleSystem>();
        // Set by hand, so that a test can later stop the system just by clearing the same flag.
        system->playing = true;
        return system;
    }
};

// Both rounds build the same finished dash, with the distance to the player equal to the tether
// length at 5, and one frame ends it. The button alone decides about the hitbox, the log line, the
// clip and the two sounds; the dash flag, the tag and the speed limit are reset either way.
TEST_F(PuppetLoop, ADashEndsInItsAttackOnlyWhileTheLightAttackIsHeld) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "released");
        if (held) {
            hl::PressMouseButton(1);
        } else {
            hl::ReleaseMouseButton(1);
        }
        // Two passes let the change of the button settle, so the tested frame sees it as held or
        // up and not as just pressed or just released.
        Frame(1.0f / 60.0f);
        Frame(1.0f / 60.0f);
        puppet_->DismountPlayer();
        puppet_->isDashing_ = true;
        puppet_->dashAttackPending_ = true;
        puppet_->tetherLength_ = 5.0f;
        puppet_->distToPlayer_ = 5.0f;
        // The held round leaves hitbox 7 on, a clip playing and a line in the log. All three are
        // cleared, or the released round would find the traces of the round before.
        puppet_->hitboxActive_[7] = false;
        puppetAnimator_->StopAll();
        puppetObject_->SetTag("PuppetDashing");
        DebugLog::History = {};
        // Counted after the setup, so sounds from the two settling passes are left out of the
        // difference.
        const int puppetSwipes = Plays("puppet5");
        const int playerSwipes = Plays("player15");
        Frame(1.0f / 60.0f);

        EXPECT_FALSE(puppet_->isDashing_);
        EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
        EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, puppet_->followSpeed_);
        EXPECT_EQ(puppet_->hitboxActive_[7], held);
        EXPECT_EQ(Logged("[SYSTEM_DEBUG] Dash Attack"), held);
        EXPECT_EQ(puppetAnimator_->IsPlaying(PuppetClip::kDashAttack), held);
        EXPECT_EQ(Plays("puppet5") - puppetSwipes, held ? 1 : 0);
        EXPECT_EQ(Plays("player15") - playerSwipes, held ? 1 : 0);
    }
}

// The time scale of every pass of a slow motion started with the preset, at the frame time given, until it is
// back at 1 (or the limit of passes).
std::vector<float> RunSlowMotion(testing_support::PuppetWorld &world, PlayerPuppet &puppet, float frame, float target,
                                 float lerpOut, int limit, void (*step)(testing_support::PuppetWorld &, float)) {
    // This is the hold at the target, not the whole length. With a target of 0.2 the ramps add 0.8
    // / 4 = 0.2 s before it and, at an ease-out speed of 2, 0.8 / 2 = 0.4 s after it.
    puppet.slowMoTime_ = 1.0f;
    puppet.slowMoSpeed_ = target;
    puppet.slowMoLerpInSpeed_ = 4.0f;
    puppet.slowMoLerpOutSpeed_ = lerpOut;
    // Only the first phase is switched on here; the hold and the ramp out have to follow from the
    // update itself. TimeScale is not touched, so the ramp starts from whatever scale the caller
    // left.
    puppet.slowMoRampIn_ = true;
    std::vector<float> scales;
    for (int i = 0; i < limit; ++i) {
        step(world, frame);
        // Stored before the check for the end, so a run that finishes has 1 as its last entry,
        // while a run that hits the limit has exactly limit entries.
        scales.push_back(TimeScale);
        // The scale alone is not enough: the loop also waits until none of the three phases is
        // still flagged.
        if (TimeScale == 1.0f && !puppet.slowMoRampIn_ && !puppet.slowMoHold_ && !puppet.slowMoRampOut_) {
            break;
        }
    }
    return scales;
}

// RunSlowMotion is a free function that knows only a PuppetWorld, so Step hands it Frame() as a
// plain function pointer. The downcast holds because the tests pass *this, which is a
// PuppetSlowMotion.
class PuppetSlowMotion : public PuppetLoop {
protected:
    static void Step(testing_support::PuppetWorld &world, float frame) {
        static_cast<PuppetSlowMotion &>(world).Frame(frame);
    }
};

TEST_F(PuppetSlowMotion, ThePresetEasesInHoldsAndEasesOutInRealTimeAtAnyFrameRate) {
    // The two rates must give the same real durations. Were the hold counted in scaled time, one
    // second at a scale of 0.2 would last five.
    for (const float fps : {60.0f, 20.0f}) {
        SCOPED_TRACE(fps);
        TimeScale = 1.0f;
        const float dt = 1.0f / fps;
        const std::vector<float> scales = RunSlowMotion(*this, *puppet_, dt, 0.2f, 2.0f, 1000, &Step);
        // The exact comparison works only if the ramp ends on the target itself and not on a value
        // near it.
        const auto first = std::find(scales.begin(), scales.end(), 0.2f);
        ASSERT_NE(first, scales.end());
        const auto last = std::find_if(first, scales.end(), [](float s) { return s != 0.2f; });
        ASSERT_NE(last, scales.end());
        // The pass that reaches the target belongs to the ramp, hence the + 1. At 60 fps each pass
        // takes off 4 / 60, so 0.8 needs 12 passes, which is index 11 and 12 / 60 = 0.2 s; at 20
        // fps it is 4 passes of 0.2. The tolerance is one pass, since a phase can end only on a
        // pass.
        const float easedIn = static_cast<float>(first - scales.begin() + 1) * dt;
        const float heldUntil = static_cast<float>(last - scales.begin()) * dt;
        const float total = static_cast<float>(scales.size()) * dt;
        EXPECT_NEAR(easedIn, 0.2f, dt + 1e-4f) << "4 per second from 1 to 0.2";
        EXPECT_NEAR(heldUntil - easedIn, 1.0f, dt + 1e-4f) << "held a second";
        EXPECT_NEAR(total - heldUntil, 0.4f, dt + 1e-4f) << "2 per second back to 1";
        EXPECT_EQ(scales.back(), 1.0f);
        // The last entry is the 1 that ended the run, so the loop stops before it and checks the
        // passes in between. At 20 fps the ramp climbs 0.1 a pass from 0.2.
        for (auto it = last; it + 1 != scales.end(); ++it) {
            EXPECT_GT(*it, 0.2f);
            EXPECT_LT(*it, 1.0f) << "the ease-out takes more than one pass";
        }
    }
}

// The ramps are built for a target below the starting scale. With 1.5 the ramp down is already
// past its goal on the first pass and the ramp up is already past 1, so both finish at once.
TEST_F(PuppetSlowMotion, ATargetAboveTheScaleIsReachedAtOnceAndLeftAtOnce) {
    const std::vector<float> scales = RunSlowMotion(*this, *puppet_, 0.1f, 1.5f, 2.0f, 100, &Step);
    ASSERT_GE(scales.size(), 3u);
    EXPECT_EQ(scales[0], 1.5f) << "reached on the first easing pass";
    EXPECT_EQ(scales[scales.size() - 2], 1.5f) << "held";
    EXPECT_EQ(scales.back(), 1.0f) << "the ease-out ends on its first pass";
    // All entries but the last are at 1.5, which makes about ten passes of 0.1 s for the
    // one-second hold.
    EXPECT_NEAR(static_cast<float>(scales.size() - 1) * 0.1f, 1.0f, 0.1f + 1e-4f);
}

TEST_F(PuppetSlowMotion, NoEaseOutSpeedKeepsTheSlowScale) {
    // The 80 passes cover 4 s. The ramp from 1 to 0.25 takes 4 passes of at most 0.2 and the hold
    // about 20, so most of the run is spent in a ramp out that moves by zero.
    const std::vector<float> scales = RunSlowMotion(*this, *puppet_, 0.05f, 0.25f, 0.0f, 80, &Step);
    ASSERT_EQ(scales.size(), 80u) << "never back at 1";
    EXPECT_EQ(scales.back(), 0.25f);
    EXPECT_TRUE(puppet_->slowMoRampOut_);
}

TEST_F(PuppetSlowMotion, TheHiFivePoseEndsAfterItsTimeInRealSecondsWithThePullExplosion) {
    Frame(1.0f / 60.0f);
    puppet_->DismountPlayer();
    puppet_->pullPlayerExplosionTime_ = 5.0f;
    puppet_->inHi5Pose_ = true;
    // Passes of 0.1 s leave 0.35, 0.25, 0.15 and 0.05, so the pose survives four and ends on the
    // fifth. Counted at the pose's scale of 0.02, a pass would take off only 0.002.
    puppet_->hi5PoseTimer_ = 0.45f;
    // A slow motion started during the pose runs one easing step (here onto the pose's own scale), then the pose
    // suspends it.
    puppet_->slowMoRampIn_ = true;
    puppet_->slowMoSpeed_ = 0.02f;
    puppet_->slowMoLerpInSpeed_ = 4.0f;
    TimeScale = 0.02f;
    const int puppetBlasts = Plays("puppet12");
    const int playerBlasts = Plays("player18");
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
        EXPECT_TRUE(puppet_->inHi5Pose_) << i;
        EXPECT_FLOAT_EQ(TimeScale, 0.02f) << i;
        EXPECT_FALSE(puppet_->slowMoRampIn_ || puppet_->slowMoHold_ || puppet_->slowMoRampOut_) << i;
    }
    EXPECT_FALSE(puppet_->pullPlayerExplosion_.Get()->isActive);
    // Taken before the last pass, because the pose ends and records its place before the physics
    // step of that same pass moves the puppet.
    const Vector3D p = puppetObject_->transform_.GetPosition();
    Frame(0.1f);
    EXPECT_FALSE(puppet_->inHi5Pose_);
    EXPECT_FLOAT_EQ(TimeScale, 1.0f);
    GameObject *explosion = puppet_->pullPlayerExplosion_.Get();
    EXPECT_TRUE(explosion->isActive);
    EXPECT_EQ(puppet_->pullPlayerExplosionPos_, p);
    // The explosion lies under the puppet, which moves on in the physics step; each fixed update puts it back.
    puppet_->OnFixedUpdate();
    const Vector3D at = explosion->transform_.GetPosition();
    EXPECT_NEAR(at.x, p.x, 1e-4f);
    EXPECT_NEAR(at.y, p.y, 1e-4f);
    EXPECT_NEAR(at.z, p.z, 1e-4f);
    EXPECT_EQ(Plays("puppet12") - puppetBlasts, 1);
    EXPECT_EQ(Plays("player18") - playerBlasts, 1);
}

TEST_F(PuppetLoop, CtrlThenOneFillsTheComboGaugeOnceAtThePress) {
    struct Step {
        const char *label;
        void (*input)();
        float gauge;
    };
    const Step steps[] = {
        {"Ctrl down", [] { hl::PressKey(0x11); }, 0.0f},
        {"1 pressed with Ctrl held", [] { hl::PressKey(0x31); }, 100.0f},
        {"both held", [] {}, 0.0f},
        {"1 released", [] { hl::ReleaseKey(0x31); }, 0.0f},
        {"both released", [] { hl::ReleaseKey(0x11); }, 0.0f},
        {"both pressed in one pass", [] { hl::PressKey(0x11), hl::PressKey(0x31); }, 0.0f},
    };
    // The rows are a sequence, since keys stay down from one to the next. The gauge is zeroed each
    // time, so a row shows only what its own pass did. The last row gives nothing because Ctrl
    // must already be down from an earlier pass when 1 is pressed.
    for (const Step &step : steps) {
        puppet_->comboGauge_ = 0.0f;
        step.input();
        Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(puppet_->comboGauge_, step.gauge) << step.label;
    }
    // The last row leaves both keys down.
    hl::ReleaseKey(0x11);
    hl::ReleaseKey(0x31);
}

TEST_F(PuppetLoop, APullThatLosesTheFocusEndsAtOnceAndMountsWhenClose) {
    for (const float distance : {1.0f, 3.0f}) {
        SCOPED_TRACE(distance);
        // The round before ended without focus, so it is given back and seen for one pass; only
        // then is its loss a change.
        hl::SetFocus(Window::Handle);
        Frame(1.0f / 60.0f);
        // The round at 1.0 ends with the player riding, so the next one has to start dismounted
        // for isDeployed_ to come out true.
        puppet_->DismountPlayer();
        puppet_->pullingPlayer_ = true;
        puppet_->distToPlayer_ = distance;
        // The walking limit to be restored. The body is given 100 below, so the return to 6 is
        // visible.
        puppet_->playerMaxXZSpeed_ = 6.0f;
        character_->inputLocked_ = true;
        character_->pulledByPuppet_ = true;
        player_->SetTag("PulledPlayer");
        playerBody_->SetGravity(false);
        playerBody_->maxXZ_speed = 100.0f;

        hl::SetFocus(nullptr);
        Frame(1.0f / 60.0f);
        EXPECT_FALSE(puppet_->pullingPlayer_);
        EXPECT_FALSE(character_->inputLocked_);
        EXPECT_FALSE(character_->pulledByPuppet_);
        EXPECT_EQ(player_->tag_.name, "Player");
        EXPECT_TRUE(playerBody_->gravity_);
        EXPECT_FLOAT_EQ(playerBody_->maxXZ_speed, 6.0f);
        EXPECT_EQ(puppet_->isDeployed_, distance >= 1.5f) << "mounted only within 1.5";
        EXPECT_EQ(character_->riding_, distance < 1.5f);
    }
    hl::SetFocus(Window::Handle);
}

TEST_F(PuppetLoop, TwoRecoverySystemsThatStopInOnePassBothGoAndTheEffectWithThem) {
    GameObject *effect = Make("RecoveryEffect");
    SceneManager::AddToScene(effect);
    puppet_->recoveryEffect_ = ObjectRef<GameObject>(effect->uid_, effect->GetName());
    ParticleSystem *first = LoneParticles("RecoveryA");
    ParticleSystem *second = LoneParticles("RecoveryB");
    ParticleSystem *third = LoneParticles("RecoveryC");
    for (ParticleSystem *system : {first, second, third}) {
        ObjectRef<ParticleSystem> reference;
        reference.Set(system->uid_, system->GetName(), system->owner_.Get()->uid_);
        puppet_->recoveryParticles_.push_back(reference);
    }
    Frame(1.0f / 60.0f);
    EXPECT_EQ(puppet_->recoveryParticles_.size(), 3u) << "all still playing";

    // The first and the last entry stop while the one between them plays on, so removal during the
    // walk over the list must neither skip an entry nor drop the survivor.
    first->playing = false;
    third->playing = false;
    Frame(1.0f / 60.0f);
    ASSERT_EQ(puppet_->recoveryParticles_.size(), 1u) << "both stopped ones go in the same pass";
    EXPECT_EQ(puppet_->recoveryParticles_[0].Get(), second);
    EXPECT_NE(ObjectRegistry::FindByName("RecoveryEffect"), nullptr);

    second->playing = false;
    Frame(1.0f / 60.0f);
    EXPECT_TRUE(puppet_->recoveryParticles_.empty());
    EXPECT_EQ(ObjectRegistry::FindByName("RecoveryEffect"), nullptr) << "destroyed at the end of that pass";
    EXPECT_EQ(puppet_->recoveryEffect_.Get(), nullptr);
}

TEST_F(PuppetLoop, TheWarpBackLandsOncePerPlayAtAnyFrameRateAndSendsTheRecoveryHome) {
    for (const float fps : {60.0f, 12.0f}) {
        SCOPED_TRACE(fps);
        // This pass still runs at 60 fps in both rounds; the rate under test starts with the warp
        // itself.
        Frame(1.0f / 60.0f);
        puppet_->DismountPlayer();
        puppet_->calledBack_ = true;
        puppet_->warpedBack_ = false;
        puppet_->recoverySuckInParticleSpeed_ = 7.5f;
        ParticleSystem *recovery = LoneParticles("Recovery");
        ObjectRef<ParticleSystem> reference;
        reference.Set(recovery->uid_, recovery->GetName(), recovery->owner_.Get()->uid_);
        puppet_->recoveryParticles_ = {reference};
        const int warps = Plays("puppet8");
        const int landings = Plays("puppet15");

        Frame(1.0f / fps);
        EXPECT_TRUE(puppet_->warpedBack_);
        EXPECT_EQ(Plays("puppet8") - warps, 1);
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kWarpBack));
        int passes = 0;
        // The limit keeps a warp that never ends from hanging the test; 200 passes are over 3 s
        // even at 60 fps.
        while (puppet_->calledBack_ && passes < 200) {
            Frame(1.0f / fps);
            ++passes;
        }
        EXPECT_FALSE(puppet_->calledBack_) << "the warp back ended";
        EXPECT_EQ(Plays("puppet15") - landings, 1) << "one landing per play";
        // A static of the class, so it cannot tell which round set it; the sound count is what
        // shows one landing for each play.
        EXPECT_TRUE(PlayerPuppet::LandingFired);
        EXPECT_FALSE(puppet_->isDeployed_);
        EXPECT_FALSE(puppet_->warpedBack_);

        EXPECT_EQ(recovery->type.value, ParticleSystem::kHoming);
        EXPECT_EQ(recovery->homingTargetName, "Puppet") << "no object to suck to: the puppet itself";
        EXPECT_EQ(recovery->homingTarget.Get(), puppetObject_);
        for (const ParticleInstance &particle : recovery->particles) {
            ASSERT_FLOAT_EQ(particle.currentSpeed, 7.5f);
        }
        // Emptied so that the next round's first pass does not work on this round's system.
        puppet_->recoveryParticles_.clear();
    }
}

} // namespace
