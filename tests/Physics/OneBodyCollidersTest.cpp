// A body carrying two solid colliders (a box and a capsule) on a layer that meets itself, stepped through the
// game's physics frame on a floor: its own colliders never push it against itself, so it walks as a body with one
// collider does, and it still stands on the floor and meets a second such body.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::operator<<;

namespace {

constexpr float kPush = 20.0f;  // newtons along +x, given afresh every step as a walk gives it
constexpr int kSecond = 60;     // fixed steps
constexpr float kRestY = 0.75f; // a box's centre at rest on the floor: its half height

class OneBodyColliders : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        TimeScale = 1.0f;
        // The floor's top at y = 0.
        floor_ = MakeCollider<AABBCollider3D>("Floor", "Floor", {0.0f, -0.5f, 0.0f});
        floor_->negOffsets = {-50.0f, -0.5f, -50.0f};
        floor_->posOffsets = {50.0f, 0.5f, 50.0f};
        floor_->UpdateWorldShape();
        SetMatrix({{"Walker", {"Floor", "Walker"}}});
    }

    // A body on the "Walker" layer at x with the shapes of a light enemy: a 0.7 x 1.5 x 0.7 box and a capsule
    // (radius 0.8, 0.7 between its centres) around the same centre, either left out as asked. Dropped just above
    // the floor; Settle gives it two seconds to come to rest on the box.
    RigidBody *MakeWalker(const std::string &name, float x, bool withBox, bool withCapsule) {
        RigidBody *body = MakeBody(name, {x, 1.2f, 0.0f});
        GameObject *object = body->owner_.Get();
        Made().push_back(object->uid_);
        object->SetTag("Walker");
        body->bounciness_ = 0.0f;
        if (withBox) {
            auto *box = object->AddComponent<AABBCollider3D>();
            box->negOffsets = {-0.35f, -0.75f, -0.35f};
            box->posOffsets = {0.35f, 0.75f, 0.35f};
            box->OnInit();
            box->UpdateWorldShape();
        }
        if (withCapsule) {
            auto *capsule = object->AddComponent<CapsuleCollider>();
            capsule->localRadius = 0.8f;
            capsule->localHeight = 0.7f;
            capsule->OnInit();
            capsule->UpdateWorldShape();
        }
        return body;
    }

    static void Settle() {
        for (int step = 0; step < 2 * kSecond; ++step) {
            GameStates::RunFixedStep();
        }
    }

    // Pushes the body along +x for the steps; returns how far it went along x.
    static float Walk(RigidBody *body, int steps) {
        const float start = X(body);
        for (int step = 0; step < steps; ++step) {
            body->AddTimedForce(0, {kPush, 0.0f, 0.0f}, FixedTimeStep - 0.00001f);
            GameStates::RunFixedStep();
        }
        return X(body) - start;
    }

    static float X(RigidBody *body) { return body->owner_.Get()->transform_.GetPosition().x; }
    static float Y(RigidBody *body) { return body->owner_.Get()->transform_.GetPosition().y; }

    AABBCollider3D *floor_ = nullptr;
};

TEST_F(OneBodyColliders, ABodyWithABoxAndACapsuleWalksAsFarAsWithTheBoxAlone) {
    // Far apart on x: the two walkers never meet.
    RigidBody *alone = MakeWalker("Box only", -20.0f, true, false);
    RigidBody *both = MakeWalker("Box and capsule", 20.0f, true, true);
    Settle();
    EXPECT_NEAR(Y(alone), kRestY, 2e-3f) << "the box stands on the floor";
    EXPECT_NEAR(Y(both), kRestY, 2e-3f) << "and so does the body with both";

    const float reference = Walk(alone, kSecond);
    const float walked = Walk(both, kSecond);
    // 20 N on 1 kg less the floor's friction, over a second: several metres.
    EXPECT_GT(reference, 3.0f);
    EXPECT_NEAR(walked, reference, 0.02f * reference) << "its own box does not hold it back";
    EXPECT_NEAR(Y(both), kRestY, 2e-3f) << "still on the floor";
}

TEST_F(OneBodyColliders, TwoSuchBodiesStillMeetEachOtherAndTheFloor) {
    RigidBody *pushed = MakeWalker("Pushed", 0.0f, true, true);
    RigidBody *standing = MakeWalker("Standing", 4.0f, true, true);
    Settle();
    Walk(pushed, 2 * kSecond);
    // Two seconds of the push take a body well past 4 on its own; this one ends against the standing body, their
    // shapes touching (the boxes reach 0.35 either side of the centres), not past it.
    EXPECT_GT(X(pushed), 2.5f) << "it walked up to the standing body";
    EXPECT_GE(X(standing) - X(pushed), 0.7f - 0.01f) << X(pushed) << " " << X(standing);
    EXPECT_NEAR(X(standing), 4.0f, 0.05f) << "which stands its ground";
    EXPECT_NEAR(Y(pushed), kRestY, 2e-3f) << "on the floor";
    EXPECT_NEAR(Y(standing), kRestY, 2e-3f) << "on the floor";
}

} // namespace
