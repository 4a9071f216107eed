// The puppet's body on a level built as scenes hold it: the one-step forces of the dash flight, the hover in
// front of the player and the ridden puppet's steering, as the real body lists them; the exact landing of a dash
// after the physics step; the steps that end early; the ground probe through the segment cast; mounting and
// dismounting the player.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the forces the puppet's fixed step queues on a real body. A test places the puppet and
// the player, sets state fields, calls OnFixedUpdate() directly and reads the force lists before a
// physics step can use them up. The expected values are impulse arithmetic: mass times the change
// of velocity, divided by the step e. The landing test runs a whole fixed step instead, because it
// is about the position afterwards, and the remaining tests look at the ground probe and at what
// mounting changes. Lists, flags and the pad setting carry over between cases, so each case resets
// what it depends on.
class PuppetMovement : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Start();
        // A positive timer ends the step early, as the knocked back case below shows, so it is set
        // negative to let the movement run.
        puppet_->knockBackTimer_ = -1.0f;
        // A mass other than 1, so a force that left out the mass would not match.
        puppetBody_->mass_ = 2.0f;
        puppet_->dashSpeed_ = 30.0f;
        // Whether a pad is connected decides if the stick or the keys steer. The setting is
        // global, so it is put back both here and at the end.
        Input::GamepadConnected = 0;
    }
    void TearDown() override {
        Input::GamepadConnected = 0;
        PuppetWorld::TearDown();
    }

    const std::vector<TimedForce> &List(int list) const { return puppetBody_->forceSet_.forceLists[list]; }
    void ClearLists() {
        for (int list = 0; list < 3; ++list) {
            puppetBody_->forceSet_.forceLists[list].clear();
        }
    }
    // Expects exactly one record, so leftovers from an earlier step fail as well. The duration
    // lies just under one fixed step, which lets the force act for a single step and be used up by
    // the end of it. A failed ASSERT leaves only this helper, and the test itself goes on.
    static void ExpectRecord(const std::vector<TimedForce> &list, const Vector3D &force, const std::string &label) {
        ASSERT_EQ(list.size(), 1u) << label;
        EXPECT_NEAR(list[0].force.x, force.x, 1e-2f) << label;
        EXPECT_NEAR(list[0].force.y, force.y, 1e-2f) << label;
        EXPECT_NEAR(list[0].force.z, force.z, 1e-2f) << label;
        EXPECT_FLOAT_EQ(list[0].duration, FixedTimeStep - 1e-5f) << label;
        EXPECT_FLOAT_EQ(list[0].elapsed, 0.0f) << label;
    }
    // The puppet out of the player's hands, at the position, moving at the velocity.
    void Deploy(const Vector3D &position, const Vector3D &velocity) {
        puppet_->DismountPlayer();
        puppetObject_->transform_.SetPosition(position);
        puppetBody_->vel_ = velocity;
        // Cleared last, so that nothing queued while dismounting is taken for a record of the
        // tested step.
        ClearLists();
    }
};

TEST_F(PuppetMovement, ADashStepCancelsTheVelocityAndPushesAtTheDashSpeed) {
    // The player at (0, 0.5, -0.25) faces +z; the aim point lies 10 in front of him.
    Deploy({0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 1.0f});
    puppet_->isDashing_ = true;
    // The puppet is only 0.25 from the player, far short of the 10, so the step is in mid-flight
    // and does not end the dash.
    puppet_->tetherLength_ = 10.0f;
    puppet_->OnFixedUpdate();
    const float e = TimeScale * FixedTimeStep;
    // With a step of 1/60 s the cancelling force is -2 x 2 x 60 = -240 along x and -120 along z.
    // The push is 30 x 2 x 60 = 3600 along z alone: the aim point lies half a unit lower, but the
    // height takes no part in the direction.
    ExpectRecord(List(2), Vector3D(-2.0f, 0.0f, -1.0f) * (2.0f / e), "list 2 cancels the velocity");
    ExpectRecord(List(0), Vector3D(0.0f, 0.0f, 1.0f) * (30.0f * 2.0f / e), "list 0 pushes along the aim");
    EXPECT_TRUE(List(1).empty());
    // The player is at z = -0.25 and the puppet at 0; the half unit between their heights is left
    // out.
    EXPECT_NEAR(puppet_->distToPlayer_, 0.25f, 1e-5f) << "the horizontal distance of the step";
    EXPECT_TRUE(puppet_->isDashing_);
}

