// The puppet's actions along the strings on a level built as scenes hold it, run by the game's own update with
// scripted buttons (mouse button 1, "Q", "E") on the headless platform: the tap and the charge of the send-out, the
// dash's launch, the call-back explosion and the warp back, every way the pull of the player ends on the real
// physics (a ride, the hi-5 pose, a wall, a lost focus), and the reel-in of the dead puppet.
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr int kLight = 1; // mouse button 1
constexpr int kCallback = 'Q';
constexpr int kPull = 'E';

// Each test puts the puppet, player and bodies into a known state, scripts a button or calls the
// puppet directly, runs passes with Frame and then reads the fields. What a test sets before the
// press is what the pass of that press sees, so placement and tuning come first and the input
// last.
class PuppetSendOut : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        // The log history is static and outlives a test. Without this reset Logged could find a
        // line written by an earlier one.
        DebugLog::History = {};
        Clip(PuppetClip::kCharge, 1.0f, 1);
        Clip(PuppetClip::kChargeToDash, 1.0f);
        Clip(PuppetClip::kLightAttack1, 1.0f);
        Clip(PuppetClip::kPullForwardStart, 1.0f);
        Clip(PuppetClip::kPullForwardEnd, 5.0f);
        Clip(PlayerClip::kLaunchPuppet, 1.0f);
        Clip(PlayerClip::kCallbackPuppet, 0.5f);
        Clip(PlayerClip::kPullForward, 1.0f, 1);
        Clip(PlayerClip::kIdleToPullForward, 1.0f);
        Clip(PlayerClip::kPullForwardToIdle, 5.0f);
        Clip(PlayerClip::kLightAttack1, 1.0f);
        MakePrefab("DashFx");
        Build();
        // The marker gets a body of its own without gravity, so it keeps its height. The reset
        // test pushes this body and expects to find it still again, with no timed force left.
        indicatorBody_ = ObjectRegistry::FindByName("PuppetIndicator")->AddComponent<RigidBody>();
        indicatorBody_->gravity_ = false;
        indicatorBody_->OnInit();
        // A pull sets the friction to 0 for the flight. This value is the one
        // ExpectPlayerWalksAgain wants back afterwards, so the two numbers must change together.
        playerBody_->frictionCoefficient_ = 0.7f;
        playerBody_->maxY_speed = 30.0f; // the pull flies up to the seat as well
        Init();
        puppet_->knockBackTimer_ = -1.0f;
        puppet_->dashPSPrefabName_ = "DashFx";
        // With no gamepad counted as connected, the scripted keys and mouse button are the input
        // these tests rely on.
        Input::GamepadConnected = 0;
    }
    // Key, button and focus states belong to the headless platform and not to the fixture, so they
    // would carry over into the next test. Several tests end with the button or key still down,
    // and one ends with no window focused.
    void TearDown() override {
        for (int key : {kCallback, kPull}) {
            hl::ReleaseKey(key);
        }
        hl::ReleaseMouseButton(kLight);
        hl::SetFocus(Window::Handle);
        PuppetWorld::TearDown();
    }

    // The whole line has to match, prefix included, and only the SYSTEM_DEBUG channel is searched.
    // A match proves a recent action only if the history was cleared before it, which is why
    // several tests empty it just ahead of the call.
    bool Logged(const std::string &line) const {
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        return std::find(debug.begin(), debug.end(), line) != debug.end();
    }

    // These helpers look their object up again on each call, so nothing is kept from one level to
    // the next.
    ProgressBarController *Bar() { return puppetObject_->GetComponent<ProgressBarController>(); }
    SpriteRenderer *BarSprite() { return ObjectRegistry::FindByName("PuppetBar")->GetComponent<SpriteRenderer>(); }
    GameObject *Visuals() { return ObjectRegistry::FindByName("PuppetIndicatorVisuals"); }
    Animator *PlayerAnimator() { return puppet_->playerAnimator_.Get(); }

    // The puppet out on its own at the position, the player walking at his, both still; the player faces +z.
    void DeployAt(const Vector3D &puppetAt, const Vector3D &playerAt) {
        // The dismount and one full pass come before the placement, because both may move the two
        // characters or change their speed. Positions set earlier would not be reliable.
        puppet_->DismountPlayer();
        Frame(kStep);
        puppetObject_->transform_.SetPosition(puppetAt);
        player_->transform_.SetPosition(playerAt);
        puppetBody_->SetVelocity({0.0f, 0.0f, 0.0f});
        playerBody_->SetVelocity({0.0f, 0.0f, 0.0f});
        player_->SetTag("Player");
        const float dx = puppetAt.x - playerAt.x;
        const float dz = puppetAt.z - playerAt.z;
        // The distance is written by hand because no pass has run since the placement, and a pull
        // asked for directly would otherwise see the old one. Height does not count: (0, 1, 8) and
        // (0, 1, 0) give 8.
        puppet_->distToPlayer_ = std::sqrt(dx * dx + dz * dz);
    }

    // Frames until the pull is over (or the limit); the smallest time scale seen on the way.
    float FlyUntilThePullEnds(int limit = 600) {
        // Starting from the current scale means a pull that is already over returns that scale.
        // Reaching the limit, 600 passes or ten seconds at kStep, is not reported here, so the
        // caller has to check that the pull has ended.
        float lowest = TimeScale;
        for (int i = 0; i < limit && puppet_->pullingPlayer_; ++i) {
            Frame(kStep);
            lowest = std::min(lowest, TimeScale);
        }
        return lowest;
    }

    // One check for each way a pull can end: arrival, wall, lost focus and the puppet's death. It
    // covers what the pull changes on the player, namely the input lock, tag, gravity, top speed
    // and friction. A new change made by the pull belongs here too.
    void ExpectPlayerWalksAgain(const std::string &label) {
        EXPECT_FALSE(puppet_->pullingPlayer_) << label;
        EXPECT_FALSE(character_->inputLocked_) << label;
        EXPECT_FALSE(character_->pulledByPuppet_) << label;
        EXPECT_EQ(player_->tag_.name, "Player") << label;
        EXPECT_TRUE(playerBody_->gravity_) << label;
        // The gravity flag and the force in the list are separate. An empty list would leave the
        // player floating although the flag is on, and a second entry would mean gravity was added
        // twice.
        EXPECT_EQ(playerBody_->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u) << label;
        // The walking limit is back in place of the pull speed, which these tests set to 20.
        EXPECT_FLOAT_EQ(playerBody_->maxXZ_speed, 6.0f) << label;
        EXPECT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.7f) << label << ": the friction of before the pull";
    }

    static constexpr float kStep = 1.0f / 60.0f;
    RigidBody *indicatorBody_ = nullptr;
};

