// The sphere, capsule and disc colliders: world radii and heights from the world scale, the upright capsule, the
// disc's normal under rotation and non-uniform scale, their swept boxes and wire shapes.
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/GizmoVertices.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::operator<<;

namespace {

using testing_support::Near;

// Places each round collider on an object with a chosen position, rotation and scale, then
// compares the world shape that UpdateWorldShape derives with values worked out by hand. The local
// fields and the transform are inputs; the world centre, radius, height, normal and swept box are
// results, and stay out of date until the next update. Most shapes here have no rigid body, so
// their swept box is just the box at rest. The last test goes through the drawing calls instead
// and reads the shapes back from the shared Gizmo vertex buffer.
class RoundColliderTest : public testing_support::PhysicsWorld {
protected:
    // Initialises the collider but does not update its world shape, so a test can still change
    // local fields and must then call UpdateWorldShape itself.
    template <class Shape>
    static Shape *MakeShape(const Vector3D &position, const Vector3D &rotation, const Vector3D &scale) {
        GameObject *object = Make("Round", position);
        object->transform_.SetLocalRotation(rotation);
        object->transform_.SetLocalScale(scale);
        Shape *shape = object->AddComponent<Shape>();
        shape->OnInit();
        return shape;
    }
    // Destroys the whole object, not just the component, so the pointer passed in must not be used
    // afterwards.
    static void DestroyOwner(Component *component) {
        GameObject *object = component->owner_.Get();
        GameObject::Destroy(object);
    }
};

TEST_F(RoundColliderTest, ThePropertyTables) {
    // The value labelled Radius is the authored one; the world radius is half of it times the
    // scale, so an authored 1 at unit scale gives 0.5.
    testing_support::ExpectTableRows(
        SphereCollider::PropertyTable(), "SphereCollider",
        {{"Collider", 41, 0, nullptr}, {"localCenter", 5, 0, "Center"}, {"localRadius", 2, 0, "Radius"}});
    testing_support::ExpectTableRows(CapsuleCollider::PropertyTable(), "CapsuleCollider",
                                     {{"Collider", 41, 0, nullptr},
                                      {"localCenter", 5, 0, "Center"},
                                      {"localRadius", 2, 0, "Radius"},
                                      {"localHeight", 2, 0, "Height"}});
    testing_support::ExpectTableRows(
        DiscCollider::PropertyTable(), "DiscCollider",
        {{"Collider", 41, 0, nullptr}, {"localCenter", 5, 0, "Center"}, {"localRadius", 2, 0, "Radius"}});
}

TEST_F(RoundColliderTest, SphereRadiusIsHalfTheLocalRadiusTimesTheLargestScale) {
    struct Case {
        const char *what;
        Vector3D position, rotation, scale, localCenter;
        float localRadius;
        Vector3D expectCenter;
        float expectRadius;
    };
    // In the non-uniform row the largest scale, 3, decides: 0.5 * 1 * 3 = 1.5. In the rotated row
    // the centre (1, 0, 0) is first scaled to (2, 0, 0) and then turned 90 degrees about y to (0,
    // 0, -2), with a radius of 0.5 * 2 * 2 = 2. A scale of zero gives a radius of zero and a box
    // shrunk to a point.
    const Case cases[] = {
        {"unit", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0}, 0.5f},
        {"non-uniform scale", {1, 2, 3}, {0, 0, 0}, {1, 3, 2}, {0, 0, 0}, 1, {1, 2, 3}, 1.5f},
        {"off-centre, rotated", {0, 0, 0}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, 2, {0, 0, -2}, 2.0f},
        {"zero scale", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameObject *object = Make("Ball", c.position);
        object->transform_.SetLocalRotation(c.rotation);
        object->transform_.SetLocalScale(c.scale);
        auto *sphere = object->AddComponent<SphereCollider>();
        sphere->localCenter = c.localCenter;
        sphere->localRadius = c.localRadius;
        sphere->OnInit();
        sphere->UpdateWorldShape();
        EXPECT_TRUE(Near(sphere->worldCenter, c.expectCenter));
        EXPECT_FLOAT_EQ(sphere->worldRadius, c.expectRadius);
        const Vector3D r(c.expectRadius, c.expectRadius, c.expectRadius);
        // Without a body there is no motion to sweep, so the box reaches exactly one radius from
        // the centre on each axis.
        EXPECT_TRUE(Near(sphere->sweptMin, c.expectCenter - r));
        EXPECT_TRUE(Near(sphere->sweptMax, c.expectCenter + r));
        GameObject::Destroy(object);
    }
}

TEST_F(RoundColliderTest, TheSphereSweepsDownAlongItsStepVelocityOnly) {
    RigidBody *body = MakeBody("Dropped", {0, 0, 0}, false);
    auto *sphere = body->owner_.Get()->AddComponent<SphereCollider>();
    sphere->OnInit();
    // The sweep covers 0.25 * -4 = -1 in y. The lower side moves from -0.5 to -1.5 while the upper
    // stays at 0.5, because the box has to hold the start of the motion as well as its end.
    sphere->motionTime = 0.25f;
    body->stepVel_ = Vector3D(0, -4, 0);
    sphere->UpdateWorldShape();
    EXPECT_TRUE(Near(sphere->sweptMin, Vector3D(-0.5f, -1.5f, -0.5f)));
    EXPECT_TRUE(Near(sphere->sweptMax, Vector3D(0.5f, 0.5f, 0.5f)));
    DestroyBody(body);
}

TEST_F(RoundColliderTest, TheCapsuleStaysUprightAndScalesItsHeightByTheYScale) {
    // The last two rotations would tip a capsule that followed its object, yet all three must give
    // the same box.
    for (const Vector3D rotation : {Vector3D(0, 0, 0), Vector3D(0, 0, 90), Vector3D(40, 10, 70)}) {
        SCOPED_TRACE(rotation);
        auto *capsule = MakeShape<CapsuleCollider>({0, 3, 0}, rotation, {2, 0.5f, 1});
        // Set after OnInit, which is early enough because UpdateWorldShape reads the local fields
        // again.
        capsule->localHeight = 2.0f;
        capsule->UpdateWorldShape();
        EXPECT_FLOAT_EQ(capsule->worldRadius, 1.0f);
        // The height is 2 * 0.5 = 1 and measures only the stretch between the centres of the round
        // ends. Each end adds a radius of 1, so the box reaches 0.5 + 1 = 1.5 above and below the
        // centre at y = 3.
        EXPECT_FLOAT_EQ(capsule->worldHeight, 1.0f);
        EXPECT_TRUE(Near(capsule->worldCenter, Vector3D(0, 3, 0)));
        EXPECT_TRUE(Near(capsule->sweptMin, Vector3D(-1, 1.5f, -1)));
        EXPECT_TRUE(Near(capsule->sweptMax, Vector3D(1, 4.5f, 1)));
        DestroyOwner(capsule);
    }
}

TEST_F(RoundColliderTest, TheDiscNormalFollowsTheLocalUpAxisAndStaysPerpendicularUnderScale) {
    struct Case {
        const char *what;
        Vector3D rotation, scale;
    };
    const Case cases[] = {
        {"unrotated", {0, 0, 0}, {1, 1, 1}},
        {"tilted 90 degrees about Z", {0, 0, 90}, {1, 1, 1}},
        {"tilted and squashed", {0, 0, 45}, {1, 3, 1}},
        {"tilted and stretched sideways", {30, 0, 45}, {4, 1, 0.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *disc = MakeShape<DiscCollider>({1, 1, 1}, c.rotation, c.scale);
        disc->UpdateWorldShape();
        // The world matrix serves as the reference: it carries two axes of the disc's plane into
        // the world, and a vector perpendicular to both can only be the normal or its opposite.
        // The check against the local up axis then settles the sign.
        const Matrix4x4 m = disc->owner_.Get()->transform_.GetWorldMatrix();
        const Vector3D inPlaneX = m.TransformDirection(Vector3D(1, 0, 0));
        const Vector3D inPlaneZ = m.TransformDirection(Vector3D(0, 0, 1));
        EXPECT_NEAR(disc->worldNormal.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(disc->worldNormal.Dot(inPlaneX), 0.0f, 1e-5f);
        EXPECT_NEAR(disc->worldNormal.Dot(inPlaneZ), 0.0f, 1e-5f);
        EXPECT_GT(disc->worldNormal.Dot(m.TransformDirection(Vector3D(0, 1, 0))), 0.0f) << "on the local up side";
        EXPECT_TRUE(Near(disc->worldCenter, Vector3D(1, 1, 1)));
        DestroyOwner(disc);
    }
    auto *tilted = MakeShape<DiscCollider>({0, 0, 0}, {0, 0, 90}, {1, 1, 1});
    tilted->UpdateWorldShape();
    // A quarter turn about z takes +y to -x, which pins the direction of rotation as well as the
    // axis.
    EXPECT_TRUE(Near(tilted->worldNormal, Vector3D(-1, 0, 0)));
    DestroyOwner(tilted);
}

TEST_F(RoundColliderTest, ASingularDiscMatrixKeepsTheLocalNormal) {
    // A y scale of 0 leaves the world matrix without an inverse. The normal then stays at (0, 1,
    // 0) and ignores the 30 degree tilt, which would otherwise give about (-0.5, 0.87, 0), but it
    // remains a unit vector free of NaN.
    auto *disc = MakeShape<DiscCollider>({0, 0, 0}, {0, 0, 30}, {1, 0, 1});
    disc->UpdateWorldShape();
    EXPECT_EQ(disc->worldNormal, Vector3D(0, 1, 0));
    DestroyOwner(disc);
}

TEST_F(RoundColliderTest, TheDiscBroadBoxSpansTheAuthoredRadius) {
    auto *disc = MakeShape<DiscCollider>({2, 0, 0}, {0, 0, 0}, {1, 1, 1});
    disc->UpdateWorldShape();
    // The disc itself has a radius of 0.5, while its box reaches the authored 1 to each side,
    // twice as far. The box is therefore no measure of the disc's real edge. Across the plane it
    // gets 1e-6 each way, so that it is not entirely flat.
    EXPECT_FLOAT_EQ(disc->worldRadius, 0.5f);
    EXPECT_TRUE(Near(disc->sweptMin, Vector3D(1, -1e-6f, -1), 1e-7f));
    EXPECT_TRUE(Near(disc->sweptMax, Vector3D(3, 1e-6f, 1), 1e-7f));

    // The quarter turn swaps the axes: the thin side now lies along x around 2, and the span of 1
    // lies along y.
    disc->owner_.Get()->transform_.SetLocalRotation(Vector3D(0, 0, 90));
    disc->UpdateWorldShape();
    EXPECT_TRUE(Near(disc->sweptMin, Vector3D(2 - 1e-6f, -1, -1), 1e-5f)) << "the box turns with the disc";
    EXPECT_TRUE(Near(disc->sweptMax, Vector3D(2 + 1e-6f, 1, 1), 1e-5f));
    DestroyOwner(disc);
}

TEST_F(RoundColliderTest, WireShapesRefreshTheShapeAndDrawInYellow) {
    auto *sphere = MakeShape<SphereCollider>({0, 1, 0}, {0, 0, 0}, {2, 2, 2});
    auto *capsule = MakeShape<CapsuleCollider>({0, 5, 0}, {0, 0, 0}, {1, 2, 1});
    auto *disc = MakeShape<DiscCollider>({3, 0, 0}, {0, 0, 90}, {1, 1, 1});
    // Neither drawing call may add a vertex with this switch alone, so both are tried before the
    // second switch goes on.
    DebugManager::ShowColliders = 1;
    for (Collider *collider :
         {static_cast<Collider *>(sphere), static_cast<Collider *>(capsule), static_cast<Collider *>(disc)}) {
        collider->OnLateUpdate();
        collider->OnEditorUpdate();
    }
    EXPECT_EQ(Gizmo::VertexCount, 0) << "collider drawing needs the debug drawing too";

    DebugManager::ShowDebug = 1;
    for (Collider *collider :
         {static_cast<Collider *>(sphere), static_cast<Collider *>(capsule), static_cast<Collider *>(disc)}) {
        // The call order fixes the layout of the buffer: the sphere starts at vertex 0, the
        // capsule at 72 and the circle at 72 + 104 = 176. The reads below depend on these offsets.
        collider->OnLateUpdate();
    }
    // A sphere of 72 vertices, a capsule of 104 and a circle of 24.
    ASSERT_EQ(Gizmo::VertexCount, 72 + 104 + 24);
    const testing_support::GizmoRound ball = testing_support::GizmoSphereAt(0);
    EXPECT_TRUE(Near(ball.centre, Vector3D(0, 1, 0)));
    EXPECT_NEAR(ball.diameter, 2.0f, 1e-5f);
    const testing_support::GizmoCapsule pill = testing_support::GizmoCapsuleAt(72);
    EXPECT_TRUE(Near(pill.centre, Vector3D(0, 5, 0)));
    // The y scale of 2 counts for the radius too, as the largest of the three: 0.5 * 1 * 2 = 1,
    // hence a diameter of 2.
    EXPECT_NEAR(pill.diameter, 2.0f, 1e-5f);
    EXPECT_NEAR(pill.height, 2.0f, 1e-5f);
    const testing_support::GizmoCircle ring = testing_support::GizmoCircleAt(176);
    EXPECT_TRUE(Near(ring.normal, Vector3D(-1, 0, 0)));
    // The circle is drawn at the world radius of 0.5, not at the wider reach of the broad box.
    EXPECT_NEAR(ring.diameter, 1.0f, 1e-5f);
    for (int vertex = 0; vertex < Gizmo::VertexCount; ++vertex) {
        EXPECT_TRUE(Near(testing_support::GizmoColour(vertex), Color(1, 1, 0, 1))) << vertex;
    }
    EXPECT_FLOAT_EQ(capsule->worldHeight, 2.0f) << "drawing refreshed the world shape";
    DestroyOwner(sphere);
    DestroyOwner(capsule);
    DestroyOwner(disc);
}

} // namespace
