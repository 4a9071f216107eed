// RigidBody dynamics: defaults and property table, speed caps, mass, gravity, Configure, copies and the velocity
// line of the debug drawing.
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/GizmoVertices.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;

// Some tests use a bare local body, for arithmetic that needs no scene; others use MakeBody, whose
// body sits on an object, takes part in GameStates::RunFixedStep and is given back with
// DestroyBody. Setters such as SetVelocity and AddForce change vel_ and stepVel_ at once, while
// timed forces wait in the lists of forceSet_ until a fixed step divides them by the mass. Gravity
// is one of those listed forces, so the gravity_ flag and the list at kGravityList are separate
// state and can differ. Gravity strength, time scale and the debug switches are globals, which a
// test must set before the call that reads them.
class RigidBodyTest : public testing_support::PhysicsWorld {};

TEST_F(RigidBodyTest, DefaultsAndThePropertyTable) {
    RigidBody body;
    EXPECT_EQ(body.mass_, 1.0f);
    EXPECT_EQ(body.frictionCoefficient_, 0.5f);
    EXPECT_EQ(body.airResistanceCoefficient_, 0.0f);
    EXPECT_EQ(body.bounciness_, 0.5f);
    EXPECT_TRUE(body.gravity_);
    EXPECT_EQ(body.maxXZ_speed, 0.0f);
    EXPECT_EQ(body.maxY_speed, 0.0f);
    EXPECT_FALSE(body.capVelocity_);
    // The force step adds its sum through this pointer, so it has to name the body that holds the
    // set.
    EXPECT_EQ(body.forceSet_.owner, &body);
    EXPECT_FALSE(body.braked_);

    // The row names also serve as keys: a later test reaches the mass by the path RigidBody/mass_,
    // made of the table name and the row name.
    testing_support::ExpectTableRows(RigidBody::PropertyTable(), "RigidBody",
                                     {
                                         {"Moveable", 41, 0, nullptr},
                                         {"mass_", 2, 0, "Mass"},
                                         {"frictionCoefficient_", 2, 0, "Friction coefficient"},
                                         {"airResistanceCoefficient_", 2, 0, "Air resistance"},
                                         {"bounciness_", 2, 0, "Bounciness"},
                                         {"gravity_", 1, 0, "Has gravity?"},
                                         {"maxXZ_speed", 2, 0, "Max speed on XZ plane"},
                                         {"maxY_speed", 2, 0, "Max speed on Y"},
                                         {"capVelocity_", 1, 0, "Cap to max?"},
                                     });
}

TEST_F(RigidBodyTest, TheRegistryMakesARigidBodyByName) {
    GameObject *object = Make("Crate");
    // The registry key includes the word class and a space before the type name; adding and
    // looking up must use the same string.
    Component *added = ComponentRegistry::AddComponent("class RigidBody", object);
    ASSERT_NE(dynamic_cast<RigidBody *>(added), nullptr);
    EXPECT_EQ(ComponentRegistry::GetComponent("class RigidBody", object), added);
    // A lookup by the base class finds the derived component, which lets code that knows only
    // Moveable work with rigid bodies.
    EXPECT_EQ(object->GetComponent<Moveable>(), added);
    EXPECT_FALSE(added->propertyRecords_.empty());
    GameObject::Destroy(object);
}

