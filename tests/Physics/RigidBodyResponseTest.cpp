// The rigid body's collision responses: hand-built contact records for each response, and scenes of several
// hundred physics frames through the real collision manager (resting, slopes, steps, fast bodies, head-on bodies).
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testing_support::operator<<;

namespace {

using testing_support::Near;
namespace CM = CollisionManager;

class RigidBodyResponseTest : public testing_support::ColliderWorld {
protected:
    // An object on the tag with a rigid body (gravity as given) and a collider of class C, both initialised.
    template <class C>
    static std::pair<RigidBody *, C *> MakeBodyWith(const std::string &name, const std::string &tag,
                                                    const Vector3D &position, bool gravity,
                                                    const Vector3D &scale = {1, 1, 1}) {
        GameObject *object = Make(name, position);
        Made().push_back(object->uid_);
        object->SetTag(tag);
        object->transform_.SetScale(scale);
        RigidBody *body = object->AddComponent<RigidBody>();
        body->gravity_ = gravity;
        body->OnInit();
        C *collider = object->AddComponent<C>();
        collider->OnInit();
        collider->UpdateWorldShape();
        return {body, collider};
    }
    template <class C>
    static C *MakeStatic(const std::string &name, const std::string &tag, const Vector3D &position,
                         const Vector3D &scale = {1, 1, 1}, const Vector3D &rotation = {0, 0, 0}) {
        C *collider = MakeCollider<C>(name, tag, position);
        Transform &transform = collider->owner_.Get()->transform_;
        transform.SetScale(scale);
        transform.SetRotation(rotation.x, rotation.y, rotation.z);
        collider->UpdateWorldShape();
        return collider;
    }

    // A capped capsule ("puppet", 12 across, 20 up) at the origin touching a capsule of the given mass 1.2 ahead along
    // +z, and the contact record between them as the collision passes give it to the puppet.
    static std::pair<RigidBody *, CollisionInfo> CappedAgainstHeavy(float heavyMass) {
        auto [puppet, own] = MakeBodyWith<CapsuleCollider>("puppet", "L", {0, 1, 0}, false);
        auto [heavy, other] = MakeBodyWith<CapsuleCollider>("heavy", "L", {0, 1, 1.2f}, false);
        heavy->mass_ = heavyMass;
        puppet->capVelocity_ = true;
        puppet->maxXZ_speed = 12.0f;
        puppet->maxY_speed = 20.0f;
        CollisionInfo info;
        info.colliderA = own;
        info.colliderB = other;
        info.shapeA = CM::kCapsule;
        info.shapeB = CM::kCapsule;
        info.positionA = {0, 1, 0.2f};
        info.positionB = {0, 1, 1.2f};
        info.sphereCentreA = info.positionA;
        return {puppet, info};
    }