TEST_F(PuppetMovement, ADashThatWouldOvershootLandsExactlyOnTheAimPoint) {
    Deploy({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 6.0f}); // a tenth of a unit per step, a twentieth left to go
    puppet_->isDashing_ = true;
    puppet_->tetherLength_ = 0.3f;
    puppet_->distToPlayer_ = 0.25f; // as the flight's previous step left it
    // The aim point is at z = -0.25 + 0.3 = 0.05, while the velocity of 6 would carry the puppet
    // to 0.1.
    const Vector3D aim = player_->transform_.GetPosition() + player_->transform_.GetForward() * 0.3f;
    // The whole fixed step is needed here, because the landing is settled after the physics has
    // moved the body; OnFixedUpdate() alone would leave the position as it was.
    GameStates::RunFixedStep();
    const Vector3D q = puppetObject_->transform_.GetPosition();
    EXPECT_NEAR(q.x, aim.x, 1e-3f);
    EXPECT_NEAR(q.z, aim.z, 1e-3f);
    // The distance now equals tetherLength_, the same equality that lets a frame update end the
    // dash.
    EXPECT_FLOAT_EQ(puppet_->distToPlayer_, 0.3f) << "the dash counts as arrived";
}

TEST_F(PuppetMovement, TheHoverFollowsThePlayerAndLeavesTheHeightToGravityBeyondOneUnit) {
    struct Case {
        const char *label;
        float puppetY;
        bool gravity;
    };
    // The follow point is at the player's height, 0.5 (the two share one scale).
    const Case cases[] = {
        {"0.9 above floats", 1.4f, false},
        {"1.5 above falls", 2.0f, true},
        {"1.5 below stays on the ground below", -1.0f, true},
    };
    for (const Case &c : cases) {
        Deploy({1.0f, c.puppetY, 2.0f}, {0.5f, 0.25f, -1.0f});
        // The distance kept in front of the player, which puts the follow point at (0, 0.5, 2.75).
        puppet_->distToPlayer_ = 3.0f;
        puppet_->OnFixedUpdate();
        const float e = TimeScale * FixedTimeStep;
        const float m = 2.0f;
        // G = player (0, 0.5, -0.25) + forward (0, 0, 1) x 3 - puppet.
        const Vector3D g(-1.0f, 0.5f - c.puppetY, 2.75f - 2.0f);
        EXPECT_EQ(puppetBody_->gravity_, c.gravity) << c.label;
        EXPECT_EQ(List(RigidBody::kGravityList).size(), c.gravity ? 1u : 0u) << c.label;
        // Once gravity has the height, the step neither cancels the vertical velocity nor pulls
        // towards the follow point's height, or it would work against the fall.
        const float vy = c.gravity ? 0.0f : 0.25f;
        const float gy = c.gravity ? 0.0f : g.y;
        // The first force stops the body and the second makes it cover the whole gap in one step.
        // That takes a velocity of g / e, hence a force of m x g / (e x e): for the gap of -1
        // along x, a mass of 2 and a step of 1/60 s this is -7200.
        ExpectRecord(List(1), Vector3D(-0.5f, -vy, 1.0f) * (m / e), std::string(c.label) + ": list 1");
        ExpectRecord(List(2), Vector3D(g.x, gy, g.z) * (m / (e * e)), std::string(c.label) + ": list 2");
    }
}

