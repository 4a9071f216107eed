// The axis-aligned and oriented box colliders: offset clamps, world boxes under rotation, ignoreRotation, negative
// and mirroring scales, face records, swept boxes and wire shapes.
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/GizmoVertices.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using testing_support::operator<<;

namespace {

using testing_support::Near;

// Builds one box collider at a time on a small object, runs its life-cycle calls by hand and
// compares the resulting bounds, corners and faces with fixed numbers. The order of calls carries
// the meaning: transform, offsets and flags are set first, OnInit clamps the offsets, and
// UpdateWorldShape then derives the world box and the swept box around it. Nothing refreshes those
// by itself, so a value read too early is still the default. The wire shape test also goes through
// static debug flags and a static vertex counter, which outlive a single collider.
constexpr float kHalfDiagonal = 0.70710678f;

// MakeBox stops after OnInit, which leaves the world box at its defaults; a test has to call
// UpdateWorldShape, or draw the box, before it reads any world value.
class BoxColliderTest : public testing_support::PhysicsWorld {
protected:
    // An object with the transform given and a box collider that has initialised.
    template <class Box>
    static Box *MakeBox(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                        const Vector3D &scale) {
        GameObject *object = Make(name, position);
        object->transform_.SetLocalRotation(rotation);
        object->transform_.SetLocalScale(scale);
        Box *box = object->AddComponent<Box>();
        box->OnInit();
        return box;
    }
    // Destroying the object takes its components along, so the collider pointer passed in dangles
    // after this call and must be the last use of it.
    static void DestroyOwner(Component *component) {
        GameObject *object = component->owner_.Get();
        GameObject::Destroy(object);
    }
};

// The two tables differ in more than ignoreRotation: the axis-aligned one has a Component row as
// well as a Collider row, the oriented one has only Collider. A property added to or relabelled in
// either class has to be changed here too.
TEST_F(BoxColliderTest, ThePropertyTables) {
    testing_support::ExpectTableRows(AABBCollider3D::PropertyTable(), "AABBCollider3D",
                                     {
                                         {"Component", 41, 0, nullptr},
                                         {"Collider", 41, 0, nullptr},
                                         {"centerPoint", 5, 0, "Center"},
                                         {"posOffsets", 5, 0, "Positive offsets"},
                                         {"negOffsets", 5, 0, "Negative offsets"},
                                         {"ignoreRotation", 1, 0, "Ignore rotation when building bounding box"},
                                     });
    testing_support::ExpectTableRows(OBBCollider3D::PropertyTable(), "OBBCollider3D",
                                     {
                                         {"Collider", 41, 0, nullptr},
                                         {"centerPoint", 5, 0, "Center"},
                                         {"posOffsets", 5, 0, "Positive offsets"},
                                         {"negOffsets", 5, 0, "Negative offsets"},
                                     });
}

TEST_F(BoxColliderTest, InitialisationClampsOffsetsThatPointTheWrongWay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool oriented : {false, true}) {
        SCOPED_TRACE(oriented ? "oriented" : "axis-aligned");
        GameObject *object = Make("Box");
        // The offsets are not reached through Collider, so pointers to them let one set of checks
        // serve both classes.
        Vector3D *pos = nullptr;
        Vector3D *neg = nullptr;
        Collider *collider = nullptr;
        if (oriented) {
            auto *box = object->AddComponent<OBBCollider3D>();
            pos = &box->posOffsets;
            neg = &box->negOffsets;
            collider = box;
        } else {
            auto *box = object->AddComponent<AABBCollider3D>();
            pos = &box->posOffsets;
            neg = &box->negOffsets;
            collider = box;
        }
        *pos = Vector3D(0, -1, 2);
        *neg = Vector3D(-1, 0.5f, -3);
        // Zero counts as the wrong way, not just the opposite sign: posOffsets 0 and -1 both
        // become 0.001, and negOffsets 0.5 becomes -0.001, while 2, -1 and -3 pass unchanged. The
        // box therefore keeps some thickness on each of these axes.
        collider->OnInit();
        EXPECT_EQ(*pos, Vector3D(0.001f, 0.001f, 2));
        EXPECT_EQ(*neg, Vector3D(-1, -0.001f, -3));

        *pos = Vector3D(0.0005f, nan, 1);
        *neg = Vector3D(-0.0005f, nan, 0);
        collider->OnEditorUpdate(); // clamps as well
        // The clamp looks at the sign and not at the size: 0.0005 is smaller than the 0.001 that
        // replaces a bad value, yet it is kept.
        EXPECT_EQ(pos->x, 0.0005f) << "a small positive offset stays";
        // Every ordered comparison with NaN is false, so a test for zero or below lets it through.
        // Writing the clamp as a negated test, such as !(x > 0), would replace NaN and fail here.
        EXPECT_TRUE(std::isnan(pos->y)) << "NaN stays";
        EXPECT_EQ(neg->x, -0.0005f);
        EXPECT_TRUE(std::isnan(neg->y));
        EXPECT_EQ(neg->z, -0.001f);
        GameObject::Destroy(object);
    }
}