    // One physics frame as the game loop runs it: the bodies' fixed update, the force step, the collision passes
    // with the responses and the friction, and the integration.
    static void PhysicsFrame() {
        for (Moveable *moveable : MoveableList) {
            moveable->OnFixedUpdate();
        }
        const float step = FixedTimeStep * TimeScale;
        for (std::size_t i = 0; i < ForceSetList.size(); ++i) {
            ForceSet *forceSet = ForceSetList[i];
            forceSet->Accumulate();
            forceSet->owner->AddForce(forceSet->summedForce * step);
            forceSet->owner->ClearBrake();
        }
        CM::Update();
        CM::IntegrateMoveables();
    }
};

// --- Hand-built records ------------------------------------------------------------------------------------------

TEST_F(RigidBodyResponseTest, ATriggerContactChangesNothing) {
    auto [body, box] = MakeBodyWith<AABBCollider3D>("box", "L", {0, 0, 0}, false);
    body->SetVelocity({1, -2, 3});
    body->stepVel_ = {4, 5, 6};
    CollisionInfo info;
    info.isTrigger = true;
    info.colliderA = box;
    info.shapeA = 0;
    info.shapeB = 0;
    info.faceA = 1;
    body->OnCollision(info);
    EXPECT_EQ(body->vel_, Vector3D(1, -2, 3));
    EXPECT_EQ(body->stepVel_, Vector3D(4, 5, 6));
    EXPECT_TRUE(body->forceSet_.contactNormals.empty());
}

TEST_F(RigidBodyResponseTest, ABoxLandingOnAStaticBoxBouncesByItsBouncinessAndStopsClearOfTheTop) {
    AABBCollider3D *floor = MakeStatic<AABBCollider3D>("floor", "Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto [body, box] = MakeBodyWith<AABBCollider3D>("box", "L", {0, 0.52f, 0}, false);
    body->SetVelocity({1, -3, 0.5f});
    CollisionInfo info;
    info.colliderA = box;
    info.colliderB = floor;
    info.shapeA = 0;
    info.shapeB = 0;
    info.faceA = 1;
    info.timeOfImpact = 0.4f;
    info.velocityA = body->vel_;
    body->OnCollision(info);
    EXPECT_TRUE(Near(body->vel_, {1, 1.5f, 0.5f})) << "u.y = |v.y|, then half of it kept";
    const float bottomAfter = 0.02f + body->stepVel_.y * kStep;
    EXPECT_GE(bottomAfter, 1e-4f - 1e-7f);
    ASSERT_EQ(body->forceSet_.contactNormals.size(), 1u);
    EXPECT_EQ(body->forceSet_.contactNormals[0], Vector3D(0, 1, 0));
}

TEST_F(RigidBodyResponseTest, ABouncinessOfZeroBecomesATenThousandthOnTheFirstBlend) {
    AABBCollider3D *floor = MakeStatic<AABBCollider3D>("floor", "Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto [body, box] = MakeBodyWith<AABBCollider3D>("box", "L", {0, 0.5f, 0}, false);
    body->bounciness_ = 0.0f;
    body->SetVelocity({0, -2, 0});
    CollisionInfo info;
    info.colliderA = box;
    info.colliderB = floor;
    info.shapeA = 0;
    info.shapeB = 0;
    info.faceA = 1;
    info.velocityA = body->vel_;
    body->OnCollision(info);
    EXPECT_EQ(body->bounciness_, 1e-4f);
    EXPECT_NEAR(body->vel_.y, 2e-4f, 1e-7f);
}

TEST_F(RigidBodyResponseTest, EqualBodiesMeetingHeadOnReverseTheirNormalVelocitiesScaledByTheBounciness) {
    auto [a, sphereA] = MakeBodyWith<SphereCollider>("a", "L", {-0.5f, 0, 0}, false);
    auto [b, sphereB] = MakeBodyWith<SphereCollider>("b", "L", {0.5f, 0, 0}, false);
    a->SetVelocity({2, 0.5f, 0});
    b->SetVelocity({-2, 0, 0});
    CollisionInfo info;
    info.colliderA = sphereA;
    info.colliderB = sphereB;
    info.shapeA = 2;
    info.shapeB = 2;
    info.positionA = {-0.5f, 0, 0};
    info.positionB = {0.5f, 0, 0};
    info.velocityA = a->vel_;
    info.velocityB = b->vel_;
    info.timeOfImpact = 0.0f;
    a->OnCollision(info);
    info.Flip();
    b->OnCollision(info);
    EXPECT_TRUE(Near(a->vel_, {-1, 0.5f, 0})) << "the tangential part is kept";
    EXPECT_TRUE(Near(b->vel_, {1, 0, 0}));
}

TEST_F(RigidBodyResponseTest, ARoundBodyAgainstABoxIsNeverSpedUp) {
    AABBCollider3D *box = MakeStatic<AABBCollider3D>("box", "Floor", {0, 0, 0});
    auto [other, otherBox] = MakeBodyWith<AABBCollider3D>("pusher", "Floor", {0, 0, 0}, false);
    auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "L", {0, 1.0f, 0}, false);
    (void)box;
    body->SetVelocity({0, -1, 0});
    CollisionInfo info;
    info.colliderA = sphere;
    info.colliderB = otherBox;
    info.shapeA = 2;
    info.shapeB = 0;
    info.normal = {0, 1, 0};
    info.velocityA = body->vel_;
    info.velocityB = {0, 20, 0}; // a fast box would throw it up
    body->ResolveRoundBox(info, sphere->worldCenter);
    EXPECT_TRUE(body->speedClamped_);
    EXPECT_NEAR(body->vel_.Length(), 1.0f, 1e-5f);
    body->speedClamped_ = false;
    body->OnCollision(info);
    EXPECT_FALSE(body->speedClamped_) << "cleared at the end of the call";
    (void)other;
}

TEST_F(RigidBodyResponseTest, ACapsuleBumpingAStepKeepsItsVelocityButNotItsStep) {
    AABBCollider3D *step = MakeStatic<AABBCollider3D>("step", "Floor", {0, 0, 0});
    auto [body, capsule] = MakeBodyWith<CapsuleCollider>("walker", "L", {-0.95f, 1.1f, 0}, false);
    body->SetVelocity({2, 0, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestCapsuleVsAABB(*capsule, *step, info));
    ASSERT_TRUE(info.aabbBump);
    body->OnCollision(info);
    EXPECT_EQ(body->vel_, Vector3D(2, 0, 0));
    EXPECT_NE(body->stepVel_, Vector3D(2, 0, 0)) << "the step keeps the response's correction";
}

TEST_F(RigidBodyResponseTest, TheClimbStopDropsTheUpSlopePartOnSteepFacesOnly) {
    struct Case {
        float degrees; // of the face normal from straight up
        bool stops;
    };
    const Case cases[] = {{75.0f, true}, {70.0f, true}, {60.0f, false}, {90.0f, false}};
    for (const Case &c : cases) {
        OBBCollider3D *slope = MakeStatic<OBBCollider3D>("slope", "Floor", {5, 0, 0});
        auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "L", {0, 0, 0}, false);
        body->bounciness_ = 1.0f;
        const float a = c.degrees * 3.1415927f / 180.0f;
        const Vector3D n(-std::sin(a), std::cos(a), 0.0f); // a face rising towards +x
        body->SetVelocity({3, 0, 0});
        CollisionInfo info;
        info.colliderA = sphere;
        info.colliderB = slope;
        info.shapeA = 2;
        info.shapeB = 1;
        info.normal = n;
        info.velocityA = body->vel_;
        body->ResolveRoundOBB(info, sphere->worldCenter);
        const Vector3D upSlope(std::cos(a), std::sin(a), 0.0f);
        if (c.stops) {
            EXPECT_NEAR(body->vel_.Dot(upSlope), 0.0f, 1e-5f) << c.degrees;
            EXPECT_GT(body->vel_.Dot(n), 0.0f) << c.degrees << ": still bounced off";
        } else {
            // With a bounciness of 1 the velocity is the mirror image, its part along the face kept.
            const Vector3D v(3, 0, 0);
            EXPECT_TRUE(Near(body->vel_, v - n * (2.0f * v.Dot(n)), 1e-5f)) << c.degrees << " " << body->vel_;
        }
        EXPECT_EQ(body->obbContactVelY_, body->vel_.y);
        GameObject::Destroy(slope->owner_.Get(), true);
        GameObject::Destroy(body->owner_.Get(), true);
    }
}

TEST_F(RigidBodyResponseTest, ANormalRoundedPastOneIsStillAFloor) {
    OBBCollider3D *slope = MakeStatic<OBBCollider3D>("slab", "Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "L", {0, 0.49f, 0}, false);
    body->SetVelocity({1, -1, 0});
    CollisionInfo info;
    info.colliderA = sphere;
    info.colliderB = slope;
    info.shapeA = 2;
    info.shapeB = 1;
    info.normal = {0, 1.0000001f, 0};
    info.velocityA = body->vel_;
    body->OnCollision(info);
    EXPECT_FALSE(std::isnan(body->vel_.x) || std::isnan(body->vel_.y) || std::isnan(body->stepVel_.y));
    EXPECT_NEAR(body->vel_.x, 1.0f, 1e-5f) << "no climb stop on a floor";
}

// --- Scenes through the collision manager ------------------------------------------------------------------------

TEST_F(RigidBodyResponseTest, ABoxDroppedOntoAFloorComesToRestJustAboveIt) {
    MakeStatic<AABBCollider3D>("floor", "Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto [body, box] = MakeBodyWith<AABBCollider3D>("crate", "Props", {0, 2.5f, 0}, true);
    SetMatrix({{"Props", {"Floor"}}});
    for (int frame = 0; frame < 600; ++frame) {
        PhysicsFrame();
    }
    box->UpdateWorldShape();
    EXPECT_GE(box->worldMin.y, 1e-4f - 1e-6f);
    EXPECT_LE(box->worldMin.y, 1e-3f);
}

TEST_F(RigidBodyResponseTest, ASpherePushedOntoASteepSlopeDoesNotClimbItButOnAGentleOneItDoes) {
    struct Case {
        float slopeDegrees;
        bool climbs;
    };
    for (const Case &c : {Case{75.0f, false}, Case{60.0f, true}}) {
        // A slab turned about z so that its top face rises from the floor at x = 2 at the slope's angle.
        const float a = c.slopeDegrees * 3.1415927f / 180.0f;
        const Vector3D normal(-std::sin(a), std::cos(a), 0.0f);
        const Vector3D along(std::cos(a), std::sin(a), 0.0f);
        const Vector3D centre = Vector3D(2, 0, 0) - normal * 0.5f + along * 3.0f;
        MakeStatic<AABBCollider3D>("floor", "Floor", {0, -0.5f, 0}, {20, 1, 20});
        MakeStatic<OBBCollider3D>("slope", "Floor", centre, {8, 1, 4}, {0, 0, c.slopeDegrees});
        auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "Props", {0.8f, 0.55f, 0}, true);
        SetMatrix({{"Props", {"Floor"}}});
        const float startY = 0.55f; // just above the floor
        float highest = startY;
        body->SetVelocity({6, 0, 0}); // pushed once along the ground
        for (int frame = 0; frame < 240; ++frame) {
            PhysicsFrame();
            highest = std::max(highest, body->owner_.Get()->transform_.GetPosition().y);
        }
        const float endY = body->owner_.Get()->transform_.GetPosition().y;
        if (c.climbs) {
            EXPECT_GT(highest, startY + 0.1f) << c.slopeDegrees;
        } else {
            EXPECT_LE(endY, startY) << c.slopeDegrees;
        }
        for (std::uint64_t uid : Made()) {
            if (GameObject *object = ObjectRegistry::FindByUid(uid)) {
                GameObject::Destroy(object, true);
            }
        }
        Made().clear();
    }
}

TEST_F(RigidBodyResponseTest, ACapsuleWalkingIntoALowStepKeepsMoving) {
    MakeStatic<AABBCollider3D>("floor", "Floor", {0, -0.5f, 0}, {20, 1, 20});
    MakeStatic<AABBCollider3D>("step", "Floor", {2, 0.05f, 0}, {2, 0.1f, 4});
    auto [body, capsule] = MakeBodyWith<CapsuleCollider>("walker", "Props", {0, 1.0f + 1e-3f, 0}, true);
    SetMatrix({{"Props", {"Floor"}}});
    for (int frame = 0; frame < 120; ++frame) {
        body->vel_.x = 1.5f; // walking
        body->stepVel_.x = 1.5f;
        PhysicsFrame();
    }
    EXPECT_GT(body->owner_.Get()->transform_.GetPosition().x, 1.5f) << "past the front of the step";
}

TEST_F(RigidBodyResponseTest, AFastSphereDoesNotTunnelThroughAThinWall) {
    MakeStatic<AABBCollider3D>("wall", "Floor", {0, 0, 0}, {0.1f, 4, 4});
    auto [body, sphere] = MakeBodyWith<SphereCollider>("bullet", "Props", {-2, 0, 0}, false);
    body->SetVelocity({36, 0, 0}); // 0.6 a step, six times the wall's thickness
    SetMatrix({{"Props", {"Floor"}}});
    for (int frame = 0; frame < 30; ++frame) {
        PhysicsFrame();
        ASSERT_LT(body->owner_.Get()->transform_.GetPosition().x, 0.0f) << "frame " << frame;
    }
}

TEST_F(RigidBodyResponseTest, TwoEqualBodiesExchangeTheirNormalVelocityByTheBounciness) {
    auto [a, sphereA] = MakeBodyWith<SphereCollider>("a", "Props", {-1.5f, 0, 0}, false);
    auto [b, sphereB] = MakeBodyWith<SphereCollider>("b", "Props", {1.5f, 0, 0}, false);
    a->SetVelocity({3, 0, 0});
    b->SetVelocity({-3, 0, 0});
    SetMatrix({{"Props", {"Props"}}});
    for (int frame = 0; frame < 60; ++frame) {
        PhysicsFrame();
    }
    EXPECT_NEAR(a->vel_.x, -1.5f, 1e-3f);
    EXPECT_NEAR(b->vel_.x, 1.5f, 1e-3f);
    EXPECT_LT(a->owner_.Get()->transform_.GetPosition().x, b->owner_.Get()->transform_.GetPosition().x);
}

// --- Resting on oriented boxes and discs -------------------------------------------------------------------------

TEST_F(RigidBodyResponseTest, BoxesRestOnTheTopOfAFloorOfEitherBoxKind) {
    // A unit crate dropped from y = 2.5 onto a 10 x 1 x 10 slab whose centre is 0.5 below the origin. Turned by a
    // about z, the slab's top is the plane n . X = d with n = (-sin a, cos a, 0) and d = 0.5 (1 - cos a) (the top's
    // middle is the centre moved 0.5 along n). The crate keeps its axes, so its lowest point along n is its centre
    // minus 0.5 (sin a + cos a): at rest on the top at x, its centre is at y = (d + 0.5 (sin a + cos a) + x sin a) /
    // cos a, which is 0.5 on a level slab (where it lands at x = 0 and stays) and 0.59588 + 0.17633 x on one turned
    // 10 degrees (where its first bounce throws it down the slope, and friction stops it further down). The
    // responses leave 1e-4 of clearance.
    struct Case {
        const char *label;
        bool crateOriented;
        bool floorOriented;
        float floorTurn; // degrees about z
    };
    const Case cases[] = {
        {"axis-aligned crate on a level oriented floor", false, true, 0.0f},
        {"axis-aligned crate on an oriented floor turned 10 degrees", false, true, 10.0f},
        {"oriented crate on an axis-aligned floor", true, false, 0.0f},
    };
    for (const Case &c : cases) {
        const Vector3D floorAt(0, -0.5f, 0);
        if (c.floorOriented) {
            MakeStatic<OBBCollider3D>("floor", "Floor", floorAt, {10, 1, 10}, {0, 0, c.floorTurn});
        } else {
            MakeStatic<AABBCollider3D>("floor", "Floor", floorAt, {10, 1, 10});
        }
        RigidBody *body = c.crateOriented ? MakeBodyWith<OBBCollider3D>("crate", "Props", {0, 2.5f, 0}, true).first
                                          : MakeBodyWith<AABBCollider3D>("crate", "Props", {0, 2.5f, 0}, true).first;
        SetMatrix({{"Props", {"Floor"}}});
        for (int frame = 0; frame < 600; ++frame) {
            PhysicsFrame();
        }
        const Vector3D p = body->owner_.Get()->transform_.GetPosition();
        const float a = c.floorTurn * 3.1415927f / 180.0f;
        const Vector3D n(-std::sin(a), std::cos(a), 0.0f);
        const float top = 0.5f * (1.0f - std::cos(a));
        const float gap = n.Dot(p) - 0.5f * (std::sin(a) + std::cos(a)) - top;
        EXPECT_GE(gap, 0.0f) << c.label << " at " << p;
        EXPECT_LE(gap, 1e-3f) << c.label << " at " << p;
        const float restY = (top + 0.5f * (std::sin(a) + std::cos(a)) + p.x * std::sin(a)) / std::cos(a);
        EXPECT_NEAR(p.y, restY, 1e-3f) << c.label << " at " << p;
        if (c.floorTurn == 0.0f) {
            EXPECT_NEAR(p.x, 0.0f, 1e-3f) << c.label << ": straight down and still";
        } else {
            EXPECT_LT(p.x, 0.0f) << c.label << ": only down the slope";
            EXPECT_GT(p.x, -4.0f) << c.label << ": still on the slab";
        }
        EXPECT_NEAR(p.z, 0.0f, 1e-3f) << c.label << " at " << p;
        EXPECT_NEAR(body->vel_.Length(), 0.0f, 0.05f) << c.label << ": at rest, but for a step of gravity";
        for (std::uint64_t uid : Made()) {
            if (GameObject *object = ObjectRegistry::FindByUid(uid)) {
                GameObject::Destroy(object, true);
            }
        }
        Made().clear();
    }
}

TEST_F(RigidBodyResponseTest, ASphereOnALevelDiscStaysWhereItLands) {
    // A disc of radius 2 at the origin facing up and a ball of radius 0.5 dropped beside its axis at x = 0.2: the
    // ball falls straight down, so it lands and must stay at (0.2, ~0.5, 0); the disc pushes it up to 1.0001 of its
    // radius, so its centre ends between 0.5 - one step of fall and 0.50005.
    MakeStatic<DiscCollider>("disc", "Floor", {0, 0, 0}, {4, 1, 4});
    auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "Props", {0.2f, 1.0f, 0}, true);
    SetMatrix({{"Props", {"Floor"}}});
    for (int frame = 0; frame < 600; ++frame) {
        PhysicsFrame();
    }
    const Vector3D p = body->owner_.Get()->transform_.GetPosition();
    EXPECT_NEAR(p.x, 0.2f, 1e-3f) << p;
    EXPECT_NEAR(p.z, 0.0f, 1e-3f) << p;
    EXPECT_NEAR(p.y, 0.5f, 1e-3f) << p;
    (void)sphere;
}

TEST_F(RigidBodyResponseTest, ASphereOnATiltedDiscSlidesOnlyDownTheSlope) {
    // Turned 20 degrees about z, the disc's normal is (-sin 20, cos 20, 0): its surface falls towards -x along
    // (-cos 20, -sin 20, 0) and is level along z. A ball dropped onto its middle must go down that way only.
    MakeStatic<DiscCollider>("disc", "Floor", {0, 0, 0}, {8, 1, 8}, {0, 0, 20}); // radius 4
    auto [body, sphere] = MakeBodyWith<SphereCollider>("ball", "Props", {0.0f, 1.0f, 0}, true);
    SetMatrix({{"Props", {"Floor"}}});
    const float a = 20.0f * 3.1415927f / 180.0f;
    const Vector3D n(-std::sin(a), std::cos(a), 0.0f);
    float landedX = 0.0f;
    bool landed = false;
    for (int frame = 0; frame < 120; ++frame) {
        PhysicsFrame();
        // The first response records the velocity it began with.
        landed = landed || body->preContactVel_ != Vector3D{};
        const Vector3D p = body->owner_.Get()->transform_.GetPosition();
        if (!landed) {
            landedX = p.x;
        }
        EXPECT_NEAR(p.z, 0.0f, 1e-5f) << "frame " << frame << ": nothing pushes it across the slope";
        EXPECT_LE(p.x, landedX + 1e-5f) << "frame " << frame << ": never up the slope";
        EXPECT_GE(n.Dot(p), 0.5f - 0.02f) << "frame " << frame << ": never through the disc";
    }
    const Vector3D p = body->owner_.Get()->transform_.GetPosition();
    EXPECT_LT(p.x, landedX - 0.2f) << "it slid down the slope: " << p;
    EXPECT_LT(p.y, 1.0f - 0.5f - 0.05f) << p;
    (void)sphere;
}

} // namespace

// --- A capped body pressed against a heavier one ------------------------------------------------------------------

// The collision passes may deliver the same contact several times in one step, each record carrying the body's step
// velocity as the test read it, and each impulse builds on the velocity the last one left. A capped body keeps its
// velocity and the step velocity that moves it within its caps however often the contact comes.
TEST_F(RigidBodyResponseTest, RepeatedContactsInOneStepKeepACappedBodyWithinItsCaps) {
    auto [puppet, info] = CappedAgainstHeavy(10.0f);
    puppet->SetVelocity({0.5f, 0, 11.0f}); // pushing into the heavy body along +z
    info.velocityB = {0, 0, 0};
    info.timeOfImpact = 0.1f;
    // Each pass's record is delivered three times (the body's components and its ancestors each receive it), and the
    // next pass reads the step velocity the last response left.
    for (int pass = 0; pass < 4; ++pass) {
        info.velocityA = puppet->stepVel_;
        for (int delivery = 0; delivery < 3; ++delivery) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", delivery " << delivery);
            puppet->OnCollision(info);
            ASSERT_LE(std::hypot(puppet->vel_.x, puppet->vel_.z), 12.0f + 1e-4f) << puppet->vel_;
            ASSERT_LE(std::hypot(puppet->stepVel_.x, puppet->stepVel_.z), 12.0f + 1e-4f) << puppet->stepVel_;
        }
    }
}