// --- Send-out ------------------------------------------------------------------------------------------------

TEST_F(PuppetSendOut, ATapWhileRiddenNeverShowsTheMarkerAndStartsTheMountedAttack) {
    // The pass that sees the press does not count as held time. The four passes after it add up to
    // 4/60, about 0.067 s, which stays below this wait of 0.1 s, so the release is still a tap.
    puppet_->sendOutWait_ = 0.1f;
    // Marker and bar start from hidden and empty, so a change in any later pass must come from the
    // tap itself.
    Visuals()->SetActive(false, true);
    Bar()->value_ = 0.0f;
    const int slams = Plays("puppet4");
    hl::PressMouseButton(kLight);
    Frame(kStep);
    for (int i = 0; i < 4; ++i) { // held 4/60 s, under the wait
        Frame(kStep);
        EXPECT_FALSE(puppet_->sendOutCharged_) << i;
        EXPECT_FALSE(Visuals()->isActive) << i;
        EXPECT_FALSE(puppetAnimator_->IsPlaying(PuppetClip::kCharge)) << i;
        EXPECT_FLOAT_EQ(Bar()->value_, 0.0f) << i;
        EXPECT_FLOAT_EQ(puppet_->indicatorDistance_, 0.0f) << i;
    }
    hl::ReleaseMouseButton(kLight);
    Frame(kStep);
    EXPECT_FALSE(Visuals()->isActive);
    // The puppet is still ridden, so the release picks the mounted attack and not the first light
    // attack, which a deployed puppet swings.
    EXPECT_TRUE(puppet_->hitboxActive_[PlayerPuppet::kMountedAttack]);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kMountedAttack));
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Mounted Attack"));
    EXPECT_EQ(Plays("puppet4") - slams, 1);
    EXPECT_FALSE(puppet_->isDeployed_);
}

// With a speed of 10 and passes of 0.02 s the marker gains 0.2 a pass. The press pass counts
// nothing and the next two reach 0.04 s, under the wait of 0.05 s. The fourth reaches 0.06 s,
// starts the charge and already moves the marker by 0.2. After 15 such passes it stands at 3.0,
// and the last five of the loop prove that it stays there.
TEST_F(PuppetSendOut, TheChargeRunsOutAtItsSpeedAndStopsAtTheLongestStringWithTheBarFull) {
    puppet_->sendOutWait_ = 0.05f;
    puppet_->indicatorMoveSpeed_ = 10.0f;
    puppet_->maxDistFromPlayer_ = 3.0f;
    Visuals()->SetActive(false, true);
    const float dt = 0.02f;
    hl::PressMouseButton(kLight);
    Frame(dt);
    Frame(dt); // 0.02 s held
    Frame(dt); // 0.04 s
    EXPECT_FALSE(puppet_->sendOutCharged_);
    EXPECT_FALSE(Visuals()->isActive);
    for (int k = 1; k <= 20; ++k) {
        Frame(dt);
        const float expected = std::min(0.2f * static_cast<float>(k), 3.0f);
        ASSERT_NEAR(puppet_->indicatorDistance_, expected, 1e-4f) << k;
        // The string grows with the marker in the same pass, so a release at any moment finds a
        // length that fits what the marker shows.
        EXPECT_FLOAT_EQ(puppet_->tetherLength_, puppet_->indicatorDistance_) << k;
        EXPECT_NEAR(Bar()->value_, expected / 3.0f, 1e-5f) << k;
        // The sprite's cut-off runs against the bar's value: at a distance of 0.6 the bar holds
        // 0.2 and the cut-off is 0.8. A full bar cuts off nothing.
        EXPECT_NEAR(BarSprite()->cutoffX, 1.0f - expected / 3.0f, 1e-5f) << k;
        EXPECT_TRUE(puppet_->sendOutCharged_) << k;
        EXPECT_TRUE(Visuals()->isActive) << k;
    }
    EXPECT_FLOAT_EQ(puppet_->indicatorDistance_, 3.0f);
    EXPECT_FLOAT_EQ(Bar()->value_, 1.0f);
    EXPECT_FLOAT_EQ(BarSprite()->cutoffX, 0.0f);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kCharge));
    EXPECT_EQ(puppet_->previousClipName_, PuppetClip::kIdleDefense) << "the clip the charge replaced";
    EXPECT_FALSE(puppet_->isDeployed_) << "the charge keeps the puppet ridden";
}

