// The character base on real bodies and colliders: the forces of moving, jumping and knock-backs, the knock-back
// timer, re-grounding through the collision passes, turning towards a direction and taking damage.
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/ColliderWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds characters on live game objects, calls an operation and reads the result straight from
// the body's force lists, the transform, the hit points or the debug log. MakeCharacter adds the
// body, then an optional collider, then the character, and calls their OnInit in that order, since
// the character binds the body during its own OnInit. BodyOf and List go back through the owner to
// that same body. The slow-motion jump test runs fixed steps and the GroundContact tests run a
// collision pass; the others check the state an operation leaves directly. TimeScale, DeltaTime
// and the log are globals that the tests and the code under test share.
class GameCharacterTest : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        // The damage tests compare the whole SYSTEM_DEBUG list, so entries left by an earlier test
        // would break the equality.
        DebugLog::History = {};
    }

    // A character on an object of its own with a body (gravity as given) and, when asked, a unit box collider on the
    // tag; both initialised as a scene's set-up would.
    static GameCharacter *MakeCharacter(const std::string &name, const Vector3D &position, bool gravity = false,
                                        const char *boxTag = nullptr) {
        GameObject *object = Make(name, position);
        if (boxTag != nullptr) {
            Made().push_back(object->uid_);
            object->SetTag(boxTag);
        }
        RigidBody *body = object->AddComponent<RigidBody>();
        body->gravity_ = gravity;
        body->OnInit();
        if (boxTag != nullptr) {
            AABBCollider3D *box = object->AddComponent<AABBCollider3D>();
            box->OnInit();
            box->UpdateWorldShape();
        }
        GameCharacter *character = object->AddComponent<GameCharacter>();
        // OnInit sets grounded_ and copies maxHp_ into currHp_. Tests that need other values
        // therefore write them after this helper has returned.
        character->OnInit();
        return character;
    }
    static RigidBody *BodyOf(GameCharacter *character) { return character->owner_.Get()->GetComponent<RigidBody>(); }
    // Returns a reference into the body's own list, so the result shows later changes and must not
    // be kept once the body is destroyed. The tests use index 0 for moves and the push of a
    // knock-back, 1 for jumps and 5 for the brake of a knock-back.
    static const std::vector<TimedForce> &List(GameCharacter *character, int list) {
        return BodyOf(character)->forceSet_.forceLists[list];
    }
    // The duration is compared far more tightly than the force, because the records fall short of
    // a step by margins as small as 0.00001. An elapsed time of zero means that no physics step
    // has used the record yet.
    static void ExpectRecord(const TimedForce &record, const Vector3D &force, float duration, const char *label) {
        EXPECT_NEAR(record.force.x, force.x, 1e-4f) << label;
        EXPECT_NEAR(record.force.y, force.y, 1e-4f) << label;
        EXPECT_NEAR(record.force.z, force.z, 1e-4f) << label;
        EXPECT_FLOAT_EQ(record.duration, duration) << label;
        EXPECT_FLOAT_EQ(record.elapsed, 0.0f) << label;
    }
};

TEST_F(GameCharacterTest, InitBindsTheBodyGroundsAndFillsTheHitPoints) {
    GameObject *object = Make("Walker");
    RigidBody *body = object->AddComponent<RigidBody>();
    GameCharacter *character = object->AddComponent<GameCharacter>();
    character->maxHp_ = 12.0f;
    // The starting values differ from what OnInit must leave: 1 hit point against a maximum of 12,
    // and not grounded. An OnInit that skipped either field would fail here instead of passing by
    // luck.
    character->currHp_ = 1.0f;
    character->grounded_ = false;
    character->OnInit();
    EXPECT_EQ(character->rigidBody_.Get(), body);
    EXPECT_EQ(character->Body(), body);
    EXPECT_TRUE(character->grounded_);
    EXPECT_FLOAT_EQ(character->currHp_, 12.0f);
    EXPECT_EQ(character->animator_.Get(), nullptr) << "the base never binds the animator";
    GameObject::Destroy(object);
}