TEST_F(RigidBodyTest, SpeedCapsLimitTheHorizontalLengthAndTheVerticalMagnitude) {
    struct Case {
        const char *what;
        bool cap;
        float maxXZ;
        float maxY;
        Vector3D velocity;
        Vector3D expected;
    };
    // In the first row the horizontal part (3, 4) has length 5 and is scaled by 2/5 to (1.2, 1.6),
    // keeping its direction, while y is cut from 9 to 5 on its own. The sign of y survives the
    // cut, as -9 becomes -5. A cap of 0 is a real limit and not a mark for unlimited.
    const Case cases[] = {
        {"both caps", true, 2, 5, {3, 9, 4}, {1.2f, 5, 1.6f}},
        {"falling fast", true, 2, 5, {0, -9, 0}, {0, -5, 0}},
        {"inside the caps", true, 10, 10, {3, 9, 4}, {3, 9, 4}},
        {"caps of 0 hold the body", true, 0, 0, {3, 9, 4}, {0, 0, 0}},
        {"caps off", false, 2, 5, {3, 9, 4}, {3, 9, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RigidBody body;
        body.capVelocity_ = c.cap;
        body.maxXZ_speed = c.maxXZ;
        body.maxY_speed = c.maxY;
        body.SetVelocity(c.velocity);
        EXPECT_TRUE(Near(body.vel_, c.expected));
        EXPECT_EQ(body.stepVel_, body.vel_);
        // Back to zero first, so that the added velocity is the whole sum and the same expected
        // value applies.
        body.SetVelocity(Vector3D());
        body.AddVelocity(c.velocity);
        EXPECT_TRUE(Near(body.vel_, c.expected)) << "AddVelocity caps the same way";
        EXPECT_EQ(body.stepVel_, body.vel_);
    }
}

TEST_F(RigidBodyTest, ForcesAreDividedByTheMass) {
    RigidBody body;
    body.mass_ = 4.0f;
    body.vel_ = Vector3D(1, 1, 1);
    body.AddForce(Vector3D(8, -4, 2));
    // (1, 1, 1) + (8, -4, 2) / 4. No time step enters here: the caller has to multiply a force by
    // the step before passing it.
    EXPECT_EQ(body.vel_, Vector3D(3, 0, 1.5f));
    EXPECT_EQ(body.stepVel_, body.vel_);
}

TEST_F(RigidBodyTest, AMassOfZeroFromThePropertyTableKeepsTheVelocityFinite) {
    for (float mass : {0.0f, -3.0f}) {
        SCOPED_TRACE(mass);
        RigidBody *body = MakeBody("Weightless", {}, false);
        // Writing through the property table skips the clamp that Configure applies, so a mass of
        // 0 or below really reaches the dynamics.
        ASSERT_TRUE(body->SetByPath("RigidBody/mass_", property::value(mass)));
        body->AddTimedForce(0, Vector3D(0.5f, 0, 0), -1.0f);
        GameStates::RunFixedStep();
        EXPECT_EQ(body->mass_, mass) << "the stored value stays";
        EXPECT_TRUE(std::isfinite(body->vel_.x));
        // The division uses kMinimumMass in place of the stored mass, also for -3, so the push
        // keeps its direction instead of being reversed by a negative divisor.
        EXPECT_FLOAT_EQ(body->vel_.x, 0.5f * kStep / RigidBody::kMinimumMass);
        EXPECT_TRUE(std::isfinite(body->owner_.Get()->transform_.GetPosition().x));
        DestroyBody(body);
    }
}

TEST_F(RigidBodyTest, GravityIsOnePermanentForceInListThree) {
    RigidBody *body = MakeBody("Falling");
    // A reference to the live list, so each later check sees what the calls in between did to it.
    const auto &list = body->forceSet_.forceLists[RigidBody::kGravityList];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].force, Vector3D(0, -2.5f, 0));
    EXPECT_EQ(list[0].duration, -1.0f);

    body->SetGravity(true);
    body->SetGravity(true);
    EXPECT_EQ(list.size(), 1u) << "SetGravity replaces the list";
    body->AddTimedForce(RigidBody::kGravityList, Vector3D(1, 0, 0), -1.0f);
    body->SetGravity(false);
    EXPECT_TRUE(list.empty()) << "also gameplay forces of list 3 go";
    EXPECT_FALSE(body->gravity_);

    // Setting the field alone adds no force. The list is empty at this point, and OnInit appends
    // without clearing while gravity is on, so two calls give two forces and would double the
    // pull; SetGravity is the call that can be repeated.
    body->gravity_ = true;
    body->OnInit();
    body->OnInit();
    EXPECT_EQ(list.size(), 2u) << "each initialisation with gravity appends one";
    DestroyBody(body);
}