TEST_F(PuppetSendOut, AFrameThatForbidsTheSendOutDoesNotAdvanceTheCharge) {
    puppet_->sendOutWait_ = 0.05f;
    puppet_->indicatorMoveSpeed_ = 10.0f;
    const float dt = 0.02f;
    hl::PressMouseButton(kLight);
    for (int i = 0; i < 5; ++i) {
        Frame(dt);
    }
    ASSERT_TRUE(puppet_->sendOutCharged_);
    const float distance = puppet_->indicatorDistance_;
    const float held = puppet_->attackHoldTimer_;
    puppet_->sendOutAllowed_ = false; // a contact with a zone that forbids it, until the next fixed step
    // The charge reads the flag in this pass before the fixed step raises it again, so one
    // clearing blocks exactly one pass. A zone has to clear it anew for each pass it wants to
    // block.
    Frame(dt);
    EXPECT_FLOAT_EQ(puppet_->indicatorDistance_, distance);
    EXPECT_FLOAT_EQ(puppet_->attackHoldTimer_, held);
    EXPECT_TRUE(puppet_->sendOutAllowed_) << "the fixed step allows it again";
    Frame(dt);
    EXPECT_NEAR(puppet_->indicatorDistance_, distance + 0.2f, 1e-4f);
}

TEST_F(PuppetSendOut, AChargeShortOfTheMinimumGivesTheMountedAttackKeepsItsStringAndResetsTheMarker) {
    for (const bool toFull : {false, true}) {
        SCOPED_TRACE(toFull ? "the bar resets full" : "the bar resets empty");
        // The hitbox is switched off at the start of each row, otherwise the second row would pass
        // on the hitbox the first one left active.
        puppet_->DisableHitbox(PlayerPuppet::kMountedAttack);
        puppetObject_->transform_.SetPosition({1.0f, 2.0f, 3.0f});
        Bar()->resetToFull_ = toFull;
        Bar()->value_ = 0.4f;
        // The state of a charge is set by hand and ReleaseSendOut is called directly, with no pass
        // in between. That way the values checked below come from the release alone.
        puppet_->attackHeld_ = true;
        puppet_->sendOutCharged_ = true;
        puppet_->dashAttackPending_ = true;
        puppet_->indicatorDistance_ = 1.0f;
        puppet_->tetherLength_ = 1.0f; // the minimum is 2.5
        // The marker is given an offset, a timed force and a speed, so that each part of its reset
        // has something to undo.
        Visuals()->transform_.SetLocalPosition(4.0f, -1.0f, 6.0f);
        indicatorBody_->AddTimedForce(0, {1.0f, 0.0f, 0.0f}, 1.0f);
        indicatorBody_->SetVelocity({3.0f, 0.0f, 0.0f});
        const int slams = Plays("puppet4");
        const int grunts = Plays("player13");
        DebugLog::History = {};

        puppet_->ReleaseSendOut();

        EXPECT_FALSE(puppet_->sendOutCharged_);
        EXPECT_FALSE(puppet_->isDashing_);
        EXPECT_FALSE(puppet_->dashAttackPending_);
        EXPECT_FALSE(puppet_->isDeployed_);
        EXPECT_FLOAT_EQ(puppet_->tetherLength_, 1.0f) << "the short string stays";
        EXPECT_TRUE(puppet_->hitboxActive_[PlayerPuppet::kMountedAttack]);
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kMountedAttack));
        EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Mounted Attack"));
        EXPECT_EQ(Plays("puppet4") - slams, 1);
        EXPECT_EQ(Plays("player13") - grunts, 0) << "no player sound on this path";
        // The slam is armed with its full time and marked as not yet done; it does not happen
        // inside the release itself.
        EXPECT_FLOAT_EQ(puppet_->mountedSlamTimer_, puppet_->mountedSlamTime_);
        EXPECT_FALSE(puppet_->mountedSlamDone_);

        GameObject *indicator = ObjectRegistry::FindByName("PuppetIndicator");
        // The marker takes x and z from the puppet at (1, 2, 3) but keeps its own height of 0.5.
        // Copying the whole position would lift it to the height of the seat.
        EXPECT_EQ(indicator->transform_.GetPosition(), Vector3D(1.0f, 0.5f, 3.0f)) << "at the marker's own height";
        EXPECT_TRUE(indicatorBody_->forceSet_.forceLists[0].empty());
        EXPECT_EQ(indicatorBody_->vel_, Vector3D(0.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(puppet_->indicatorDistance_, 0.0f);
        EXPECT_EQ(Visuals()->transform_.localPosition_, Vector3D(0.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(Bar()->value_, toFull ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(BarSprite()->cutoffX, toFull ? 0.0f : 1.0f);
    }
}

// The same string of 1, below the minimum of 2.5, now with the puppet on its own. Being deployed
// is what turns the mounted attack into the first light attack, and here the player swings along
// with his own clip and sound.
TEST_F(PuppetSendOut, AShortChargeReleasedWhileDeployedSwingsLightAttackOne) {
    DeployAt({0.0f, 1.0f, 4.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->attackHeld_ = true;
    puppet_->sendOutCharged_ = true;
    puppet_->tetherLength_ = 1.0f;
    const int swipes = Plays("puppet0");
    const int playerSwipes = Plays("player7");
    DebugLog::History = {};
    puppet_->ReleaseSendOut();
    EXPECT_TRUE(puppet_->hitboxActive_[0]);
    EXPECT_FALSE(puppet_->hitboxActive_[PlayerPuppet::kMountedAttack]);
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Light Attack 1"));
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kLightAttack1));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kLightAttack1));
    EXPECT_EQ(Plays("puppet0") - swipes, 1);
    EXPECT_EQ(Plays("player7") - playerSwipes, 1);
    EXPECT_FALSE(puppet_->isDashing_);
    EXPECT_FALSE(puppet_->dashAttackPending_);
}

TEST_F(PuppetSendOut, TheLaunchPushesThePuppetOutAtTheDashSpeedAndLeavesThePlayerStandingBraked) {
    // The player at (0, 0.5, -0.25) faces +z; the string aims 6 in front of him.
    puppetObject_->transform_.SetPosition({2.0f, 1.0f, 0.0f});
    // The mass differs from 1 and the time scale below is a half, so a launch that left either out
    // of its force would miss the expected push.
    puppetBody_->mass_ = 2.0f;
    puppet_->dashSpeed_ = 30.0f;
    // The list is emptied first, so the single entry counted after the release is the launch's own
    // push.
    puppetBody_->forceSet_.forceLists[0].clear();
    TimeScale = 0.5f;
    GameObject *charge = Make("Charge");
    Made().push_back(charge->uid_);
    ParticleSystem *system = charge->AddComponent<ParticleSystem>();
    puppet_->chargingEffects_ = {characters::RefTo<ParticleSystem>(system)};
    puppet_->attackHeld_ = true;
    puppet_->sendOutCharged_ = true;
    // The string is longer than the longest allowed, 6, which is set in the next line. The release
    // must shorten it before it aims, or the dash would head for a point 7 in front of the player.
    puppet_->tetherLength_ = 7.0f;
    puppet_->maxDistFromPlayer_ = 6.0f;
    // A hit left over from an earlier dash. The launch has to forget it, or the new dash could not
    // hit that same object.
    puppet_->dashHitUids_ = {99};
    playerBody_->isEnabled = true;
    playerBody_->vel_ = Vector3D(1.0f, 0.0f, 2.0f);
    // The player's position is read before the release, because the release moves him and the aim
    // is measured from where he was.
    const Vector3D pp = player_->transform_.GetPosition();
    const int dashes = Plays("puppet7");

    puppet_->ReleaseSendOut();

    EXPECT_FLOAT_EQ(puppet_->tetherLength_, 6.0f) << "at most the longest string";
    const Vector3D aim(pp.x, 0.0f, pp.z + 6.0f);
    // The direction runs from the puppet to the aimed point and not along the player's facing.
    // With the puppet at x = 2 and the aim at (0, 0, 5.75) it is (-2, 0, 5.75), which scales to
    // about (-0.33, 0, 0.94).
    Vector3D d(aim.x - 2.0f, 0.0f, aim.z - 0.0f);
    d = d * (1.0f / std::sqrt(d.x * d.x + d.z * d.z));
    const std::vector<TimedForce> &list = puppetBody_->forceSet_.forceLists[0];
    ASSERT_EQ(list.size(), 1u);
    // Force is mass times speed over the time it acts. At half speed a fixed step covers half its
    // length, so the push is 30 * 2 / (0.5 * step); acting for that time on a mass of 2 it gives a
    // speed of 30.
    const float push = 30.0f * 2.0f / (0.5f * FixedTimeStep);
    EXPECT_NEAR(list[0].force.x, d.x * push, 1e-1f);
    EXPECT_FLOAT_EQ(list[0].force.y, 0.0f);
    EXPECT_NEAR(list[0].force.z, d.z * push, 1e-1f);
    // The push is a hair shorter than one fixed step, so it does not reach into a second step and
    // add its speed twice.
    EXPECT_FLOAT_EQ(list[0].duration, FixedTimeStep - 1e-5f);
    EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, 30.0f);
    EXPECT_TRUE(puppet_->isDashing_);
    EXPECT_EQ(puppetObject_->tag_.name, "PuppetDashing");
    EXPECT_TRUE(puppet_->dashKnockback_);
    EXPECT_TRUE(puppet_->dashHitUids_.empty());
    EXPECT_TRUE(puppet_->isDeployed_);
    EXPECT_TRUE(puppet_->dashAttackPending_);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kChargeToDash));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kLaunchPuppet));
    EXPECT_EQ(Plays("puppet7") - dashes, 1);
    EXPECT_TRUE(system->playing) << "the charging effect plays";
    GameObject *effect = ObjectRegistry::FindByName("DashFx");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform_.GetParent(), &puppetObject_->transform_);
    EXPECT_EQ(effect->transform_.localPosition_, Vector3D(0.0f, 0.0f, 0.0f));

    // The player is set down at the x and z the puppet launched from, (2, 0), and keeps his own
    // height. His speed of before is gone, so he does not slide after the puppet.
    const Vector3D standing = player_->transform_.GetPosition();
    EXPECT_FLOAT_EQ(standing.x, 2.0f);
    EXPECT_FLOAT_EQ(standing.y, pp.y);
    EXPECT_FLOAT_EQ(standing.z, 0.0f);
    EXPECT_EQ(playerBody_->vel_, Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(playerBody_->braked_);
    EXPECT_FLOAT_EQ(puppet_->indicatorDistance_, 0.0f) << "the marker went home";
}