TEST_F(GameCharacterTest, TheRegistryGivesTheCharactersTheirRendererAndBodyByName) {
    struct Case {
        const char *typeName;
        std::vector<std::string> components;
    };
    // The vectors are compared in order, so the renderer and the body must already be on the
    // object before the character is added. The puppet gets neither of them, and code that creates
    // one by name has to supply its own body.
    const Case cases[] = {
        {"class GameCharacter", {"class VulkanRenderer", "class RigidBody", "class GameCharacter"}},
        {"class PlayerCharacter", {"class VulkanRenderer", "class RigidBody", "class PlayerCharacter"}},
        {"class PlayerPuppet", {"class PlayerPuppet"}},
    };
    for (const Case &c : cases) {
        GameObject *object = Make("Named");
        Component *added = ComponentRegistry::AddComponent(c.typeName, object);
        ASSERT_NE(dynamic_cast<GameCharacter *>(added), nullptr) << c.typeName;
        EXPECT_EQ(added->typeName_, c.typeName);
        std::vector<std::string> names;
        for (Component *component : object->components_) {
            names.push_back(component->typeName_);
        }
        EXPECT_EQ(names, c.components) << c.typeName;
        EXPECT_EQ(ComponentRegistry::GetComponent("class GameCharacter", object), added)
            << "a get by the base's name finds " << c.typeName;
        GameObject::Destroy(object);
    }
}

TEST_F(GameCharacterTest, MoveAddsOneStepOfForceAlongTheNormalisedDirectionToListZero) {
    // The expected force is the direction divided by its length, times the force: (3, 0, 4)
    // becomes (0.6, 0, 0.8), times 4 gives (2.4, 0, 3.2), and times -5 gives (-3, 0, -4). So -1
    // selects moveForce_, while -5 is used as it is.
    struct Case {
        const char *label;
        Vector3D direction;
        float force;
        Vector3D expected;
    };
    // moveForce_ is 4; the direction (3, 0, 4) has length 5.
    const Case cases[] = {
        {"-1 uses moveForce_", {3, 0, 4}, -1.0f, {2.4f, 0, 3.2f}},
        {"0 still adds a zero force", {3, 0, 4}, 0.0f, {0, 0, 0}},
        {"a negative force pushes against the direction", {3, 0, 4}, -5.0f, {-3.0f, 0, -4.0f}},
        {"a zero direction stays zero", {0, 0, 0}, 7.0f, {0, 0, 0}},
        {"the height counts in the length", {0, 2, 0}, 3.0f, {0, 3.0f, 0}},
    };
    TimeScale = 0.5f; // the move's duration is never scaled
    for (const Case &c : cases) {
        GameCharacter *character = MakeCharacter("Mover", {0, 0, 0});
        character->moveForce_ = 4.0f;
        // Move writes the normalised vector back into its argument, so each case passes a copy of
        // its constant direction. A zero vector must come back as zero, not as the result of a
        // division by its length.
        Vector3D direction = c.direction;
        character->Move(direction, c.force);
        ASSERT_EQ(List(character, GameCharacter::kMoveList).size(), 1u) << c.label;
        ExpectRecord(List(character, 0)[0], c.expected, FixedTimeStep - 0.00001f, c.label);
        EXPECT_TRUE(List(character, 1).empty()) << c.label;
        EXPECT_NEAR(direction.Length(), c.direction.LengthSquared() > 0 ? 1.0f : 0.0f, 1e-6f)
            << c.label << ": the caller's direction is normalised";
        DestroyBody(BodyOf(character));
    }
}

TEST_F(GameCharacterTest, WithoutABodyTheOperationsDoNothingButTheKnockBackTimer) {
    GameCharacter *character = MakeCharacter("Bodiless", {0, 0, 0});
    // KnockBack leaves a character without hit points alone, timer included, so it needs some here
    // for the timer to start.
    character->currHp_ = 5.0f;
    GameObject *object = character->owner_.Get();
    // The body goes after OnInit has bound it. Body() must then give null instead of a stale
    // pointer, because the calls below depend on that answer.
    ASSERT_TRUE(object->RemoveComponent<RigidBody>());
    EXPECT_EQ(character->Body(), nullptr);
    EXPECT_FALSE(character->Jump());
    EXPECT_TRUE(character->grounded_) << "a refused jump leaves the character grounded";
    Vector3D direction(1, 0, 0);
    character->Move(direction, 3.0f);
    character->KnockBack(direction, 3.0f, 0.75f);
    EXPECT_FLOAT_EQ(character->knockBackTimer_, 0.75f);
    DeltaTime = 1.0f;
    // The timer runs from 0.75 to -0.25 and so crosses the point where the velocity cap is
    // switched back on. With no body to cap, the update must still count down.
    character->OnUpdate();
    EXPECT_FLOAT_EQ(character->knockBackTimer_, -0.25f);
    // DestroyBody takes a body and this character has none left, so the object is destroyed
    // directly.
    GameObject::Destroy(object);
}