TEST_F(RigidBodyTest, GravityUsesTheValueInForceWhenItIsMadeAndTheMass) {
    PhysicsVariables::Gravity = 9.81f;
    RigidBody *body = MakeBody("Heavy", {}, false);
    // The mass has to be set before SetGravity, because the force is computed from it there and
    // then: 9.81 * 4 = 39.24 downwards.
    body->mass_ = 4.0f;
    body->SetGravity(true);
    // Changing the global afterwards leaves the stored force alone; a body takes up a new gravity
    // only when its force is made again.
    PhysicsVariables::Gravity = 1.0f;
    EXPECT_EQ(body->forceSet_.forceLists[RigidBody::kGravityList].at(0).force, Vector3D(0, -9.81f * 4.0f, 0));
    GameStates::RunFixedStep();
    // The step divides the 39.24 by the same mass of 4, which brings back 9.81. A mass changed
    // after SetGravity would not cancel out like this.
    EXPECT_FLOAT_EQ(body->vel_.y, -9.81f * kStep) << "whatever the mass";
    DestroyBody(body);
}

TEST_F(RigidBodyTest, ConfigureClampsAndTurnsCapsOnAndGravityOffWithoutTouchingListThree) {
    struct Case {
        float mass, friction, air, bounce, maxXZ, maxY;
        float expectMass, expectAir, expectBounce;
    };
    // Mass has a lower limit of 0.01, and air resistance and bounciness are held within 0 to 1: in
    // the second row 0, -0.5 and 1.5 become 0.01, 0 and 1. Friction and both speed caps are stored
    // as given, even when negative.
    const Case cases[] = {
        {2.0f, 0.7f, 0.3f, 0.8f, 4.0f, 6.0f, 2.0f, 0.3f, 0.8f},
        {0.0f, -1.0f, -0.5f, 1.5f, -1.0f, 0.0f, 0.01f, 0.0f, 1.0f},
        {-5.0f, 3.0f, 2.0f, -2.0f, 0.0f, 9.0f, 0.01f, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mass);
        RigidBody *body = MakeBody("Configured");
        body->Configure(c.mass, c.friction, c.air, c.bounce, c.maxXZ, c.maxY);
        EXPECT_FLOAT_EQ(body->mass_, c.expectMass);
        EXPECT_EQ(body->frictionCoefficient_, c.friction);
        EXPECT_EQ(body->airResistanceCoefficient_, c.expectAir);
        EXPECT_EQ(body->bounciness_, c.expectBounce);
        EXPECT_EQ(body->maxXZ_speed, c.maxXZ);
        EXPECT_EQ(body->maxY_speed, c.maxY);
        EXPECT_FALSE(body->gravity_);
        EXPECT_TRUE(body->capVelocity_);
        // Configure clears only the flag. The force that MakeBody set up stays in the list, and
        // thus keeps acting, until an OnInit with the flag off removes it.
        EXPECT_EQ(body->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u) << "gravity force kept";
        body->OnInit();
        EXPECT_TRUE(body->forceSet_.forceLists[RigidBody::kGravityList].empty()) << "the next OnInit empties it";
        DestroyBody(body);
    }
}

TEST_F(RigidBodyTest, ACopyKeepsTheSettingsAndForcesButNotThePerContactState) {
    RigidBody *source = MakeBody("Source");
    source->Configure(3.0f, 0.2f, 0.1f, 0.9f, 4.0f, 5.0f);
    source->obbContactVelY_ = -2.0f;
    source->speedClamped_ = true;
    source->preContactVel_ = Vector3D(1, 2, 3);
    // Written directly, so the caps switched on by Configure are not applied here.
    source->vel_ = Vector3D(0, -1, 0);

    auto *copy = static_cast<RigidBody *>(source->Clone());
    EXPECT_EQ(copy->mass_, 3.0f);
    EXPECT_EQ(copy->frictionCoefficient_, 0.2f);
    EXPECT_EQ(copy->airResistanceCoefficient_, 0.1f);
    EXPECT_EQ(copy->bounciness_, 0.9f);
    EXPECT_FALSE(copy->gravity_);
    EXPECT_EQ(copy->maxXZ_speed, 4.0f);
    EXPECT_EQ(copy->maxY_speed, 5.0f);
    EXPECT_TRUE(copy->capVelocity_);
    // Of the three contact fields set on the source this one is carried over; the other two start
    // afresh.
    EXPECT_EQ(copy->obbContactVelY_, -2.0f);
    EXPECT_FALSE(copy->speedClamped_);
    EXPECT_EQ(copy->preContactVel_, Vector3D());
    EXPECT_EQ(copy->vel_, Vector3D(0, -1, 0));
    EXPECT_EQ(copy->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u);
    // The copied forces have no target yet. An owner left pointing at the source would make the
    // copy's forces push the wrong body.
    EXPECT_EQ(copy->forceSet_.owner, nullptr);
    // The clone was never added to an object, so it goes straight back to the pool instead of
    // through DestroyBody.
    MemoryPool::Delete(copy);
    DestroyBody(source);
}