TEST_F(PuppetSendOut, AFullChargeReleasedDashesThePuppetOutToItsStringThroughTheLoop) {
    // At speed 30 the marker gains 0.5 a pass and needs 12 passes for the string of 6. Together
    // with the press and the short wait this fits well into the 30 passes of the loop.
    puppet_->sendOutWait_ = 0.05f;
    puppet_->indicatorMoveSpeed_ = 30.0f;
    puppet_->maxDistFromPlayer_ = 6.0f;
    hl::PressMouseButton(kLight);
    for (int i = 0; i < 30; ++i) {
        Frame(kStep);
    }
    ASSERT_FLOAT_EQ(puppet_->indicatorDistance_, 6.0f);
    const int dashes = Plays("puppet7");
    hl::ReleaseMouseButton(kLight);
    Frame(kStep);
    EXPECT_EQ(Plays("puppet7") - dashes, 1);
    EXPECT_TRUE(puppet_->isDeployed_);
    int passes = 0;
    // The cap of 120 passes, two seconds, keeps a dash that never arrives from hanging the run;
    // the check after the loop then fails.
    while (puppet_->isDashing_ && passes < 120) {
        Frame(kStep);
        ++passes;
    }
    EXPECT_FALSE(puppet_->isDashing_) << "the dash arrived";
    // The distance is exactly the string's length, although a dash at speed would rarely stop a
    // pass right on it: the arrival sets the puppet to the end of the string.
    EXPECT_FLOAT_EQ(puppet_->distToPlayer_, 6.0f);
    EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
    EXPECT_FALSE(puppet_->hitboxActive_[7]) << "the button was up at the end: no dash attack";
}