TEST_F(GameCharacterTest, TheSecondJumpOfAFrameIsRefusedAndOnlyOneJumpForceIsListed) {
    GameCharacter *character = MakeCharacter("Jumper", {0, 0, 0});
    character->jumpForce_ = 9.0f;
    EXPECT_TRUE(character->Jump());
    EXPECT_FALSE(character->grounded_);
    // The first jump cleared grounded_ and no collision pass has run since to set it again, so the
    // second call is refused and adds no record.
    EXPECT_FALSE(character->Jump());
    ASSERT_EQ(List(character, GameCharacter::kJumpList).size(), 1u);
    // A jump's duration is the scaled step less 0.001, whereas a move's is the unscaled step less
    // 0.00001. The two formulas are not interchangeable.
    ExpectRecord(List(character, 1)[0], {0, 9.0f, 0}, TimeScale * FixedTimeStep - 0.001f, "jump");
    EXPECT_TRUE(List(character, 0).empty());
    DestroyBody(BodyOf(character));
}

TEST_F(GameCharacterTest, ThePuppetJumpsAsTheBaseDoes) {
    GameObject *object = Make("Puppet");
    RigidBody *body = object->AddComponent<RigidBody>();
    body->gravity_ = false;
    body->OnInit();
    PlayerPuppet *puppet = object->AddComponent<PlayerPuppet>();
    puppet->GameCharacter::OnInit(); // the base's binding of the body; the puppet's own set-up needs a scene
    puppet->jumpForce_ = 4.0f;
    EXPECT_TRUE(puppet->Jump());
    EXPECT_FALSE(puppet->Jump());
    ASSERT_EQ(body->forceSet_.forceLists[GameCharacter::kJumpList].size(), 1u);
    EXPECT_EQ(body->forceSet_.forceLists[1][0].force, Vector3D(0, 4.0f, 0));
    GameObject::Destroy(object);
}

TEST_F(GameCharacterTest, AJumpInDeepSlowMotionPushesForOneStepInsteadOfForever) {
    TimeScale = 0.02f; // the hi-5 pose's time scale: the scaled step is shorter than the jump's margin
    GameCharacter *character = MakeCharacter("Slow", {0, 0, 0});
    character->jumpForce_ = 6000.0f;
    ASSERT_TRUE(character->Jump());
    ASSERT_EQ(List(character, 1).size(), 1u);
    // The scaled step less the 0.001 margin is below zero at this time scale, so Jump raises the
    // duration to zero. A record of zero duration is still applied in one step and then dropped,
    // as the steps below show.
    EXPECT_EQ(List(character, 1)[0].duration, 0.0f) << "a negative duration would never expire";

    RigidBody *body = BodyOf(character);
    // MakeCharacter switched gravity off, so the vertical speed comes from the jump alone. That
    // lets the second step check for exactly the same speed.
    GameStates::RunFixedStep();
    const float risen = body->vel_.y;
    EXPECT_NEAR(risen, 6000.0f * TimeScale * FixedTimeStep, 1e-3f) << "the jump lifted the body in its step";
    EXPECT_TRUE(List(character, 1).empty()) << "and is gone after it";
    GameStates::RunFixedStep();
    EXPECT_FLOAT_EQ(body->vel_.y, risen) << "no further push";
    DestroyBody(body);
}