TEST_F(BoxColliderTest, AxisAlignedWorldBoxes) {
    struct Case {
        const char *what;
        Vector3D position, rotation, scale;
        bool ignoreRotation;
        Vector3D centerPoint;
        Vector3D expectMin, expectMax, expectCenter;
    };
    // A unit cube turned 45 degrees about Y reaches 0.5 * cos 45 + 0.5 * sin 45 = 0.7071 along x
    // and z, while y keeps its 0.5.
    const float h = kHalfDiagonal;
    // Two rows need working out. Scale -2 sends local x from -0.5..0.5 to 1..-1, so the ends must
    // be sorted after scaling or minimum and maximum would swap. In the last row the centre (1, 0,
    // 0) is scaled to (2, 0, 0) and moved to (2, 5, 0); the half size is 1, which gives x from 1
    // to 3 and y from 4 to 6.
    const Case cases[] = {
        {"unrotated",
         {1, 2, 3},
         {0, 0, 0},
         {1, 1, 1},
         false,
         {0, 0, 0},
         {0.5f, 1.5f, 2.5f},
         {1.5f, 2.5f, 3.5f},
         {1, 2, 3}},
        {"45 degrees about Y",
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         false,
         {0, 0, 0},
         {-h, -0.5f, -h},
         {h, 0.5f, h},
         {0, 0, 0}},
        {"45 degrees about Y, rotation ignored",
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         true,
         {0, 0, 0},
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         {0, 0, 0}},
        {"negative scale on x",
         {0, 0, 0},
         {0, 0, 0},
         {-2, 1, 1},
         false,
         {0, 0, 0},
         {-1, -0.5f, -0.5f},
         {1, 0.5f, 0.5f},
         {0, 0, 0}},
        {"off-centre box, scaled", {0, 5, 0}, {0, 0, 0}, {2, 2, 2}, false, {1, 0, 0}, {1, 4, -1}, {3, 6, 1}, {2, 5, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameObject *object = Make("Box", c.position);
        object->transform_.SetLocalRotation(c.rotation);
        object->transform_.SetLocalScale(c.scale);
        auto *box = object->AddComponent<AABBCollider3D>();
        box->ignoreRotation = c.ignoreRotation;
        box->centerPoint = c.centerPoint;
        box->OnInit();
        box->UpdateWorldShape();
        EXPECT_TRUE(Near(box->worldMin, c.expectMin));
        EXPECT_TRUE(Near(box->worldMax, c.expectMax));
        EXPECT_TRUE(Near(box->worldCenter, c.expectCenter));
        // Compared exactly, unlike the bounds above: with nothing to sweep, the values must be
        // carried over and not computed again with rounding.
        EXPECT_EQ(box->sweptMin, box->worldMin) << "no moveable: the swept box is the world box";
        EXPECT_EQ(box->sweptMax, box->worldMax);
        GameObject::Destroy(object);
    }
}

TEST_F(BoxColliderTest, IgnoringRotationPlacesAChildBoxAsIfItHadNoParent) {
    GameObject *parent = Make("Parent", {10, 0, 0});
    parent->transform_.SetLocalRotation(Vector3D(0, 30, 0));
    parent->transform_.SetLocalScale(Vector3D(2, 2, 2));
    GameObject *child = MakeChild(parent, "Child", {1, 2, 3});
    child->transform_.SetLocalScale(Vector3D(2, 1, 1));
    auto *box = child->AddComponent<AABBCollider3D>();
    box->ignoreRotation = true;
    box->OnInit();
    box->UpdateWorldShape();
    // The flag drops the whole parent transform, not just its turn. Only the child's local
    // position (1, 2, 3) and local scale (2, 1, 1) count: x is 1 - 1 to 1 + 1, y is 2 - 0.5 to 2 +
    // 0.5 and z is 3 - 0.5 to 3 + 0.5. The parent's offset of 10 and scale of 2 leave no trace.
    EXPECT_TRUE(Near(box->worldMin, Vector3D(0, 1.5f, 2.5f)));
    EXPECT_TRUE(Near(box->worldMax, Vector3D(2, 2.5f, 3.5f)));

    // A change of the flag shows only after the next UpdateWorldShape.
    box->ignoreRotation = false;
    box->UpdateWorldShape();
    EXPECT_FALSE(Near(box->worldMin, Vector3D(0, 1.5f, 2.5f))) << "with the parent it is elsewhere";
    // centerPoint is zero, so the middle of the box falls on the child's world position, however
    // the parent is turned.
    EXPECT_TRUE(Near(box->worldCenter, child->transform_.GetPosition()));
    GameObject::Destroy(parent);
}

TEST_F(BoxColliderTest, AxisAlignedFacesAreTheWorldBoxFacesInRecordOrder) {
    auto *box = MakeBox<AABBCollider3D>("Box", {1, 2, 3}, {0, 0, 0}, {2, 2, 2});
    box->UpdateWorldShape();
    EXPECT_EQ(box->faces[0].normal, Vector3D()) << "faces are built only on demand";
    // GetFaces fills the collider's own array and returns a pointer into it, so the result is no
    // copy and lives only as long as the box.
    const BoxFace *faces = box->GetFaces();
    ASSERT_EQ(faces, box->faces);
    // The index of a record is part of the contract: -Z, +X, +Z, -X, +Y, -Y. Code that picks a
    // face by number depends on this order.
    const Vector3D normals[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(faces[i].normal, normals[i]);
        // Scale 2 makes each half size exactly 1, so a face centre is the box centre plus the unit
        // normal; for +X that is (2, 2, 3). With another scale the normal would have to be
        // multiplied by the half size.
        EXPECT_TRUE(Near(faces[i].centre, Vector3D(1, 2, 3) + normals[i]));
        // Building the faces leaves the edges at zero, so they can't be read from these records.
        EXPECT_EQ(faces[i].edges[0].start, Vector3D());
    }
    EXPECT_EQ(faces[0].corners[0], Vector3D(0, 1, 2)) << "corner 0 is the minimum";
    EXPECT_EQ(faces[1].corners[2], Vector3D(2, 3, 4)) << "corner 7 is the maximum";
    // Records and contact faces number the sides differently, so a record index has to go through
    // kContactFace before it is used as a contact face.
    EXPECT_EQ(BoxFace::kContactFace[4], 0) << "record 4 is the top face";
    EXPECT_EQ(BoxFace::kContactFace[5], 1) << "record 5 is the bottom face";
    DestroyOwner(box);
}

TEST_F(BoxColliderTest, OrientedBoxCornersAndFaces) {
    auto *box = MakeBox<OBBCollider3D>("Turned", {1, 2, 3}, {0, 0, 90}, {1, 1, 1});
    box->UpdateWorldShape();
    // 90 degrees about Z takes local x to world y and local y to world -x.
    EXPECT_TRUE(Near(box->worldCorners[0], Vector3D(1.5f, 1.5f, 2.5f)));
    // The bits of a corner index choose the side: bit 0 is local x, bit 1 local y, bit 2 local z.
    // Corner 1 is local (0.5, -0.5, -0.5), which turns into (0.5, 0.5, -0.5) and lands at (1.5,
    // 2.5, 2.5).
    EXPECT_TRUE(Near(box->worldCorners[1], Vector3D(1.5f, 2.5f, 2.5f)));
    EXPECT_TRUE(Near(box->worldCorners[2], Vector3D(0.5f, 1.5f, 2.5f)));
    EXPECT_TRUE(Near(box->worldCorners[7], Vector3D(0.5f, 2.5f, 3.5f)));
    // After the turn the minimum is at corner 2 and no longer at corner 0, so the bounds have to
    // be searched over the corners and can't be taken from fixed indices.
    EXPECT_TRUE(Near(box->worldMin, Vector3D(0.5f, 1.5f, 2.5f)));
    EXPECT_TRUE(Near(box->worldMax, Vector3D(1.5f, 2.5f, 3.5f)));
    EXPECT_TRUE(Near(box->worldCenter, Vector3D(1, 2, 3)));
    // No GetFaces call comes first: for the oriented box UpdateWorldShape already fills the faces,
    // while the axis-aligned box waits until they are asked for.
    EXPECT_TRUE(Near(box->faces[1].normal, Vector3D(0, 1, 0))) << "the local +X face now faces +Y";
    EXPECT_TRUE(Near(box->faces[4].normal, Vector3D(-1, 0, 0))) << "the local +Y face now faces -X";
    for (const BoxFace &face : box->faces) {
        EXPECT_GT(face.normal.Dot(face.centre - box->worldCenter), 0.0f) << "outwards";
    }
    DestroyOwner(box);
}

// A face normal comes from the winding of its corners, and a mirror reverses that winding. The
// local +X face lands at x = -0.5 but its normal still reads (1, 0, 0), so the dot product is
// -0.5. Code that uses these normals can't assume that they point outwards under a negative scale.
TEST_F(BoxColliderTest, AMirroringTransformTurnsTheOrientedFacesInwards) {
    auto *box = MakeBox<OBBCollider3D>("Mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1});
    box->UpdateWorldShape();
    // The bounds are sorted whatever the sign of the scale; only the faces feel the mirror.
    EXPECT_LT(box->worldMin.x, box->worldMax.x);
    for (int i = 0; i < 6; ++i) {
        const BoxFace &face = box->faces[i];
        EXPECT_LT(face.normal.Dot(face.centre - box->worldCenter), 0.0f) << "face " << i << " points inwards";
    }
    DestroyOwner(box);
}

TEST_F(BoxColliderTest, TheSweptBoxGrowsAlongTheStepVelocityOfAnEnabledMoveable) {
    for (bool oriented : {false, true}) {
        SCOPED_TRACE(oriented ? "oriented" : "axis-aligned");
        RigidBody *body = MakeBody("Mover", {0, 0, 0}, false);
        GameObject *object = body->owner_.Get();
        Collider *collider = oriented ? static_cast<Collider *>(object->AddComponent<OBBCollider3D>())
                                      : static_cast<Collider *>(object->AddComponent<AABBCollider3D>());
        // The body is already on the object here, since OnInit is what binds the collider to it.
        collider->OnInit();
        // Set after OnInit, which computes a motion time of its own and would overwrite this one.
        collider->motionTime = 0.5f;
        body->stepVel_ = Vector3D(2, -1, 0);
        collider->UpdateWorldShape();
        // The motion is (2, -1, 0) * 0.5 = (1, -0.5, 0). Each axis grows only on the side it moves
        // towards: maximum x goes from 0.5 to 1.5, minimum y from -0.5 to -1, and the other sides
        // stay.
        EXPECT_TRUE(Near(collider->sweptMin, Vector3D(-0.5f, -1.0f, -0.5f)));
        EXPECT_TRUE(Near(collider->sweptMax, Vector3D(1.5f, 0.5f, 0.5f)));

        body->isEnabled = false;
        // Starts again from the world box and not from the last swept box, so the earlier growth
        // is gone without another UpdateWorldShape.
        collider->UpdateSweptBounds();
        EXPECT_TRUE(Near(collider->sweptMin, Vector3D(-0.5f, -0.5f, -0.5f))) << "a disabled moveable does not sweep";
        EXPECT_TRUE(Near(collider->sweptMax, Vector3D(0.5f, 0.5f, 0.5f)));
        DestroyBody(body);
    }
}

TEST_F(BoxColliderTest, WireShapesAreDrawnOnlyWhileBothDebugFlagsAreOn) {
    auto *aabb = MakeBox<AABBCollider3D>("Crate", {0, 1, 0}, {0, 45, 0}, {1, 1, 1});
    auto *obb = MakeBox<OBBCollider3D>("Ramp", {5, 0, 0}, {0, 0, 30}, {2, 1, 1});
    // Runs through no flag, ShowDebug alone and ShowColliders alone; the case with both on follows
    // the loop.
    for (int flags = 0; flags < 3; ++flags) {
        DebugManager::ShowDebug = flags == 1;
        DebugManager::ShowColliders = flags == 2;
        aabb->OnLateUpdate();
        obb->OnLateUpdate();
        EXPECT_EQ(Gizmo::VertexCount, 0) << "flags " << flags;
    }
    EXPECT_EQ(aabb->worldMax, Vector3D(0.5f, 0.5f, 0.5f)) << "nothing refreshed the world box yet";

    DebugManager::ShowDebug = 1;
    DebugManager::ShowColliders = 1;
    aabb->OnLateUpdate();
    obb->OnLateUpdate();
    // Two boxes of 24 vertices, then the ramp's sphere marker of 72.
    ASSERT_EQ(Gizmo::VertexCount, 24 + 24 + 72);
    // The object sits at y = 1, so the top is 1 + 0.5, and the turn widens x and z to the half
    // diagonal.
    EXPECT_TRUE(Near(aabb->worldMax, Vector3D(kHalfDiagonal, 1.5f, kHalfDiagonal))) << "drawing refreshes the box";
    // The first argument is the vertex where a shape begins: 0 for the crate, 24 for the ramp's
    // box and 48 for its marker. It follows the order of the two OnLateUpdate calls, so swapping
    // them would break these lookups.
    EXPECT_TRUE(Near(testing_support::GizmoBoxCorner(0, 1, 1, 1), aabb->worldMax));
    EXPECT_TRUE(Near(testing_support::GizmoBoxCorner(0, -1, -1, -1), aabb->worldMin));
    EXPECT_TRUE(Near(testing_support::GizmoColour(0), Color(1, 1, 0, 1)));
    // Spreads the bits of k over x, y and z just as worldCorners is numbered; k = 5 asks for (+1,
    // -1, +1).
    for (int k = 0; k < 8; ++k) {
        const Vector3D corner =
            testing_support::GizmoBoxCorner(24, (k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1);
        EXPECT_TRUE(Near(corner, obb->worldCorners[k], 1e-5f)) << "corner " << k;
    }
    const testing_support::GizmoRound marker = testing_support::GizmoSphereAt(48);
    EXPECT_TRUE(Near(marker.centre, Vector3D(5, 0, 0)));
    EXPECT_NEAR(marker.diameter, 1.0f, 1e-5f);
    EXPECT_TRUE(Near(marker.colour, Color(0, 0, 1, 1)));

    // Drawing adds to the counter, so it is cleared to count this call alone.
    Gizmo::VertexCount = 0;
    DebugManager::ShowDebug = 0;
    aabb->DrawGizmo(); // draws whatever the flags
    // The axis-aligned box draws its 12 edges of two vertices each and, unlike the oriented one,
    // no sphere marker.
    EXPECT_EQ(Gizmo::VertexCount, 24);
    DestroyOwner(aabb);
    DestroyOwner(obb);
}

TEST_F(BoxColliderTest, ACopyKeepsTheShapeAndIsUnattached) {
    auto *box = MakeBox<OBBCollider3D>("Source", {1, 0, 0}, {0, 0, 0}, {1, 1, 1});
    box->posOffsets = Vector3D(2, 2, 2);
    box->isTrigger = true;
    // Fills corners and faces before the copy is made, so that there are computed values to
    // compare: corner 7 is (1, 0, 0) + (2, 2, 2) = (3, 2, 2).
    box->UpdateWorldShape();
    auto *copy = static_cast<OBBCollider3D *>(box->Clone());
    EXPECT_EQ(copy->posOffsets, Vector3D(2, 2, 2));
    EXPECT_TRUE(copy->isTrigger);
    EXPECT_EQ(copy->worldCorners[7], box->worldCorners[7]);
    EXPECT_EQ(copy->faces[2].normal, box->faces[2].normal);
    // The copy belongs to no object, so destroying the source's owner would not free it; the test
    // has to delete it itself.
    EXPECT_EQ(copy->owner_.Get(), nullptr);
    MemoryPool::Delete(copy); // unattached: nothing to unregister
    DestroyOwner(box);
}

} // namespace