TEST_F(RigidBodyTest, APrefabInstanceInitialisesWithOneGravityForceAndItsOwnBody) {
    GameObject *source = Make("Crate");
    source->AddComponent<RigidBody>();
    source->AddComponent<SphereCollider>();
    Prefab *prefab = MemoryPool::New<Prefab>("Crate", source, 7);
    // The source goes before the first instance is made, which shows that the prefab does not
    // depend on it staying alive.
    GameObject::Destroy(source);

    GameObject *instance = prefab->Instantiate(0);
    ASSERT_NE(instance, nullptr);
    instance->BroadcastOnInstantiate();
    instance->BroadcastOnInit();
    auto *body = instance->GetComponent<RigidBody>();
    auto *sphere = instance->GetComponent<SphereCollider>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(body->forceSet_.owner, body);
    // A copy brings its force list along and OnInit appends to it, so a single entry also means
    // that the template held no gravity force of its own.
    EXPECT_EQ(body->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u);
    EXPECT_EQ(MoveableList, (std::vector<Moveable *>{body})) << "the template never joins";
    // The collider has to find the body on its own instance, since its swept box follows that
    // body's step velocity.
    EXPECT_EQ(sphere->movableAsset.Get(), body);
    GameStates::RunFixedStep();
    EXPECT_FLOAT_EQ(body->vel_.y, -2.5f * kStep);
    GameObject::Destroy(instance);
    MemoryPool::Delete(prefab);
}

TEST_F(RigidBodyTest, TheFixedUpdateClearsTheClampFlag) {
    RigidBody body;
    body.speedClamped_ = true;
    // Runs ahead of the collision responses in a frame, so a clamp from the previous step cannot
    // leak into the next one.
    body.OnFixedUpdate();
    EXPECT_FALSE(body.speedClamped_);
}

TEST_F(RigidBodyTest, TheVelocityLineIsDrawnWhileDebugDrawingIsOn) {
    RigidBody *body = MakeBody("Shown", {1, 2, 3}, false);
    // Only stepVel_ is set and vel_ is left alone, so a line of length 6 can only come from the
    // step velocity.
    body->stepVel_ = Vector3D(6, 0, 0);
    body->OnUpdate();
    EXPECT_EQ(Gizmo::VertexCount, 0) << "debug drawing off";

    DebugManager::ShowDebug = 1;
    // The time scale of 0.5 must show up only in the per-frame line: the first line keeps its full
    // length of 6, the second shrinks to 6 * kStep * 0.5.
    TimeScale = 0.5f;
    body->OnUpdate();
    DebugManager::VelocityMode = 1;
    body->OnUpdate();
    // Two lines of two vertices each; the vertices of the first update are still in the buffer
    // after the second.
    ASSERT_EQ(Gizmo::VertexCount, 4);
    EXPECT_EQ(testing_support::GizmoPosition(0), Vector3D(1, 2, 3));
    EXPECT_EQ(testing_support::GizmoPosition(1), Vector3D(7, 2, 3)) << "per second";
    EXPECT_EQ(testing_support::GizmoPosition(2), Vector3D(1, 2, 3));
    EXPECT_TRUE(Near(testing_support::GizmoPosition(3), Vector3D(1 + 6 * kStep * 0.5f, 2, 3))) << "per frame";
    for (int vertex = 0; vertex < 4; ++vertex) {
        EXPECT_TRUE(Near(testing_support::GizmoColour(vertex), Color(1, 1, 1, 1)));
    }
    DestroyBody(body);
}

} // namespace