// --- Call-back -----------------------------------------------------------------------------------------------

TEST_F(PuppetSendOut, TheCallBackReleaseFiresTheExplosionAndTheWarpBringsThePuppetHome) {
    DeployAt({0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 0.0f});
    ScreenFlashEffect *flash = AddScreenFlash();
    puppet_->callbackExplosionTime_ = 2.0f;
    // The gauge runs to 100, so 40 becomes a ratio of 0.4. The blast keeps that ratio and empties
    // the gauge in the same pass.
    puppet_->comboGauge_ = 40.0f;
    // An entry from an earlier blast, which the new one has to clear before it can hit that target
    // again.
    puppet_->callbackHitList_.push_back(PuppetHitEntry{5, 1.0f});
    const int blasts = Plays("puppet11");
    hl::PressKey(kCallback);
    Frame(kStep);
    EXPECT_TRUE(puppet_->callbackHeld_);
    Frame(kStep); // held: nothing
    EXPECT_FALSE(puppet_->calledBack_);
    // Place and distance are read before the release, since the pass of the release already starts
    // the warp. The blast must go off where the puppet was, with a ratio of about 6 / 12 = 0.5.
    const Vector3D q = puppetObject_->transform_.GetPosition();
    const float distance = puppet_->distToPlayer_;
    hl::ReleaseKey(kCallback);
    Frame(kStep);

    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Callback Explosion"));
    EXPECT_TRUE(puppet_->callbackExplosion_.Get()->isActive);
    EXPECT_NEAR(puppet_->callbackExplosionPos_.x, q.x, 1e-4f);
    EXPECT_NEAR(puppet_->callbackExplosionPos_.z, q.z, 1e-4f);
    EXPECT_NEAR(puppet_->callbackExplosionRatio_, distance / 12.0f, 1e-5f);
    EXPECT_FLOAT_EQ(puppet_->gaugeRatio_, 0.4f);
    EXPECT_FLOAT_EQ(puppet_->comboGauge_, 0.0f);
    EXPECT_TRUE(puppet_->callbackHitList_.empty());
    EXPECT_EQ(Plays("puppet11") - blasts, 1);
    EXPECT_TRUE(flash->active_);
    EXPECT_EQ(flash->colourIndex_, 3);
    EXPECT_TRUE(puppet_->calledBack_);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kWarpAway));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kCallbackPuppet));
    EXPECT_TRUE(character_->callingBack_);
    EXPECT_TRUE(puppet_->callbackHeld_) << "kept once set";

    int passes = 0;
    // The warp is given up to 300 passes, five seconds, so a puppet that never comes home fails
    // the checks below and does not loop for ever.
    while (puppet_->calledBack_ && passes < 300) {
        Frame(kStep);
        ++passes;
    }
    EXPECT_FALSE(puppet_->calledBack_) << "warped back";
    EXPECT_FALSE(puppet_->isDeployed_) << "ridden again";
}

TEST_F(PuppetSendOut, TheCallBackReleaseDoesNothingWhileRiddenOrAlreadyCalledBack) {
    struct Case {
        const char *label;
        bool deployed;
        bool calledBack;
    };
    for (const Case &c : {Case{"ridden", false, false}, Case{"already called back", true, true}}) {
        SCOPED_TRACE(c.label);
        if (c.deployed) {
            DeployAt({0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 0.0f});
        } else {
            puppet_->MountPlayer(false);
        }
        puppet_->comboGauge_ = 30.0f;
        hl::PressKey(kCallback);
        Frame(kStep);
        // The flag is set after the pass of the press, so the release is the first input that
        // meets it. The clips are stopped and the log emptied next, which leaves nothing that
        // could pass for a new blast or warp.
        puppet_->calledBack_ = c.calledBack;
        puppetAnimator_->StopAll();
        DebugLog::History = {};
        const int blasts = Plays("puppet11");
        hl::ReleaseKey(kCallback);
        Frame(kStep);
        EXPECT_FALSE(Logged("[SYSTEM_DEBUG] Callback Explosion"));
        EXPECT_EQ(Plays("puppet11") - blasts, 0);
        EXPECT_FLOAT_EQ(puppet_->comboGauge_, 30.0f);
        EXPECT_FALSE(puppet_->callbackExplosion_.Get()->isActive);
        EXPECT_FALSE(puppetAnimator_->IsPlaying(PuppetClip::kWarpAway));
        puppet_->calledBack_ = false;
    }
}

