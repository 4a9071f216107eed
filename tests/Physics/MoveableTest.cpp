// Timed forces, brakes, contact friction and integration of moveable bodies, driven through the physics frame of
// the game loop.
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;

// Drives plain Moveables and RigidBodies through the physics frame and checks how timed forces,
// brakes, contact friction and integration change their velocity and position. The fixture builds
// a body that has joined the global lists; a test then queues forces, brakes or contact normals on
// it and either runs GameStates::RunFixedStep or calls one stage directly to see it alone. Two
// velocities matter: vel_, which forces, brakes and friction change, and stepVel_, by which
// integration moves the object before it takes over vel_ for the next step. Bodies stay listed
// between frames, so the tests destroy what they made.
class MoveableTest : public testing_support::PhysicsWorld {
protected:
    // A plain Moveable (velocity += force x step) on its own object, joined to the lists.
    Moveable *MakeMoveable(const std::string &name) {
        GameObject *object = Make(name);
        Moveable *moveable = object->AddComponent<Moveable>();
        // OnInit enters the body in MoveableList and its force set in ForceSetList; the physics
        // frame finds bodies through these lists.
        moveable->OnInit();
        return moveable;
    }

    // The x velocity after each of the frames.
    static std::vector<float> VelocitiesOverFrames(Moveable *body, int frames) {
        std::vector<float> velocities;
        for (int i = 0; i < frames; ++i) {
            GameStates::RunFixedStep();
            // Read after the whole frame, so entry i is the velocity left by frame i + 1.
            velocities.push_back(body->vel_.x);
        }
        return velocities;
    }
};

// A force is summed first and aged afterwards, so even an entry of duration 0 acts for one frame.
// With 2.5 steps the age after frames 1, 2 and 3 is 1, 2 and 3 steps; the third is the first to
// pass 2.5, so the entry pushes three times and the velocity stays at 3 * once in frame 4. A
// duration of -1 marks a permanent entry.
TEST_F(MoveableTest, EachEntryActsForItsDurationAndListSixNever) {
    struct Case {
        const char *what;
        int list;
        float duration;
        std::vector<float> expected; // x velocity after frames 1 to 4, force 60 along x
    };
    // The gain of one frame. The expected values are multiples of it, so they count the frames in
    // which the force acted.
    const float once = 60.0f * kStep;
    const Case cases[] = {
        {"one step less 1e-5", 0, kStep - 1e-5f, {once, once, once, once}},
        {"duration 0", 1, 0.0f, {once, once, once, once}},
        {"permanent", 2, -1.0f, {once, 2 * once, 3 * once, 4 * once}},
        {"two and a half steps", 4, 2.5f * kStep, {once, 2 * once, 3 * once, 3 * once}},
        {"brake list", 5, -1.0f, {once, 2 * once, 3 * once, 4 * once}},
        {"list 6", 6, -1.0f, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Moveable *body = MakeMoveable("Body");
        body->AddTimedForce(c.list, Vector3D(60.0f, 0.0f, 0.0f), c.duration);
        const std::vector<float> got = VelocitiesOverFrames(body, 4);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "frame " << i + 1;
        }
        // Zero velocity alone could also mean that the entry was refused when added; the size
        // shows that list 6 took it and kept it.
        if (c.list == 6) {
            EXPECT_EQ(body->forceSet_.forceLists[6].size(), 1u) << "list 6 is not visited, so nothing expires";
        }
        // Each case needs a fresh body, since velocity and forces left over from one case would
        // add to the next.
        DestroyBody(body);
    }
}

// One Accumulate both sums and expires: the entry of duration 0 still gives its y = 2 to the sum
// (1 + 10, 2, 3) and is gone from the list afterwards.
TEST_F(MoveableTest, ExpiredEntriesLeaveTheOthersInOrderAndTheSumCountsEveryList) {
    Moveable *body = MakeMoveable("Body");
    body->AddTimedForce(0, Vector3D(1, 0, 0), -1.0f);
    body->AddTimedForce(0, Vector3D(0, 2, 0), 0.0f);
    body->AddTimedForce(0, Vector3D(0, 0, 3), -1.0f);
    body->AddTimedForce(3, Vector3D(10, 0, 0), -1.0f);
    body->forceSet_.Accumulate();
    EXPECT_EQ(body->forceSet_.summedForce, Vector3D(11, 2, 3));
    const auto &list = body->forceSet_.forceLists[0];
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].force, Vector3D(1, 0, 0));
    EXPECT_EQ(list[1].force, Vector3D(0, 0, 3));
    EXPECT_EQ(list[0].elapsed, 0.0f) << "permanent entries do not age";
    // Only list 0 is emptied, so the 10 from list 3 remains. The result also shows that Accumulate
    // starts its sum afresh instead of adding to the last one.
    body->ClearForceList(0);
    body->forceSet_.Accumulate();
    EXPECT_EQ(body->forceSet_.summedForce, Vector3D(10, 0, 0));
    DestroyBody(body);
}