// A heavy body rushing into a capped one throws it off no faster than its cap: the step velocity that moves it comes
// from the capped velocity.
TEST_F(RigidBodyResponseTest, AHeavyBodyRushingIntoACappedOneMovesItNoFasterThanTheCap) {
    auto [puppet, info] = CappedAgainstHeavy(4.0f);
    puppet->SetVelocity({0, 0, 2.0f});
    info.velocityA = puppet->stepVel_;
    info.velocityB = {0, 0, -30.0f};
    info.timeOfImpact = 0.0f;
    puppet->OnCollision(info);
    EXPECT_NEAR(puppet->vel_.z, -12.0f, 1e-4f) << "thrown back, at the cap";
    EXPECT_TRUE(Near(puppet->stepVel_, puppet->vel_)) << "moved by the capped velocity from the impact on";
}

// The same through the collision manager: the puppet steered into a standing heavy capsule frame after frame never
// moves further in a step than its capped speed carries it.
TEST_F(RigidBodyResponseTest, ACappedCapsuleSteeredIntoAHeavyCapsuleNeverOutrunsItsCap) {
    auto [puppet, own] = MakeBodyWith<CapsuleCollider>("puppet", "Props", {0, 1, 0}, false);
    auto [heavy, other] = MakeBodyWith<CapsuleCollider>("heavy", "Props", {0, 1, 1.1f}, false);
    (void)own;
    (void)other;
    heavy->mass_ = 4.0f;
    puppet->capVelocity_ = true;
    puppet->maxXZ_speed = 12.0f;
    puppet->maxY_speed = 20.0f;
    SetMatrix({{"Props", {"Props"}}});
    const float reach = 12.0f * kStep * 1.001f;
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const Vector3D toHeavy =
            heavy->owner_.Get()->transform_.GetPosition() - puppet->owner_.Get()->transform_.GetPosition();
        puppet->SetVelocity(Vector3D(toHeavy.x, 0, toHeavy.z).Normalized() * 12.0f);
        heavy->SetVelocity({0, 0, 0});
        const Vector3D before = puppet->owner_.Get()->transform_.GetPosition();
        PhysicsFrame();
        const Vector3D moved = puppet->owner_.Get()->transform_.GetPosition() - before;
        ASSERT_LE(std::hypot(moved.x, moved.z), reach) << "moved " << moved;
        ASSERT_LE(std::hypot(puppet->vel_.x, puppet->vel_.z), 12.0f + 1e-4f);
    }
}