// A living puppet answers to the release of this button and not to the hold, however long it
// lasts. Holding has an effect on a dead puppet, which it reels in. Each of the 60 passes is
// checked, so a short flicker of either state would show.
TEST_F(PuppetSendOut, HoldingCallBackWhileThePuppetLivesDoesNothing) {
    DeployAt({0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->comboGauge_ = 30.0f;
    const float tether = puppet_->tetherLength_;
    hl::PressKey(kCallback);
    for (int i = 0; i < 60; ++i) {
        Frame(kStep);
        ASSERT_FALSE(puppet_->calledBack_) << i;
        ASSERT_FALSE(puppet_->isPullingBack_) << i;
    }
    EXPECT_FALSE(Logged("[SYSTEM_DEBUG] Callback Explosion"));
    EXPECT_FALSE(puppet_->callbackExplosion_.Get()->isActive);
    EXPECT_FLOAT_EQ(puppet_->comboGauge_, 30.0f);
    EXPECT_FLOAT_EQ(puppet_->tetherLength_, tether);
    EXPECT_TRUE(puppet_->isDeployed_);
}

// --- Pull of the player --------------------------------------------------------------------------------------

TEST_F(PuppetSendOut, APullBelowTheGaugeThresholdFliesThePlayerOntoThePuppetWithoutSlowMotion) {
    DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->pullPlayerSpeed_ = 20.0f;
    puppet_->pullPlayerExplosionRequiredGauge_ = 0.5f;
    // A gauge of 20 is a ratio of 0.2, below the required 0.5. The slow-motion distance that
    // follows is far beyond the 8 between the two, so the gauge is the one thing that can hold the
    // slow motion back.
    puppet_->comboGauge_ = 20.0f;
    puppet_->distToStartPullSlowMo_ = 100.0f;
    const int whooshes = Plays("player16");
    hl::PressKey(kPull);
    Frame(kStep);
    const std::string printed = Printed();
    hl::ReleaseKey(kPull);

    ASSERT_TRUE(puppet_->pullingPlayer_);
    // The same press prints the collision pass count, named as what it is.
    const std::string count = "Collision passes this frame: ";
    bool countLine = false;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // A line counts if it begins with the text and goes on with at least one digit and nothing
        // else. A count of 12 passes; an empty count or one followed by a word does not.
        countLine = countLine || (line.rfind(count, 0) == 0 && line.size() > count.size() &&
                                  std::all_of(line.begin() + static_cast<std::ptrdiff_t>(count.size()), line.end(),
                                              [](char c) { return c >= '0' && c <= '9'; }));
    }
    EXPECT_TRUE(countLine) << printed;
    // The ratio is taken from the distance at the start of the pull, 8 / 12, and not from where
    // the flight ends.
    EXPECT_NEAR(puppet_->pullPlayerExplosionRatio_, 8.0f / 12.0f, 1e-4f);
    EXPECT_TRUE(character_->inputLocked_);
    EXPECT_TRUE(character_->pulledByPuppet_);
    EXPECT_EQ(player_->tag_.name, "PulledPlayer");
    EXPECT_FLOAT_EQ(playerBody_->maxXZ_speed, 20.0f);
    EXPECT_FALSE(playerBody_->gravity_);
    // The force is taken out of the list as well as the flag being cleared, or the player would
    // sink during the flight.
    EXPECT_TRUE(playerBody_->forceSet_.forceLists[RigidBody::kGravityList].empty());
    EXPECT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.0f);
    EXPECT_EQ(Plays("player16") - whooshes, 1);
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kPullForward));

    const float startZ = player_->transform_.GetPosition().z;
    Frame(kStep);
    EXPECT_GT(player_->transform_.GetPosition().z, startZ) << "the player flies towards the puppet";
    const float lowest = FlyUntilThePullEnds();
    ExpectPlayerWalksAgain("arrived");
    EXPECT_FLOAT_EQ(lowest, 1.0f) << "no slow motion below the threshold";
    EXPECT_FALSE(puppet_->pullSlowMoStarted_);
    EXPECT_FALSE(puppet_->inHi5Pose_);
    EXPECT_FALSE(puppet_->isDeployed_) << "the player rides the puppet";
    EXPECT_TRUE(character_->riding_);
}