// The enabled flag counts at the moment the force is added: the entry is dropped, not stored, so
// enabling the body later would not bring it back.
TEST_F(MoveableTest, ADisabledBodyTakesNoNewForces) {
    Moveable *body = MakeMoveable("Body");
    body->isEnabled = false;
    body->AddTimedForce(0, Vector3D(1, 0, 0), -1.0f);
    EXPECT_TRUE(body->forceSet_.forceLists[0].empty());
    DestroyBody(body);
}

// Inactivity freezes an entry that is already stored: it neither pushes nor ages. Once the object
// is active again, 1.5 steps give two full pushes, because the age is 1 step after the first and
// passes 1.5 only with the second; hence 60, 120 and 120 times the step.
TEST_F(MoveableTest, AnInactiveObjectKeepsItsForcesFrozen) {
    Moveable *body = MakeMoveable("Body");
    body->AddTimedForce(0, Vector3D(60, 0, 0), 1.5f * kStep);
    body->owner_.Get()->SetActive(false, true);
    VelocitiesOverFrames(body, 5);
    EXPECT_EQ(body->vel_, Vector3D());
    ASSERT_EQ(body->forceSet_.forceLists[0].size(), 1u);
    EXPECT_EQ(body->forceSet_.forceLists[0][0].elapsed, 0.0f);

    body->owner_.Get()->SetActive(true, true);
    EXPECT_EQ(VelocitiesOverFrames(body, 3), (std::vector<float>{60 * kStep, 120 * kStep, 120 * kStep}));
    DestroyBody(body);
}