TEST_F(PuppetMovement, TheRiddenPuppetIsSteeredByKeysAndByThePadTheSameInEveryHeading) {
    puppet_->moveForce_ = 40.0f;
    struct Case {
        const char *label;
        bool pad;
        Vector2D stick;
        bool up, left;
        Vector3D expected; // the one-step push on list 0
    };
    // Unturned: forward (0, 0, 1), right (-1, 0, 0).
    const float d = 40.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"keys up", false, {}, true, false, {0.0f, 0.0f, 40.0f}},
        {"keys up and left", false, {}, true, true, {-d, 0.0f, d}},
        {"stick up-right", true, {32767.0f, 32767.0f}, false, false, {d, 0.0f, d}},
        {"stick down-right: full push", true, {32767.0f, -32767.0f}, false, false, {d, 0.0f, -d}},
        {"stick half right", true, {16383.5f, 0.0f}, false, false, {20.0f, 0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        puppet_->MountPlayer(false);
        puppetBody_->vel_ = Vector3D(0.0f, 0.0f, 0.0f);
        // Mounting queues a gravity record of its own, so the lists are emptied after it and not
        // before.
        ClearLists();
        Input::GamepadConnected = c.pad ? 1 : 0;
        // Filled anew for each row, because a normal step clears the input when it is done.
        puppet_->moveInput_ = PuppetInput{c.stick, c.up, c.left, false, false, false};
        puppet_->OnFixedUpdate();
        ExpectRecord(List(0), c.expected, c.label);
    }
}

TEST_F(PuppetMovement, AStickAtRestStandsTheRiddenPuppet) {
    puppet_->MountPlayer(false);
    ClearLists();
    Input::GamepadConnected = 1;
    // A moving body, so that there is something to brake.
    puppetBody_->vel_ = Vector3D(3.0f, 0.0f, 3.0f);
    puppet_->OnFixedUpdate();
    EXPECT_TRUE(List(0).empty()) << "no push";
    EXPECT_TRUE(puppetBody_->braked_) << "a brake";
}

// The flags are gathered between fixed steps. A step that returns before the movement must leave
// them alone, or a key pressed during a freeze or a dash would be lost; a step that uses them
// clears them.
TEST_F(PuppetMovement, TheStepsThatEndEarlyKeepTheInputFlagsForTheNextMovement) {
    struct Case {
        const char *label;
        void (*arrange)(PlayerPuppet &);
        bool cleared;
    };
    const Case cases[] = {
        {"a normal step clears them", [](PlayerPuppet &) {}, true},
        {"frozen", [](PlayerPuppet &) { TimeScale = 0.0f; }, false},
        {"dead", [](PlayerPuppet &p) { p.isDead_ = true; }, false},
        {"just revived", [](PlayerPuppet &p) { p.justRevived_ = true; }, false},
        {"dashing",
         [](PlayerPuppet &p) {
             p.isDashing_ = true;
             p.tetherLength_ = 8.0f;
         },
         false},
        {"knocked back", [](PlayerPuppet &p) { p.knockBackTimer_ = 0.5f; }, false},
    };
    for (const Case &c : cases) {
        // Undoes whatever the previous row arranged, including the global TimeScale that the
        // frozen row sets to 0, so each row differs from a normal step in its own condition alone.
        puppet_->MountPlayer(false);
        puppet_->isDead_ = false;
        puppet_->justRevived_ = false;
        puppet_->isDashing_ = false;
        puppet_->knockBackTimer_ = -1.0f;
        TimeScale = 1.0f;
        const PuppetInput input{Vector2D(), true, true, false, false, true};
        puppet_->moveInput_ = input;
        c.arrange(*puppet_);
        puppet_->OnFixedUpdate();
        if (c.cleared) {
            EXPECT_EQ(puppet_->moveInput_, PuppetInput{}) << c.label;
        } else {
            EXPECT_EQ(puppet_->moveInput_, input) << c.label;
        }
    }
    TimeScale = 1.0f;
}