TEST_F(PuppetSendOut, AFullGaugeSlowsThePullOnceNearThePuppetAndEndsInTheHiFivePoseAndTheExplosion) {
    DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->pullPlayerSpeed_ = 20.0f;
    puppet_->pullPlayerExplosionRequiredGauge_ = 0.5f;
    // A ratio of 0.6 against the required 0.5, so this pull earns the slow motion, the pose and
    // the explosion.
    puppet_->comboGauge_ = 60.0f;
    puppet_->distToStartPullSlowMo_ = 3.0f;
    puppet_->pullSlowMoTime_ = 0.5f;
    puppet_->pullSlowMoSpeed_ = 0.3f;
    puppet_->pullSlowMoLerpInSpeed_ = 4.0f;
    puppet_->pullSlowMoLerpOutSpeed_ = 2.0f;
    puppet_->hi5poseTime_ = 0.225f;
    puppet_->pullPlayerExplosionTime_ = 5.0f;
    const int touches = Plays("puppet14");
    hl::PressKey(kPull);
    Frame(kStep);
    hl::ReleaseKey(kPull);
    ASSERT_TRUE(puppet_->pullingPlayer_);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kPullForwardStart));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kIdleToPullForward));

    float startedAt = -1.0f;
    for (int i = 0; i < 600 && puppet_->pullingPlayer_; ++i) {
        // The flag is read before the pass, so the distance is taken in the very pass that starts
        // the slow motion.
        const bool before = puppet_->pullSlowMoStarted_;
        Frame(kStep);
        if (!before && puppet_->pullSlowMoStarted_) {
            startedAt = puppet_->distToPlayer_;
            EXPECT_TRUE(puppet_->slowMoRampIn_ || puppet_->slowMoHold_);
            EXPECT_FLOAT_EQ(puppet_->slowMoSpeed_, 0.3f);
            EXPECT_FLOAT_EQ(puppet_->slowMoTime_, 0.5f);
        }
    }
    ASSERT_FALSE(puppet_->pullingPlayer_);
    EXPECT_GT(startedAt, 0.0f) << "the lead-in started";
    EXPECT_LE(startedAt, 3.0f);
    // At speed 20 the player covers 20 / 60, about 0.33, in a pass. The first pass within 3 must
    // therefore find him between about 2.67 and 3; anything nearer means the start came late.
    EXPECT_GT(startedAt, 3.0f - 20.0f * kStep - 1e-3f) << "on the first frame within reach";
    EXPECT_EQ(Plays("puppet14") - touches, 1) << "once per pull";

    ExpectPlayerWalksAgain("arrived");
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Pulling Player Explosion"));
    EXPECT_TRUE(puppet_->inHi5Pose_);
    EXPECT_FLOAT_EQ(TimeScale, 0.02f);
    EXPECT_FLOAT_EQ(puppet_->hi5PoseTimer_, 0.225f);
    EXPECT_FLOAT_EQ(puppet_->gaugeRatio_, 0.6f);
    EXPECT_FLOAT_EQ(puppet_->comboGauge_, 0.0f);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kPullForwardEnd));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kPullForwardToIdle));
    EXPECT_FALSE(puppet_->isDeployed_);
    // The explosion waits for the end of the pose. At this point the pull is over and the gauge
    // spent, but nothing has gone off yet.
    EXPECT_FALSE(puppet_->pullPlayerExplosion_.Get()->isActive);

    // The pose lasts its time in real seconds, whatever the time scale.
    int posed = 0;
    // With 0.05 s a pass, four passes make 0.2 s and the fifth goes past 0.225 s. Counted in
    // scaled time a pass would be worth 0.001 s, and the pose would outlast the limit of 100
    // passes.
    while (puppet_->inHi5Pose_ && posed < 100) {
        Frame(0.05f);
        ++posed;
        if (puppet_->inHi5Pose_) {
            EXPECT_FLOAT_EQ(TimeScale, 0.02f) << posed;
        }
    }
    EXPECT_EQ(posed, 5) << "0.225 s: over in the fifth pass of 0.05 s";
    EXPECT_FLOAT_EQ(TimeScale, 1.0f);
    EXPECT_TRUE(puppet_->pullPlayerExplosion_.Get()->isActive);
}

// Adds a wall at z = 4, halfway between a player at 0 and a puppet at 8, so a pull along z cannot
// reach its goal.
class PuppetPullIntoAWall : public PuppetSendOut {
protected:
    void SetUp() override {
        PuppetSendOut::SetUp();
        // The pair names the tag the player bears during a pull, not his usual one. If the pull
        // used another tag, he would fly through the wall.
        SetMatrix({{"PulledPlayer", {"Wall"}}});
        GameObject *wall = Make("Wall", {0.0f, 1.5f, 4.0f});
        wall->SetTag("Wall");
        wall->transform_.SetScale({6.0f, 6.0f, 0.5f});
        SceneManager::AddToScene(wall);
        // The fixture's Init has already run when the wall is made, so its collider is initialised
        // by hand.
        wall->AddComponent<AABBCollider3D>()->OnInit();
    }
};

// The row without gauge flies at full speed, and the one with 100 is in slow motion from a
// distance of 6, that is from about z = 2, before it meets the wall. Both have to end alike: on
// foot, no ride, no pose.
TEST_F(PuppetPullIntoAWall, AFlightStoppedFarFromThePuppetLeavesThePlayerThereWalking) {
    for (const float gauge : {0.0f, 100.0f}) {
        SCOPED_TRACE(gauge);
        DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
        puppet_->pullPlayerSpeed_ = 20.0f;
        puppet_->pullPlayerExplosionRequiredGauge_ = 0.5f;
        puppet_->comboGauge_ = gauge;
        puppet_->distToStartPullSlowMo_ = 6.0f; // a full gauge starts the slow motion before the wall
        puppet_->pullSlowMoSpeed_ = 0.3f;
        puppet_->pullSlowMoLerpInSpeed_ = 4.0f;
        puppet_->pullSlowMoTime_ = 5.0f;
        hl::PressKey(kPull);
        Frame(kStep);
        hl::ReleaseKey(kPull);
        ASSERT_TRUE(puppet_->pullingPlayer_);
        bool slowed = false;
        for (int i = 0; i < 600 && puppet_->pullingPlayer_; ++i) {
            Frame(kStep);
            slowed = slowed || TimeScale < 1.0f;
        }
        ExpectPlayerWalksAgain("stopped");
        EXPECT_EQ(slowed, gauge > 0.0f);
        // The slow motion was set to last five seconds, so normal speed here shows that the
        // stopped pull cut it short.
        EXPECT_FLOAT_EQ(TimeScale, 1.0f);
        EXPECT_TRUE(puppet_->slowMoRampOut_ || !slowed);
        EXPECT_LT(player_->transform_.GetPosition().z, 4.0f) << "stopped at the wall";
        EXPECT_GE(puppet_->distToPlayer_, 1.5f);
        EXPECT_TRUE(puppet_->isDeployed_) << "no ride";
        EXPECT_FALSE(character_->riding_);
        EXPECT_FALSE(puppet_->inHi5Pose_) << "no explosion that far out";
        puppet_->slowMoRampIn_ = puppet_->slowMoHold_ = puppet_->slowMoRampOut_ = false;
        TimeScale = 1.0f;
    }
}