TEST_F(MoveableTest, BrakeTakesAwayTheVelocityUpToTheLimitsOncePerFrame) {
    struct Case {
        const char *what;
        bool rigid;
        float mass;
        Vector3D velocity;
        Vector3D limits;
        Vector3D after; // velocity after the next force step
    };
    const Case cases[] = {
        {"moveable, limited on x and z", false, 1.0f, {3, -5, 0.5f}, {1, 10, 0.25f}, {2, 0, 0.25f}},
        {"moveable, zero limits", false, 1.0f, {3, -5, 0.5f}, {0, 0, 0}, {3, -5, 0.5f}},
        {"rigid body, momentum limits", true, 2.0f, {3, -5, 0.5f}, {4, 100, 0}, {1, 0, 0.5f}},
        {"rigid body, large limits", true, 2.0f, {3, -5, 0.5f}, {100, 100, 100}, {0, 0, 0}},
        {"rigid body, zero limits", true, 2.0f, {3, -5, 0.5f}, {0, 0, 0}, {3, -5, 0.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Moveable *body = nullptr;
        if (c.rigid) {
            // The last argument switches gravity off, which would otherwise change y in both
            // frames.
            RigidBody *rigid = MakeBody("Rigid", {}, false);
            rigid->mass_ = c.mass;
            body = rigid;
        } else {
            body = MakeMoveable("Plain");
        }
        body->vel_ = c.velocity;
        body->Brake(c.limits);
        body->Brake(Vector3D(1000, 1000, 1000)); // a second brake in the same frame adds nothing
        // This holds for zero limits too: the entry is made although it takes nothing away.
        EXPECT_EQ(body->forceSet_.forceLists[5].size(), 1u);
        GameStates::RunFixedStep();
        EXPECT_TRUE(Near(body->vel_, c.after, 1e-4f)) << "after one frame";
        EXPECT_FALSE(body->braked_) << "the force step re-arms the brake";
        EXPECT_TRUE(body->forceSet_.forceLists[5].empty()) << "the brake acts for one step";
        // A brake entry that outlived its step would push a stopped body backwards; the second
        // frame would show it.
        GameStates::RunFixedStep();
        EXPECT_TRUE(Near(body->vel_, c.after, 1e-4f)) << "nothing more the frame after";
        DestroyBody(body);
    }
}

// Brake works out force and duration when it is called, so TimeScale has to be set before it. The
// step is then 0.5 * kStep, and taking away a velocity of 4 within it needs a force of -4 / (0.5 *
// kStep). The duration is 1e-5 shorter than the step, so the entry has expired once that step is
// over.
TEST_F(MoveableTest, BrakeUsesTheStepOfTheMomentAndGravityStillActs) {
    TimeScale = 0.5f;
    RigidBody *body = MakeBody("Falling");
    body->vel_ = Vector3D(4, 0, 0);
    body->Brake(Vector3D(100, 100, 100));
    const TimedForce brake = body->forceSet_.forceLists[5].at(0);
    EXPECT_FLOAT_EQ(brake.duration, 0.5f * kStep - 1e-5f);
    EXPECT_FLOAT_EQ(brake.force.x, -4.0f / (0.5f * kStep));
    GameStates::RunFixedStep();
    EXPECT_NEAR(body->vel_.x, 0.0f, 1e-4f);
    // The y velocity was 0 when the brake was set, so the brake holds nothing against the fall
    // even with a y limit of 100.
    EXPECT_FLOAT_EQ(body->vel_.y, -2.5f * 0.5f * kStep);
    DestroyBody(body);
}

// Each axis across the normal loses up to k towards zero, independently of the other: 1 becomes
// 0.95 and -3 becomes -2.95. Speeds no larger than k, here 0.03 and -0.05, end at exactly 0
// instead of swinging to the other sign. The axis along the normal keeps its velocity.
TEST_F(MoveableTest, ContactFrictionActsAlongTheTangentsOfEachNormal) {
    struct Case {
        const char *what;
        Vector3D normal;
        Vector3D velocity;
        Vector3D after; // mass 1, friction 0.5: k = 0.05 along each tangent direction
    };
    const Case cases[] = {
        {"floor: x and z only", {0, 1, 0}, {1, 2, -3}, {0.95f, 2, -2.95f}},
        {"wall along x: y and z only", {1, 0, 0}, {1, 2, -3}, {1, 1.95f, -2.95f}},
        {"slower than the friction stops exactly", {0, 1, 0}, {0.03f, 2, -0.05f}, {0, 2, 0}},
        {"standing still stays still", {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RigidBody *body = MakeBody("Rubbing", {}, false);
        body->vel_ = c.velocity;
        body->AddContactNormal(c.normal);
        // Called directly, so that no force step or integration takes part in the result.
        body->forceSet_.ApplyContactFriction();
        EXPECT_TRUE(Near(body->vel_, c.after, 1e-6f));
        EXPECT_EQ(body->stepVel_, Vector3D()) << "friction changes the velocity only";
        DestroyBody(body);
    }
}

TEST_F(MoveableTest, ContactFrictionMovesTheBodyFromTheNextFrameOn) {
    RigidBody *body = MakeBody("Sliding", {}, false);
    // SetVelocity has to reach stepVel_ as well, since the very first frame already moves the body
    // by 1 * kStep.
    body->SetVelocity(Vector3D(1, 0, 0));
    body->AddContactNormal(Vector3D(0, 1, 0));
    GameStates::RunFixedStep();
    Transform &transform = body->owner_.Get()->transform_;
    EXPECT_FLOAT_EQ(transform.GetPosition().x, 1.0f * kStep) << "this frame moves by the velocity before friction";
    EXPECT_FLOAT_EQ(body->vel_.x, 0.95f);
    EXPECT_TRUE(body->forceSet_.contactNormals.empty()) << "the normals are used once";
    GameStates::RunFixedStep();
    // Frame one moved by 1 and frame two by 0.95 times the step, 1.95 together; without a new
    // normal there is no further friction.
    EXPECT_NEAR(transform.GetPosition().x, 1.95f * kStep, 1e-7f);
    DestroyBody(body);
}

// vel_ and stepVel_ differ so that the result tells which one moved the body: at half time scale a
// step velocity of 6 moves it by 3 * kStep, where vel_ would give 4.5 * kStep. Disabled and
// inactive bodies are passed over entirely, so the disabled one does not take over vel_ either.
TEST_F(MoveableTest, IntegrationMovesEnabledBodiesOfActiveObjectsByTheirStepVelocity) {
    RigidBody *moving = MakeBody("Moving", {1, 2, 3}, false);
    RigidBody *disabled = MakeBody("Disabled", {1, 2, 3}, false);
    RigidBody *inactive = MakeBody("Inactive", {1, 2, 3}, false);
    for (RigidBody *body : {moving, disabled, inactive}) {
        body->vel_ = Vector3D(9, 9, 9);
        body->stepVel_ = Vector3D(6, 0, -6);
    }
    disabled->isEnabled = false;
    inactive->owner_.Get()->SetActive(false, true);
    TimeScale = 0.5f;
    CollisionManager::IntegrateMoveables();
    EXPECT_TRUE(Near(moving->owner_.Get()->transform_.GetPosition(), Vector3D(1 + 3 * kStep, 2, 3 - 3 * kStep)));
    EXPECT_EQ(moving->stepVel_, Vector3D(9, 9, 9)) << "the next step moves by the velocity";
    EXPECT_EQ(disabled->owner_.Get()->transform_.GetPosition(), Vector3D(1, 2, 3));
    EXPECT_EQ(disabled->stepVel_, Vector3D(6, 0, -6));
    EXPECT_EQ(inactive->owner_.Get()->transform_.GetPosition(), Vector3D(1, 2, 3));
    for (RigidBody *body : {moving, disabled, inactive}) {
        DestroyBody(body);
    }
}

// The step velocity is in world space. The child stands at x = 10 + 2 * 1 = 12 and rises by 60 *
// kStep = 1; added to its local position instead, the move would be doubled by the parent's scale.
TEST_F(MoveableTest, IntegrationPlacesAChildByItsWorldPosition) {
    GameObject *parent = Make("Parent", {10, 0, 0});
    parent->transform_.SetLocalScale(2, 2, 2);
    GameObject *child = MakeChild(parent, "Child", {1, 0, 0});
    RigidBody *body = child->AddComponent<RigidBody>();
    body->gravity_ = false;
    body->OnInit();
    body->stepVel_ = Vector3D(0, 60, 0);
    CollisionManager::IntegrateMoveables();
    EXPECT_TRUE(Near(child->transform_.GetPosition(), Vector3D(12, 1, 0), 1e-5f));
    GameObject::Destroy(parent);
}

// ForceSetList holds the addresses of force sets that live inside the components, so a component
// that left only MoveableList would leave a dangling pointer behind for the next frame.
TEST_F(MoveableTest, JoiningTwiceListsOnceAndDestructionLeavesBothLists) {
    Moveable *first = MakeMoveable("First");
    Moveable *second = MakeMoveable("Second");
    // A second entry would have the frame visit the same body twice.
    first->OnInit();
    ASSERT_EQ(MoveableList, (std::vector<Moveable *>{first, second}));
    ASSERT_EQ(ForceSetList, (std::vector<ForceSet *>{&first->forceSet_, &second->forceSet_}));
    DestroyBody(first);
    EXPECT_EQ(MoveableList, (std::vector<Moveable *>{second}));
    EXPECT_EQ(ForceSetList, (std::vector<ForceSet *>{&second->forceSet_}));
    DestroyBody(second);
}

// Forces, both velocities and braked_ are copied, the contact normals are not. The owner starts as
// null rather than as the source, so the copy's forces cannot end up on the body it was cloned
// from; OnInstantiate points it at the copy, and OnLoad leaves it there.
TEST_F(MoveableTest, ACopyKeepsItsForcesAndTakesItsOwnerWhenLoaded) {
    Moveable *source = MakeMoveable("Source");
    source->AddTimedForce(2, Vector3D(1, 2, 3), -1.0f);
    source->vel_ = Vector3D(4, 5, 6);
    source->stepVel_ = Vector3D(7, 8, 9);
    source->braked_ = true;
    source->AddContactNormal(Vector3D(0, 1, 0));

    auto *copy = static_cast<Moveable *>(source->Clone());
    EXPECT_EQ(copy->forceSet_.owner, nullptr);
    EXPECT_TRUE(copy->forceSet_.contactNormals.empty());
    ASSERT_EQ(copy->forceSet_.forceLists[2].size(), 1u);
    EXPECT_EQ(copy->forceSet_.forceLists[2][0].force, Vector3D(1, 2, 3));
    EXPECT_EQ(copy->vel_, Vector3D(4, 5, 6));
    EXPECT_EQ(copy->stepVel_, Vector3D(7, 8, 9));
    EXPECT_TRUE(copy->braked_);
    copy->OnInstantiate();
    EXPECT_EQ(copy->forceSet_.owner, copy);
    copy->OnLoad();
    EXPECT_EQ(copy->forceSet_.owner, copy);
    // The copy was never put on an object, so it is deleted directly.
    MemoryPool::Delete(copy);
    DestroyBody(source);
}

// The force step has two links to check before it changes a listed body: from the force set to its
// owner, and from the owner to its object. The test breaks first both, then only the second; the
// permanent force would show in vel_ if either check were left out.
TEST_F(MoveableTest, ABodyWithoutOwnerOrObjectIsSkippedByTheForceStep) {
    Moveable *body = MakeMoveable("Body");
    auto *copy = static_cast<Moveable *>(body->Clone()); // unattached, no force-set owner
    // Joins the lists, so that the force step really meets the copy.
    copy->OnInit();
    copy->AddTimedForce(0, Vector3D(60, 0, 0), -1.0f);
    GameStates::RunFixedStep();
    EXPECT_EQ(copy->vel_, Vector3D());
    copy->OnLoad(); // owner set, but still on no object
    GameStates::RunFixedStep();
    EXPECT_EQ(copy->vel_, Vector3D());
    MemoryPool::Delete(copy);
    DestroyBody(body);
}

TEST_F(MoveableTest, ThePropertyTableHidesTheVelocity) {
    // Besides the Component row only vel_ is expected, with no row for stepVel_ or braked_.
    testing_support::ExpectTableRows(Moveable::PropertyTable(), "Moveable",
                                     {{"Component", 41, 0, nullptr}, {"vel_", 5, 0x04, nullptr}});
}

} // namespace