TEST_F(PuppetMovement, TheGroundProbeSeesOnlyTheFloorLayersAndNotTheKillBox) {
    MakeCollider<AABBCollider3D>("Ground", "Floor", {0.0f, 0.5f, 0.0f});        // top at 1
    MakeCollider<AABBCollider3D>("Wall", "Wall", {0.0f, 2.0f, 0.0f});           // another layer
    MakeCollider<AABBCollider3D>("PuppetKillBox", "Floor", {0.0f, 3.0f, 0.0f}); // invisible to the probe
    // The floor's top is at 1 and the probe answers 0.2 above it. The other two boxes lie between
    // the start at 5 and the floor, so seeing either of them would give a higher value.
    EXPECT_NEAR(puppet_->ProbeGround({0.0f, 5.0f, 0.0f}), 1.2f, 1e-4f);
    puppetObject_->transform_.SetPosition(Vector3D(40.0f, 7.0f, 0.0f));
    // Without a hit the answer is a point 1000 below the start, not an error value, so callers get
    // a height in either case.
    EXPECT_NEAR(puppet_->ProbeGround({40.0f, 7.0f, 0.0f}), 7.0f - 1000.0f, 1e-3f) << "nothing below";

    // The marker follows the probe under the puppet.
    puppetObject_->transform_.SetPosition(Vector3D(0.0f, 5.0f, 0.0f));
    puppet_->OnLateUpdate();
    const Vector3D marker = puppet_->indicatorVisuals_.Get()->transform_.GetPosition();
    EXPECT_NEAR(marker.y, 1.2f, 1e-4f);
}

TEST_F(PuppetMovement, MountingSeatsThePlayerOnTheBoneAndDismountingLetsHimWalk) {
    GameObject *carrier = Make("Carrier", {2.0f, 0.0f, 0.0f});
    SceneManager::AddToScene(carrier);
    // A parent that is moved and scaled makes local and world values differ, so carrying local
    // numbers over to the seat would show as a jump or a wrong scale.
    carrier->transform_.SetScale(Vector3D(2.0f, 2.0f, 2.0f));
    carrier->transform_.AddChild(&player_->transform_);
    // Measured in world space once the carrier is attached, so it is the place that mounting has
    // to keep.
    const Vector3D before = player_->transform_.GetPosition();
    puppet_->DismountPlayer();

    puppet_->MountPlayer(false);
    EXPECT_EQ(player_->transform_.GetParent(), &seat_->transform_);
    const Vector3D after = player_->transform_.GetPosition();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_EQ(player_->transform_.localScale_, Vector3D(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(character_->riding_);
    // While he rides, the player's own collider and body are off and the puppet's body carries the
    // gravity; dismounting reverses all of it.
    EXPECT_FALSE(player_->GetComponent<CapsuleCollider>()->isEnabled);
    EXPECT_FALSE(playerBody_->isEnabled);
    EXPECT_FALSE(puppet_->isDeployed_);
    EXPECT_TRUE(puppetBody_->gravity_);
    EXPECT_EQ(List(RigidBody::kGravityList).size(), 1u);
    EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, 8.0f);

    puppet_->DismountPlayer();
    EXPECT_NE(player_->transform_.GetParent(), &seat_->transform_) << "off the seat";
    const Vector3D walking = player_->transform_.GetPosition();
    EXPECT_NEAR(walking.x, before.x, 1e-4f);
    EXPECT_NEAR(walking.z, before.z, 1e-4f);
    EXPECT_FALSE(character_->riding_);
    EXPECT_TRUE(player_->GetComponent<CapsuleCollider>()->isEnabled);
    EXPECT_TRUE(puppet_->isDeployed_);
    EXPECT_FALSE(puppetBody_->gravity_);
    EXPECT_TRUE(List(RigidBody::kGravityList).empty());
}

TEST_F(PuppetMovement, WithoutTheSeatBoneThePlayerStaysWhereHeIs) {
    GameObject *carrier = Make("Carrier", {2.0f, 0.0f, 0.0f});
    SceneManager::AddToScene(carrier);
    carrier->transform_.AddChild(&player_->transform_);
    GameObject::Destroy(seat_);
    // The object is destroyed, so the fixture must not keep a pointer to it.
    seat_ = nullptr;
    testing_support::CaptureOutput();
    puppet_->MountPlayer(false);
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "PlayerPuppet could not find spine_4_bone to seat the player on\n");
    EXPECT_EQ(player_->transform_.GetParent(), &carrier->transform_);
    // A missing bone costs only the seating: the parent stays the carrier, yet the player still
    // counts as riding.
    EXPECT_TRUE(character_->riding_);
}

} // namespace