TEST_F(PuppetSendOut, APullThatLosesTheFocusGivesThePlayerHisFrictionBack) {
    DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->pullPlayerSpeed_ = 20.0f;
    hl::PressKey(kPull);
    Frame(kStep);
    hl::ReleaseKey(kPull);
    Frame(kStep);
    ASSERT_TRUE(puppet_->pullingPlayer_);
    // Confirms that the pull really took the friction away. Without this the 0.7 checked below
    // could simply never have changed.
    ASSERT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.0f);
    // Two passes at speed 20 cover about 0.67 of the 8, so the focus goes while the player is
    // still far out of reach of the seat.
    hl::SetFocus(nullptr);
    Frame(kStep);
    ExpectPlayerWalksAgain("focus lost");
    EXPECT_TRUE(puppet_->isDeployed_) << "too far to mount";
}

TEST_F(PuppetSendOut, ThePuppetGoingDownDuringTheFlightDropsThePlayerWhereHeIs) {
    DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
    puppet_->pullPlayerSpeed_ = 20.0f;
    hl::PressKey(kPull);
    Frame(kStep);
    hl::ReleaseKey(kPull);
    for (int i = 0; i < 5; ++i) {
        Frame(kStep);
    }
    ASSERT_TRUE(puppet_->pullingPlayer_);
    puppet_->currHp_ = 5.0f;
    puppet_->TakeDamage(50.0f, nullptr);
    ASSERT_TRUE(puppet_->isDead_);
    // No pass runs between the fatal hit and this check: the player must be let go inside the
    // puppet's death itself, not in a later update.
    ExpectPlayerWalksAgain("the puppet went down");
    const float z = player_->transform_.GetPosition().z;
    Frame(kStep);
    // The first upward speed is taken one pass after the drop, and three more passes must lower
    // it. In the same four passes a flight still going on would cover about 1.33, well past the
    // 0.5 allowed above.
    const float rising = playerBody_->vel_.y;
    for (int i = 0; i < 3; ++i) {
        Frame(kStep);
    }
    EXPECT_LT(player_->transform_.GetPosition().z, z + 0.5f) << "the flight does not go on";
    EXPECT_LT(playerBody_->vel_.y, rising) << "gravity has him again";
    EXPECT_FALSE(character_->riding_);
    EXPECT_TRUE(puppet_->isDeployed_);
}

TEST_F(PuppetSendOut, APullNeedsADistanceAndNoDashPullOrCallBack) {
    struct Case {
        const char *label;
        // Each row spoils one condition of an otherwise valid pull. A plain function pointer is
        // enough because the lambdas capture nothing.
        void (*arrange)(PlayerPuppet &);
    };
    const Case cases[] = {
        {"no distance", [](PlayerPuppet &p) { p.distToPlayer_ = 0.0f; }},
        {"dashing", [](PlayerPuppet &p) { p.isDashing_ = true; }},
        {"called back", [](PlayerPuppet &p) { p.calledBack_ = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DeployAt({0.0f, 1.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
        // This has to follow DeployAt, which writes the distance of 8 and would undo the first
        // row. StartPullPlayer is then called with no pass in between, so it meets the state
        // exactly as arranged.
        c.arrange(*puppet_);
        const int whooshes = Plays("player16");
        puppet_->StartPullPlayer();
        EXPECT_FALSE(puppet_->pullingPlayer_);
        EXPECT_FALSE(character_->inputLocked_);
        EXPECT_EQ(player_->tag_.name, "Player");
        EXPECT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.7f);
        EXPECT_TRUE(playerBody_->gravity_);
        EXPECT_EQ(Plays("player16"), whooshes);
        // Both flags are cleared, so the next row is refused for its own reason and not for the
        // one before.
        puppet_->isDashing_ = false;
        puppet_->calledBack_ = false;
    }
}

// --- Reel-in of the dead puppet ------------------------------------------------------------------------------

TEST_F(PuppetSendOut, HoldingCallBackReelsTheDeadPuppetInAndLettingGoStopsIt) {
    struct Case {
        const char *label;
        float startVz; // towards the player is -z
        float expectedVz;
    };
    const Case cases[] = {
        {"at rest: gains the return speed", 0.0f, -2.0f},
        {"moving away: braked first", 5.0f, -2.0f},
        {"already coming: keeps its speed and gains", -1.0f, -3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DeployAt({0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 0.0f});
        puppet_->returnSpeed_ = 2.0f;
        puppetBody_->SetGravity(false);
        hl::PressKey(kCallback);
        Frame(kStep); // pressed, not yet held
        // The player's revive handling reels in while the button is held.
        puppet_->isDead_ = true;
        puppet_->isPullingBack_ = true;
        // Forces left from the placement are removed, so the speed after the next pass is made of
        // the row's starting speed and the reel-in alone.
        puppetBody_->forceSet_.forceLists[0].clear();
        puppetBody_->SetVelocity({0.0f, 0.0f, c.startVz});
        Frame(kStep); // held
        EXPECT_NEAR(puppetBody_->vel_.z, c.expectedVz, 1e-2f);
        EXPECT_NEAR(puppetBody_->vel_.x, 0.0f, 1e-4f);
        EXPECT_TRUE(puppet_->isPullingBack_);
        EXPECT_GT(puppet_->distToPlayer_, 0.0f);
        hl::ReleaseKey(kCallback);
        // Letting go takes two passes: the first ends the reel-in, and after the second the puppet
        // has come to rest.
        Frame(kStep);
        EXPECT_FALSE(puppet_->isPullingBack_) << "let go";
        Frame(kStep);
        EXPECT_NEAR(puppetBody_->vel_.z, 0.0f, 1e-3f) << "braked";
        // Alive again before the next row, whose DeployAt runs a pass that should not treat the
        // puppet as dead.
        puppet_->isDead_ = false;
    }
}

} // namespace