TEST_F(GameCharacterTest, AKnockBackBrakesThenPushesWithTheCapsOffAndADeadCharacterIsLeftAlone) {
    GameCharacter *character = MakeCharacter("Target", {0, 0, 0});
    RigidBody *body = BodyOf(character);
    body->mass_ = 2.0f;
    body->vel_ = Vector3D(3.0f, 2.0f, -1.0f);
    body->capVelocity_ = true;
    character->currHp_ = 1.0f;
    Vector3D direction(0, 0, 2);
    character->KnockBack(direction, 10.0f, 0.5f);

    // The brake is sized with the scaled step, so force times step equals the momentum to cancel,
    // whatever the time scale.
    const float step = TimeScale * FixedTimeStep;
    ASSERT_EQ(List(character, 5).size(), 1u);
    // The brake is minus mass times velocity over the step: x is -(2 * 3) = -6 and z is -(2 * -1)
    // = +2, each divided by the step. The upward speed of 2 is left out, so a knock-back in
    // mid-air does not stop a rise or a fall.
    ExpectRecord(List(character, 5)[0], {-6.0f / step, 0, 2.0f / step}, step - 0.00001f,
                 "brake: horizontal momentum cancelled, vertical left");
    ASSERT_EQ(List(character, 0).size(), 1u);
    // The direction (0, 0, 2) is normalised to (0, 0, 1) before it is multiplied by 10. The record
    // has the form Move produces, with the unscaled duration in list 0.
    ExpectRecord(List(character, 0)[0], {0, 0, 10.0f}, FixedTimeStep - 0.00001f, "push");
    EXPECT_FALSE(body->capVelocity_);
    EXPECT_FLOAT_EQ(character->knockBackTimer_, 0.5f);

    GameCharacter *dead = MakeCharacter("Dead", {5, 0, 0});
    RigidBody *deadBody = BodyOf(dead);
    deadBody->capVelocity_ = true;
    deadBody->vel_ = Vector3D(1, 0, 0);
    dead->currHp_ = 0.0f;
    // A value other than the initial 0 and the requested 0.5 shows that the timer was not written
    // at all. Every force list is then checked, so neither the brake nor the push can slip
    // through.
    dead->knockBackTimer_ = -1.0f;
    dead->KnockBack(direction, 10.0f, 0.5f);
    for (int list = 0; list < ForceSet::kListCount; ++list) {
        EXPECT_TRUE(List(dead, list).empty()) << "list " << list;
    }
    EXPECT_TRUE(deadBody->capVelocity_);
    EXPECT_FLOAT_EQ(dead->knockBackTimer_, -1.0f);
    DestroyBody(body);
    DestroyBody(deadBody);
}

TEST_F(GameCharacterTest, TheFirstUpdateAndTheEndOfAKnockBackSwitchTheCapsOn) {
    GameCharacter *character = MakeCharacter("Capped", {0, 0, 0});
    RigidBody *body = BodyOf(character);
    body->capVelocity_ = false;
    DeltaTime = 0.1f;
    character->OnUpdate();
    EXPECT_TRUE(body->capVelocity_) << "the timer starts at 0, so the first update caps the body";
    // A timer below zero means idle. Zero does not, which is why a fresh character still gets its
    // cap on the first update, and why the next update, starting from -0.1, leaves the cap as it
    // finds it.
    EXPECT_FLOAT_EQ(character->knockBackTimer_, -0.1f);
    body->capVelocity_ = false;
    character->OnUpdate();
    EXPECT_FALSE(body->capVelocity_) << "an idle timer does nothing";

    character->currHp_ = 1.0f;
    Vector3D direction(1, 0, 0);
    character->KnockBack(direction, 1.0f, 0.1f);
    TimeScale = 0.5f;
    character->OnUpdate(); // 0.1 - 0.05
    EXPECT_FALSE(body->capVelocity_);
    EXPECT_NEAR(character->knockBackTimer_, 0.05f, 1e-6f);
    // This subtraction lands on exactly zero, so zero has to count as run out. A strict test for a
    // negative timer would leave the cap off for one more update.
    character->OnUpdate(); // 0.05 - 0.05: run out
    EXPECT_TRUE(body->capVelocity_);
    DestroyBody(body);
}

// --- Ground contact through the collision passes -----------------------------------------------------------------

class GroundContact : public GameCharacterTest {
protected:
    void SetUp() override {
        GameCharacterTest::SetUp();
        // Lets colliders tagged Player meet those tagged Floor, which is why the tests put the
        // Player tag on whichever object carries the falling box.
        SetMatrix({{"Player", {"Floor"}}});
        floor_ = MakeCollider<AABBCollider3D>("Floor", "Floor", {0, 0, 0});
        // The unit box becomes 10 by 1 by 10 around the origin, with its top at height 0.5 and its
        // bottom at -0.5. Its world shape has to be refreshed after the scaling.
        floor_->owner_.Get()->transform_.SetScale({10, 1, 10});
        floor_->UpdateWorldShape();
    }
    // Moves the object's body at the velocity per step for the coming passes.
    static void Drop(GameObject *object, const Vector3D &perStep) {
        Moveable *body = object->GetComponent<Moveable>();
        // Dividing by the step makes one fixed step cover exactly perStep. The tests call the
        // collision pass without a physics step before it, so both velocity fields are set by
        // hand.
        const Vector3D velocity = perStep / FixedTimeStep;
        body->vel_ = velocity;
        body->stepVel_ = velocity;
        object->GetComponent<Collider>()->UpdateWorldShape();
    }
    AABBCollider3D *floor_ = nullptr;
};

TEST_F(GroundContact, OnlyTheBottomFaceOfACharactersOwnColliderGroundsIt) {
    struct Case {
        const char *label;
        float height;
        float perStep;
        bool grounded;
    };
    // At height 1.5 the box's bottom is at 1.0, and a step of -1 takes it to 0, below the floor's
    // top at 0.5. At -1.75 its top is at -1.25, and a step of +1 takes it to -0.25, above the
    // floor's bottom at -0.5. At 0.5 the two overlap without movement, so no face was crossed.
    const Case cases[] = {
        {"its box falls onto the floor (bottom face)", 1.5f, -1.0f, true},
        {"its box rises into the floor from below (top face)", -1.75f, 1.0f, false},
        {"its box overlaps the floor from the start (no face)", 0.5f, 0.0f, false},
    };
    for (const Case &c : cases) {
        GameCharacter *character = MakeCharacter("Box", {0, c.height, 0}, false, "Player");
        // OnInit leaves the character grounded, so the flag is cleared first; otherwise a pass
        // that did nothing would look like a landing.
        character->grounded_ = false;
        Drop(character->owner_.Get(), {0, c.perStep, 0});
        CollisionManager::Update();
        EXPECT_EQ(character->grounded_, c.grounded) << c.label;
        GameObject::Destroy(character->owner_.Get(), true);
    }
}

TEST_F(GroundContact, AColliderOnAChildWithoutACharacterNeverGroundsIt) {
    GameCharacter *character = MakeCharacter("Body", {0, 1.5f, 0});
    GameObject *object = character->owner_.Get();
    Made().push_back(object->uid_);
    // The box and its moving body sit on the child, while the character sits on the parent. A
    // contact counts only if the collider's own object has a character, so an ordinary child
    // collider cannot ground its parent.
    GameObject *feet = MakeChild(object, "Feet");
    feet->SetTag("Player");
    RigidBody *feetBody = feet->AddComponent<RigidBody>();
    feetBody->gravity_ = false;
    feetBody->OnInit();
    AABBCollider3D *box = feet->AddComponent<AABBCollider3D>();
    box->OnInit();
    character->grounded_ = false;
    Drop(feet, {0, -1.0f, 0});
    CollisionManager::Update();
    EXPECT_FALSE(character->grounded_)
        << "the contact reached the character, but its collider's object is no character";
}

TEST_F(GroundContact, ARiderParentedUnderItsMountGroundsTheMount) {
    GameCharacter *mount = MakeCharacter("Mount", {0, 3.0f, 0});
    GameObject *mountObject = mount->owner_.Get();
    Made().push_back(mountObject->uid_);
    // Under a mount at height 3 the offset of -1.5 puts the rider at 1.5, the height from which a
    // fall of 1 reaches the floor. Unlike the bare child above, the rider has a character of its
    // own, so its contact also counts for the mount.
    GameObject *riderObject = MakeChild(mountObject, "Rider", {0, -1.5f, 0});
    riderObject->SetTag("Player");
    RigidBody *riderBody = riderObject->AddComponent<RigidBody>();
    riderBody->gravity_ = false;
    riderBody->OnInit();
    AABBCollider3D *box = riderObject->AddComponent<AABBCollider3D>();
    box->OnInit();
    GameCharacter *rider = riderObject->AddComponent<GameCharacter>();
    rider->OnInit();
    mount->grounded_ = false;
    rider->grounded_ = false;
    Drop(riderObject, {0, -1.0f, 0});
    CollisionManager::Update();
    EXPECT_TRUE(rider->grounded_);
    EXPECT_TRUE(mount->grounded_) << "the rider's bottom-face contact reached its ancestor";
}

// --- Facing ------------------------------------------------------------------------------------------------------

TEST_F(GameCharacterTest, FaceDirectionTurnsAShareOfTheWholeAngleInFrontAndBehind) {
    // The turn is the whole angle times rotateSpeed and the factor: 135 * 0.5 = 67.5, or 360 -
    // 67.5 = 292.5 to the left. The sine is the same for 45 and 135 degrees, so the cases behind
    // catch a turn worked out from the sine alone. Exactly behind has no nearer side, and the 90
    // expected at half speed fixes the turn to the right.
    struct Case {
        const char *label;
        float startYaw;
        Vector3D target;
        float rotateSpeed;
        float expectedYaw;
    };
    // Yaw 0 faces +Z; yaw 90 faces +X.
    const Case cases[] = {
        {"90 right at 1", 0, {1, 0, 0}, 1.0f, 90},
        {"90 left at 1", 0, {-1, 0, 0}, 1.0f, 270},
        {"90 right at 0.5", 0, {1, 0, 0}, 0.5f, 45},
        {"90 left at 0.5", 0, {-1, 0, 0}, 0.5f, 315},
        {"135 behind at 1 faces it", 0, {1, 0, -1}, 1.0f, 135},
        {"135 behind at 0.5 turns half the way", 0, {1, 0, -1}, 0.5f, 67.5f},
        {"135 behind on the left at 0.5", 0, {-1, 0, -1}, 0.5f, 292.5f},
        {"exactly behind at 1", 0, {0, 0, -1}, 1.0f, 180},
        {"exactly behind at 0.5", 0, {0, 0, -1}, 0.5f, 90},
        {"exactly behind from yaw 90", 90, {-1, 0, 0}, 1.0f, 270},
        {"rotateSpeed 0 behind", 0, {1, 0, -1}, 0.0f, 0},
        {"exactly ahead", 0, {0, 0, 5}, 1.0f, 0},
        {"a vertical direction", 0, {0, 3, 0}, 1.0f, 0},
        {"height is ignored", 0, {2, 7, 0}, 1.0f, 90},
    };
    for (const Case &c : cases) {
        GameCharacter *character = MakeCharacter("Turner", {0, 0, 0});
        character->rotateSpeed_ = c.rotateSpeed;
        Transform &transform = character->owner_.Get()->transform_;
        transform.SetRotation(0, c.startYaw, 0);
        Vector3D target = c.target;
        character->FaceDirection(target, 1.0f);
        const Vector3D rotation = transform.GetRotation();
        EXPECT_NEAR(rotation.y, c.expectedYaw, 1e-3f) << c.label;
        EXPECT_EQ(rotation.x, 0.0f) << c.label;
        EXPECT_EQ(rotation.z, 0.0f) << c.label;
        DestroyBody(BodyOf(character));
    }
}

TEST_F(GameCharacterTest, FaceDirectionMultipliesTheFactorAndDropsPitchAndRoll) {
    GameCharacter *character = MakeCharacter("Tilted", {0, 0, 0});
    character->rotateSpeed_ = 1.0f;
    Transform &transform = character->owner_.Get()->transform_;
    transform.SetRotation(10, 0, 0);
    Vector3D right(1, 0, 0);
    // The factor multiplies rotateSpeed_, so this call turns a quarter of the measured angle. From
    // a level start the same call would turn 22.5 degrees.
    character->FaceDirection(right, 0.25f);
    // The pitched forward is not flattened: the angle to +X reads asin(cos 10) = 80 degrees, a quarter of it is 20.
    EXPECT_NEAR(transform.GetRotation().y, 20.0f, 1e-3f);
    // Pitch is cleared at once, even though the yaw has covered just a quarter of its way.
    EXPECT_EQ(transform.GetRotation().x, 0.0f);
    DestroyBody(BodyOf(character));
}

TEST_F(GameCharacterTest, AYawReadBackAsOneEightyYOneEightyIsTheYawTheCharacterFaces) {
    struct Case {
        const char *label;
        float localYaw; // under an unrotated parent, read back through the rotation matrix
        Vector3D target;
        float expectedForwardX, expectedForwardZ;
    };
    // (180, 45, 180) and (0, 135, 0) are the same orientation. Turning from yaw 135 to +X is -45
    // degrees; added to the 45 read back it would give 0 and face +Z, while added to the true 135
    // it gives 90, which is +X.
    const Case cases[] = {
        {"yaw 180 reads (180, 0, 180), turning to +X", 180, {1, 0, 0}, 1, 0},
        {"yaw 135 reads (180, 45, 180), turning to +X", 135, {1, 0, 0}, 1, 0},
        {"yaw 135 reads (180, 45, 180), turning to -Z", 135, {0, 0, -1}, 0, -1},
    };
    for (const Case &c : cases) {
        GameObject *parent = Make("Seat");
        GameCharacter *character = MakeCharacter("Rider", {0, 0, 0});
        GameObject *object = character->owner_.Get();
        parent->transform_.AddChild(object);
        object->transform_.SetLocalRotation(0, c.localYaw, 0);
        const Vector3D read = object->transform_.GetRotation();
        // Checks the premise of the case: if the rotation read back as a plain yaw, the
        // expectations below would pass without testing the flipped form.
        ASSERT_NEAR(read.x, 180.0f, 1e-3f) << c.label;
        ASSERT_NEAR(read.z, 180.0f, 1e-3f) << c.label;
        character->rotateSpeed_ = 1.0f;
        Vector3D target = c.target;
        character->FaceDirection(target, 1.0f);
        // The facing is compared as a vector because one yaw can read back as two different sets
        // of angles.
        const Vector3D forward = object->transform_.GetForward();
        EXPECT_NEAR(forward.x, c.expectedForwardX, 1e-4f) << c.label;
        EXPECT_NEAR(forward.z, c.expectedForwardZ, 1e-4f) << c.label;
        GameObject::Destroy(parent);
    }
}

// --- Damage ------------------------------------------------------------------------------------------------------

TEST_F(GameCharacterTest, DamageIsLoggedAndADeathDeactivatesTheWholeTreeAgainOnEveryHit) {
    GameCharacter *character = MakeCharacter("Dummy", {0, 0, 0});
    GameObject *object = character->owner_.Get();
    GameObject *arm = MakeChild(object, "Arm");
    GameObject *hand = MakeChild(arm, "Hand");
    character->currHp_ = 4.0f;

    character->TakeDamage(2.5f, nullptr);
    EXPECT_FLOAT_EQ(character->currHp_, 1.5f);
    EXPECT_TRUE(object->isActive);
    // The whole list is compared, so this also shows that a hit which leaves hit points logs no
    // death. Amounts are written with six decimals.
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG],
              (std::vector<std::string>{"[SYSTEM_DEBUG] Dummy took 2.500000 damage"}));

    character->TakeDamage(2.5f, object);
    EXPECT_FLOAT_EQ(character->currHp_, -1.0f) << "no clamping";
    EXPECT_FALSE(object->isActive);
    EXPECT_FALSE(object->isActiveSelf);
    // isActive also takes the parents into account, while isActiveSelf is the object's own switch.
    // Because only the root's own switch changes, children keep theirs.
    EXPECT_FALSE(arm->isActive);
    EXPECT_TRUE(arm->isActiveSelf) << "children are switched off through their parent";
    EXPECT_FALSE(hand->isActive);
    EXPECT_FALSE(character->isDead_) << "the base never sets the dead flag";

    // A hit on a dead character: subtracted, deactivated and logged again.
    object->SetActive(true, true);
    // Death is decided by the hit points left after the hit, not by the moment they run out. A hit
    // of 0 leaves them at -1, so the reactivated tree is switched off again and a second death is
    // logged.
    character->TakeDamage(0.0f, nullptr);
    EXPECT_FLOAT_EQ(character->currHp_, -1.0f);
    EXPECT_FALSE(object->isActive);
    EXPECT_FALSE(hand->isActive);
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG],
              (std::vector<std::string>{"[SYSTEM_DEBUG] Dummy took 2.500000 damage",
                                        "[SYSTEM_DEBUG] Dummy took 2.500000 damage", "[SYSTEM_DEBUG] Dummy died",
                                        "[SYSTEM_DEBUG] Dummy took 0.000000 damage", "[SYSTEM_DEBUG] Dummy died"}));
    DestroyBody(BodyOf(character));
}

TEST_F(GameCharacterTest, ACharacterWithoutHitPointsDiesOnAnyHit) {
    GameCharacter *character = MakeCharacter("Fragile", {0, 0, 0});
    character->maxHp_ = 0.0f;
    // MakeCharacter already ran OnInit with the default maximum, so it has to run again to copy
    // the new maximum of 0 into currHp_. A hit of 0 then leaves exactly 0, which already counts as
    // dead.
    character->OnInit();
    character->TakeDamage(0.0f, nullptr);
    EXPECT_FALSE(character->owner_.Get()->isActive);
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG].back(), "[SYSTEM_DEBUG] Fragile died");
    DestroyBody(BodyOf(character));
}

} // namespace
