// The swept shape-pair tests on hand-placed colliders: entry fractions, faces, normals, positions, contact points
// and flags of every pair, including the touching, resting and degenerate cases.
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>

using testing_support::operator<<;

namespace {

using testing_support::Near;
namespace CM = CollisionManager;

// Velocities in units per step (the step is 1/60 s).
Vector3D PerStep(float x, float y, float z) {
    // Multiplying by 60 turns a displacement per step into the units per second that the colliders
    // store. A pair's expected fraction can then be read straight from distances: a gap of 0.5
    // closed at 1 per step gives 0.5.
    return Vector3D(x, y, z) * 60.0f;
}

// The tests call the pair functions directly on two colliders, so nothing is moved by a simulation
// step. At scale 1 the helpers give a box with half extents 0.5, a sphere of radius 0.5 and a
// capsule whose axis is 1 long with radius 0.5. The expected numbers below rest on these sizes.
class ShapePairTest : public testing_support::ColliderWorld {
protected:
    // No velocity is handed to MakeCollider here, which is what makes the collider count as
    // resting. The returned pointer belongs to its game object, so a test removes it by destroying
    // the owner.
    template <class C> C *Still(const Vector3D &position, const Vector3D &scale = {1, 1, 1}) {
        C *collider = MakeCollider<C>("still", "L", position);
        Shape(collider, scale);
        return collider;
    }
    // Takes the displacement in one step, which PerStep converts, so callers must not multiply by
    // 60 themselves.
    template <class C> C *Moving(const Vector3D &position, const Vector3D &perStep, const Vector3D &scale = {1, 1, 1}) {
        const Vector3D velocity = PerStep(perStep.x, perStep.y, perStep.z);
        C *collider = MakeCollider<C>("moving", "L", position, &velocity);
        Shape(collider, scale);
        return collider;
    }
    // The pair functions work on world-space values such as worldCenter, not on the transform.
    // Each change of scale, rotation, position or local size therefore needs UpdateWorldShape
    // after it, or the test would run on the previous shape.
    static void Shape(Collider *collider, const Vector3D &scale) {
        collider->owner_.Get()->transform_.SetScale(scale);
        collider->UpdateWorldShape();
    }
    // Angles are in degrees.
    static void Turn(Collider *collider, float x, float y, float z) {
        collider->owner_.Get()->transform_.SetRotation(x, y, z);
        collider->UpdateWorldShape();
    }
};

// --- Boxes -------------------------------------------------------------------------------------------------------

TEST_F(ShapePairTest, AxisAlignedBoxes) {
    // Times are fractions of the step and are compared only for rows that hit. The face numbers
    // follow from the rows: 0 is +Y, 1 is -Y, 2 is -X, 3 is +X, 4 is -Z, 5 is +Z and 6 means no
    // face. A hit while moving names opposite faces on A and B, while an overlap from the start
    // names none. When two axes close, the later one decides: gaps of 0.75 on X and 0.5 on Y give
    // 0.75 and the X faces, because the boxes overlap only once both axes do.
    struct Case {
        const char *label;
        Vector3D bPosition, bPerStep;
        bool hit;
        float time;
        int faceA, faceB;
    };
    // A is the unit box at the origin, at rest; B a unit box.
    const Case cases[] = {
        {"overlapping from the start", {0.5f, 0.5f, 0}, {0, 0, 0}, true, 0.0f, 6, 6},
        {"falling onto A", {0, 1.5f, 0}, {0, -1, 0}, true, 0.5f, 0, 1},
        {"rising into A from below", {0, -1.75f, 0}, {0, 1, 0}, true, 0.75f, 1, 0},
        {"only touching at rest", {0, 1.0f, 0}, {0, 0, 0}, false, 0, 6, 6},
        {"falling short", {0, 2.5f, 0}, {0, -1, 0}, false, 0, 6, 6},
        {"moving away", {0, 1.5f, 0}, {0, 1, 0}, false, 0, 6, 6},
        {"from +X", {1.5f, 0, 0}, {-1, 0, 0}, true, 0.5f, 3, 2},
        {"from -X", {-1.5f, 0, 0}, {1, 0, 0}, true, 0.5f, 2, 3},
        {"from +Z", {0, 0, 1.5f}, {0, 0, -1}, true, 0.5f, 5, 4},
        {"from -Z", {0, 0, -1.25f}, {0, 0, 1}, true, 0.25f, 4, 5},
        {"Y and X at the same fraction keep Y", {1.5f, 1.5f, 0}, {-1, -1, 0}, true, 0.5f, 0, 1},
        {"X later than Y wins", {1.75f, 1.5f, 0}, {-1, -1, 0}, true, 0.75f, 3, 2},
        {"passing beside", {0, 1.5f, 1.5f}, {0, -1, 0}, false, 0, 6, 6},
    };
    for (const Case &c : cases) {
        AABBCollider3D *a = Still<AABBCollider3D>({0, 0, 0});
        AABBCollider3D *b = Moving<AABBCollider3D>(c.bPosition, c.bPerStep);
        // A new result for each case keeps values from an earlier pair from satisfying a check,
        // and gives the zero normal that is expected to stay untouched below.
        CollisionInfo info;
        // The fields are read only after a hit, so a wrong answer here ends the test before they
        // are compared.
        ASSERT_EQ(CM::TestAABBvsAABB(*a, *b, info), c.hit) << c.label;
        if (c.hit) {
            EXPECT_NEAR(info.timeOfImpact, c.time, 1e-5f) << c.label;
            EXPECT_EQ(info.faceA, c.faceA) << c.label;
            EXPECT_EQ(info.faceB, c.faceB) << c.label;
            EXPECT_EQ(info.colliderA, a);
            EXPECT_EQ(info.colliderB, b);
            // The shape codes checked across these tests are 0 for an axis-aligned box, 1 for an
            // oriented box, 2 for a sphere, 3 for a capsule and 4 for a disc.
            EXPECT_EQ(info.shapeA, 0);
            EXPECT_EQ(info.shapeB, 0);
            // Exact comparison works because Moving built the velocity with the same
            // multiplication.
            EXPECT_EQ(info.velocityB, PerStep(c.bPerStep.x, c.bPerStep.y, c.bPerStep.z)) << c.label;
            EXPECT_EQ(info.normal, Vector3D{}) << "no normal is set";
        }
        // Destroying the owner also ends the life of its collider, so a and b must not be used
        // past this point.
        GameObject::Destroy(a->owner_.Get(), true);
        GameObject::Destroy(b->owner_.Get(), true);
    }
}

// The box's bottom starts at 1.0 and the floor's top is at 0.5, so they meet halfway through the
// step at height 0.5. Only the height of the contact point is pinned down, not its x and z.
TEST_F(ShapePairTest, AFallingBoxMeetsTheTopAtTheContactPointOfItsBottom) {
    AABBCollider3D *floor = Still<AABBCollider3D>({0, 0, 0});
    AABBCollider3D *box = Moving<AABBCollider3D>({0.2f, 1.5f, -0.1f}, {0, -1, 0});
    // Only the second collider is a trigger here, so the result's flag cannot be taken from the
    // first one alone. The capsule and sphere test further down covers the opposite order.
    box->isTrigger = true;
    CollisionInfo info;
    ASSERT_TRUE(CM::TestAABBvsAABB(*floor, *box, info));
    EXPECT_NEAR(info.contactPoint.y, 0.5f, 1e-5f);
    EXPECT_TRUE(info.isTrigger);
}

TEST_F(ShapePairTest, OrientedBoxesOnFaceAxes) {
    // The entry kind is 1 when the sweep finds the contact on a face axis and 2 when the boxes
    // overlap already or when nothing was hit. The normal follows B's motion rather than pointing
    // outwards from A: B coming from -1.5 along +x reports +x.
    struct Case {
        const char *label;
        Vector3D bPosition, bPerStep;
        float bTurnY;
        bool hit;
        float time;
        int entryKind;
        Vector3D normal;
    };
    const Case cases[] = {
        {"overlapping slightly at rest", {0.99f, 0, 0}, {0, 0, 0}, 0, true, 0.0f, 2, {0, 0, 0}},
        {"extents only touch", {1.0f, 0, 0}, {0, 0, 0}, 0, false, 0, 2, {}},
        {"B approaching along +x from below it", {-1.5f, 0, 0}, {1, 0, 0}, 0, true, 0.5f, 1, {1, 0, 0}},
        {"B approaching along -x, the way it moves", {1.5f, 0, 0}, {-1, 0, 0}, 0, true, 0.5f, 1, {-1, 0, 0}},
        {"turned B falling short", {0, 2.5f, 0}, {0, -1, 0}, 45, false, 0, 2, {}},
    };
    for (const Case &c : cases) {
        OBBCollider3D *a = Still<OBBCollider3D>({0, 0, 0});
        OBBCollider3D *b = Moving<OBBCollider3D>(c.bPosition, c.bPerStep);
        // The turn about y leaves B's reach along y at 0.5. Falling from 2.5 to 1.5 therefore
        // still leaves a gap of 0.5 above A, whatever the turn does to the other axes.
        Turn(b, 0, c.bTurnY, 0);
        CollisionInfo info;
        ASSERT_EQ(CM::TestOBBvsOBB(*a, *b, info), c.hit) << c.label;
        if (c.hit) {
            EXPECT_NEAR(info.timeOfImpact, c.time, 1e-5f) << c.label;
            EXPECT_EQ(info.entryKindA, c.entryKind) << c.label;
            EXPECT_EQ(info.entryKindB, c.entryKind) << c.label;
            EXPECT_TRUE(Near(info.normal, c.normal)) << c.label << " " << info.normal;
            EXPECT_EQ(info.shapeA, 1);
            EXPECT_EQ(info.shapeB, 1);
        }
        GameObject::Destroy(a->owner_.Get(), true);
        GameObject::Destroy(b->owner_.Get(), true);
    }
}

TEST_F(ShapePairTest, ATurnedBoxRestingOnTheEdgeOfAFloorTouchesIt) {
    // Turned 45 degrees about z, the box's lowest corner dips 0.007 into the floor near the floor's -x end. On the
    // box's turned up axis the floor reaches further than the line between its two extreme corners.
    AABBCollider3D *floor = Still<AABBCollider3D>({0, -0.5f, 0}, {10, 1, 10});
    // The vertical axis decides this test. The centres are 0.7 + 0.5 = 1.2 apart in y, while the
    // half extents add up to 0.5 for the floor and 0.7071 for the turned box, together 1.2071, so
    // they overlap by 0.0071.
    OBBCollider3D *box = Still<OBBCollider3D>({-4.6f, 0.7f, 0});
    Turn(box, 0, 0, 45);
    CollisionInfo info;
    ASSERT_TRUE(CM::TestOBBvsAABB(*box, *floor, info));
    // Both shapes are at rest, so the overlap has no entry axis and reports the same kind as
    // resting oriented boxes.
    EXPECT_EQ(info.entryKindA, 2);
    EXPECT_EQ(info.shapeA, 1);
    EXPECT_EQ(info.shapeB, 0);
    // Raising the box by 0.02 makes the vertical distance 1.22 against a reach of 1.2071, so this
    // axis now separates the two. The margins on both sides are small on purpose to keep the reach
    // calculation tight.
    box->owner_.Get()->transform_.SetPosition({-4.6f, 0.72f, 0});
    box->UpdateWorldShape();
    EXPECT_FALSE(CM::TestOBBvsAABB(*box, *floor, info)) << "lifted clear of the floor";
}

TEST_F(ShapePairTest, SphereFallingOntoTheMiddleOfABoxTop) {
    AABBCollider3D *aabb = Still<AABBCollider3D>({0, 0, 0});
    // The sphere's lowest point is at 1.0 and the box's top at 0.5, so at 1 per step they meet at
    // 0.5 with the centre at height 1.0.
    SphereCollider *sphere = Moving<SphereCollider>({0.1f, 1.5f, 0}, {0, -1, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *aabb, info));
    EXPECT_EQ(info.faceB, 0);
    // Against a box the normal points from the box, the second collider, towards the sphere.
    // Sphere against sphere is the other way round: there it points from the first to the second.
    EXPECT_TRUE(Near(info.normal, {0, 1, 0}));
    EXPECT_NEAR(info.timeOfImpact, 0.5f, 1e-5f);
    EXPECT_TRUE(Near(info.positionA, {0.1f, 1.0f, 0}, 1e-5f));
    // The sweep treats the sphere as a point and moves the face outwards by the radius, to 0.5 +
    // 0.5 = 1.0. The reported point therefore equals the sphere's centre at contact and lies one
    // radius above the box's real surface.
    EXPECT_TRUE(Near(info.contactPoint, {0.1f, 1.0f, 0}, 1e-5f)) << "where the sweep meets the moved face";
    EXPECT_EQ(info.shapeA, 2);
    EXPECT_EQ(info.shapeB, 0);
    EXPECT_EQ(info.colliderA, sphere);
    EXPECT_EQ(info.colliderB, aabb);

    // The same sphere is reused without being reset: the sweep reports the contact position in the
    // result and leaves the collider where it started.
    OBBCollider3D *obb = Still<OBBCollider3D>({0, 0, 0});
    CollisionInfo onObb;
    ASSERT_TRUE(CM::TestSphereVsOBB(*sphere, *obb, onObb));
    EXPECT_EQ(onObb.faceB, 6) << "an oriented box names no face";
    EXPECT_TRUE(Near(onObb.normal, {0, 1, 0}));
    EXPECT_NEAR(onObb.timeOfImpact, 0.5f, 1e-5f);
    EXPECT_EQ(onObb.shapeB, 1);
}

TEST_F(ShapePairTest, SphereOntoABoxCornerIsCaughtByTheCornerWithTheNormalFromTheCorner) {
    AABBCollider3D *box = Still<AABBCollider3D>({0, 0, 0});
    // Moving along the diagonal towards the (+,+,+) corner from outside every face's reach.
    const float start = 0.5f + 1.0f;
    SphereCollider *sphere = Moving<SphereCollider>({start, start, start}, {-1, -1, -1});
    CollisionInfo info;
    // The centre crosses the moved faces' planes at 0.5, when it is at (1, 1, 1). That is outside
    // the 0.5 half width of each face, so the face hits must be rejected and the corner found
    // later, at about 0.711.
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *box, info));
    const float unit = 1.0f / std::sqrt(3.0f);
    EXPECT_TRUE(Near(info.normal, {unit, unit, unit}, 1e-4f)) << info.normal;
    // The centre reaches 0.5 from the corner after travelling sqrt(3) - 0.5 of its sqrt(3) per step.
    EXPECT_NEAR(info.timeOfImpact, (std::sqrt(3.0f) - 0.5f) / std::sqrt(3.0f), 1e-4f);
    EXPECT_TRUE(Near(info.contactPoint, {0.5f, 0.5f, 0.5f}, 1e-5f));
}

TEST_F(ShapePairTest, ASphereInsideABoxGetsTheNearestFaceAndTimeZero) {
    // The half extents are 2, so the centre is 0.8 below the top, 1.7 from the nearer z face and 2
    // from the x faces. The top is nearest and gives the normal, although the sphere's surface,
    // reaching 1.7, touches no face.
    AABBCollider3D *box = Still<AABBCollider3D>({0, 0, 0}, {4, 4, 4});
    SphereCollider *sphere = Still<SphereCollider>({0.0f, 1.2f, 0.3f});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *box, info));
    EXPECT_TRUE(Near(info.normal, {0, 1, 0}));
    EXPECT_EQ(info.timeOfImpact, 0.0f);
    // An overlap from the start names no face even though the normal was taken from one.
    EXPECT_EQ(info.faceB, 6);
    // At time zero the position must be the unchanged centre, hence the exact comparison.
    EXPECT_EQ(info.positionA, sphere->worldCenter);
}

TEST_F(ShapePairTest, ASphereTouchingAndLeavingCountsAgainstAnAxisAlignedBoxOnly) {
    // The centre is exactly one radius, 0.5, above the top and moves away from it. The two box
    // tests are expected to differ at this boundary: the axis-aligned one counts the touch at time
    // zero, the oriented one rejects a sphere that is leaving.
    SphereCollider *sphere = Moving<SphereCollider>({0, 1.0f, 0}, {0, 0.5f, 0});
    AABBCollider3D *aabb = Still<AABBCollider3D>({0, 0, 0});
    OBBCollider3D *obb = Still<OBBCollider3D>({0, 0, 0});
    CollisionInfo info;
    EXPECT_TRUE(CM::TestSphereVsAABB(*sphere, *aabb, info));
    EXPECT_EQ(info.timeOfImpact, 0.0f);
    CollisionInfo leaving;
    EXPECT_FALSE(CM::TestSphereVsOBB(*sphere, *obb, leaving));
}

TEST_F(ShapePairTest, CapsuleAgainstABoxStepSetsTheBumpFlagOnlyAboveTheTop) {
    // The bump flag compares the centre of the lower sphere with the box's top at 0.5, and
    // strictly: 0.6 sets it while exactly 0.5 does not. With the centre at 0.6 the capsule's
    // lowest point is at 0.1, well below the top, which is the shape of a capsule meeting a step.
    struct Case {
        const char *label;
        float lowerCentreY; // the capsule's axis starts here (radius 0.5, height 1)
        bool bump;
    };
    const Case cases[] = {
        {"lower sphere above the top, lowest point below it", 0.6f, true},
        {"lower sphere at the top", 0.5f, false},
        {"lower sphere below the top", 0.4f, false},
    };
    for (const Case &c : cases) {
        AABBCollider3D *step = Still<AABBCollider3D>({0, 0, 0});
        // The collider's position is the middle of the axis, so half the height of 1 is added to
        // place the lower end. At x = -0.95 the axis is 0.45 from the box's side, within the
        // radius of 0.5, so each row touches from the start. In the first row the nearest point is
        // the top edge, at sqrt(0.45^2 + 0.1^2) = 0.461.
        CapsuleCollider *capsule = Moving<CapsuleCollider>({-0.95f, c.lowerCentreY + 0.5f, 0}, {0.1f, 0, 0});
        CollisionInfo info;
        ASSERT_TRUE(CM::TestCapsuleVsAABB(*capsule, *step, info)) << c.label;
        EXPECT_EQ(info.aabbBump, c.bump) << c.label;
        EXPECT_TRUE(Near(info.sphereCentreA, {-0.95f, c.lowerCentreY, 0})) << c.label;
        EXPECT_EQ(info.shapeA, 3);
        EXPECT_EQ(info.colliderA, capsule);
        EXPECT_EQ(info.velocityA, PerStep(0.1f, 0, 0));
        GameObject::Destroy(step->owner_.Get(), true);
        GameObject::Destroy(capsule->owner_.Get(), true);
    }
}

TEST_F(ShapePairTest, CapsuleAgainstAnOrientedBoxUsesTheAxisPointNearestTheBoxInItsFrame) {
    OBBCollider3D *box = Still<OBBCollider3D>({0, 0, 0});
    // The axis runs from 0.1 to 1.1 in height. Its lower end is level with the box and 0.4 from
    // its side, so that end becomes the sphere that stands in for the capsule.
    CapsuleCollider *capsule = Still<CapsuleCollider>({0.9f, 0.6f, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestCapsuleVsOBB(*capsule, *box, info));
    EXPECT_TRUE(Near(info.sphereCentreA, {0.9f, 0.1f, 0}, 1e-5f)) << info.sphereCentreA;
    EXPECT_TRUE(info.obbBump) << "the proxy is the capsule's lowest sphere";
    // Mirrored below, the axis runs from -1.1 to -0.1 and its upper end is chosen instead. The
    // result object is reused with the flag still set from the first call, so the function has to
    // write false itself.
    capsule->owner_.Get()->transform_.SetPosition({0.9f, -0.6f, 0});
    capsule->UpdateWorldShape();
    ASSERT_TRUE(CM::TestCapsuleVsOBB(*capsule, *box, info));
    EXPECT_TRUE(Near(info.sphereCentreA, {0.9f, -0.1f, 0}, 1e-5f)) << info.sphereCentreA;
    EXPECT_FALSE(info.obbBump);
}

TEST_F(ShapePairTest, ACapsuleOfNoHeightAgainstAnOrientedBoxStandsAtItsCentre) {
    OBBCollider3D *box = Still<OBBCollider3D>({0, 0, 0});
    Turn(box, 0, 30, 0);
    CapsuleCollider *capsule = Still<CapsuleCollider>({0.8f, 0.3f, 0});
    // With no height both ends of the axis coincide. Finding the nearest point on it must not
    // divide by the zero length, and the centre must come out exactly, not merely close.
    capsule->localHeight = 0.0f;
    capsule->UpdateWorldShape();
    CollisionInfo info;
    ASSERT_TRUE(CM::TestCapsuleVsOBB(*capsule, *box, info));
    EXPECT_EQ(info.sphereCentreA, Vector3D(0.8f, 0.3f, 0));
    // A miss here shows that the hit above came from the distance, not from a degenerate axis that
    // counts as touching everywhere.
    capsule->owner_.Get()->transform_.SetPosition({5, 5, 5});
    capsule->UpdateWorldShape();
    EXPECT_FALSE(CM::TestCapsuleVsOBB(*capsule, *box, info)) << "far away it touches nothing";
}

// --- Spheres, capsules and discs ---------------------------------------------------------------------------------

TEST_F(ShapePairTest, SpheresAgainstSpheres) {
    {
        SphereCollider *a = Still<SphereCollider>({0, 0, 0}, {2, 2, 2}); // radius 1
        SphereCollider *b = Still<SphereCollider>({1.2f, 0, 0});         // radius 0.5
        CollisionInfo info;
        // The radii sum to 1.5 against a distance of 1.2, so the spheres overlap at once. The
        // contact point divides the centre line by the radii: 1.2 * 1 / 1.5 = 0.8 from A.
        ASSERT_TRUE(CM::TestSphereVsSphere(*a, *b, info));
        EXPECT_EQ(info.timeOfImpact, 0.0f);
        EXPECT_EQ(info.positionA, a->worldCenter);
        EXPECT_EQ(info.positionB, b->worldCenter);
        EXPECT_TRUE(Near(info.contactPoint, {0.8f, 0, 0})) << "the centre line divided 1 : 0.5";
        EXPECT_TRUE(Near(info.normal, {1, 0, 0}));
        GameObject::Destroy(a->owner_.Get(), true);
        GameObject::Destroy(b->owner_.Get(), true);
    }
    {
        SphereCollider *a = Moving<SphereCollider>({0, 0, 0}, {1, 0, 0});
        SphereCollider *b = Moving<SphereCollider>({2.5f, 0, 0}, {-1, 0, 0});
        CollisionInfo info;
        ASSERT_TRUE(CM::TestSphereVsSphere(*a, *b, info));
        // The gap is 2.5 - 1 = 1.5 and both spheres close it at 2 per step together, giving 0.75.
        // Each position is its own start advanced by that fraction, which leaves the centres
        // exactly 1 apart.
        EXPECT_NEAR(info.timeOfImpact, 0.75f, 1e-5f);
        EXPECT_TRUE(Near(info.positionA, {0.75f, 0, 0}, 1e-5f));
        EXPECT_TRUE(Near(info.positionB, {1.75f, 0, 0}, 1e-5f));
        EXPECT_TRUE(Near(info.normal, {1, 0, 0}));
        EXPECT_EQ(info.velocityA, PerStep(1, 0, 0));
        EXPECT_EQ(info.velocityB, PerStep(-1, 0, 0));
        EXPECT_EQ(info.shapeA, 2);
        EXPECT_EQ(info.shapeB, 2);
        GameObject::Destroy(a->owner_.Get(), true);
        GameObject::Destroy(b->owner_.Get(), true);
    }
    {
        SphereCollider *a = Moving<SphereCollider>({0, 0, 0}, {0.001f, 0, 0});
        SphereCollider *b = Still<SphereCollider>({1.01f, 0, 0});
        CollisionInfo info;
        EXPECT_FALSE(CM::TestSphereVsSphere(*a, *b, info)) << "a sweep below the threshold is a plain overlap test";
        GameObject::Destroy(a->owner_.Get(), true);
        GameObject::Destroy(b->owner_.Get(), true);
    }
    {
        SphereCollider *a = Still<SphereCollider>({0, 0, 0});
        SphereCollider *b = Still<SphereCollider>({0, 0, 0});
        CollisionInfo info;
        ASSERT_TRUE(CM::TestSphereVsSphere(*a, *b, info));
        // Identical centres give a line of zero length that cannot be normalized, so a fixed
        // upward normal is expected in its place.
        EXPECT_EQ(info.normal, Vector3D(0, 1, 0)) << "coincident centres";
    }
}

TEST_F(ShapePairTest, CapsulesMeetThroughProxySpheresOnTheirAxes) {
    CapsuleCollider *capsule = Still<CapsuleCollider>({0, 0, 0}, {1, 2, 1}); // axis y -1 to 1
    capsule->isTrigger = true;
    SphereCollider *side = Still<SphereCollider>({0.9f, 0.25f, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestCapsuleVsSphere(*capsule, *side, info));
    EXPECT_TRUE(Near(info.sphereCentreA, {0, 0.25f, 0}));
    EXPECT_TRUE(Near(info.normal, {1, 0, 0}));
    EXPECT_TRUE(info.isTrigger);
    EXPECT_EQ(info.colliderA, capsule);
    EXPECT_EQ(info.shapeA, 3);
    EXPECT_EQ(info.shapeB, 2);
    // Height 1.9 is beyond the end of the axis, so the nearest point is clamped to the end at 1
    // and not projected past it.
    SphereCollider *above = Still<SphereCollider>({0, 1.9f, 0});
    ASSERT_TRUE(CM::TestCapsuleVsSphere(*capsule, *above, info));
    EXPECT_TRUE(Near(info.sphereCentreA, {0, 1, 0}));

    CapsuleCollider *other = Moving<CapsuleCollider>({2.0f, 0.5f, 0}, {-0.5f, 0, 0}); // axis 0 to 1
    CollisionInfo pair;
    ASSERT_TRUE(CM::TestCapsuleVsCapsule(*capsule, *other, pair));
    // Parallel axes share a range of equally near points, here heights 0 to 1. The test fixes only
    // that both chosen points are level, not which height is picked.
    EXPECT_NEAR(pair.sphereCentreA.y, pair.sphereCentreB.y, 1e-6f) << "side by side at equal height";
    // The expected value is 1, the very end of the step, which still counts as a hit. The first
    // capsule has radius 1 because the radius follows its largest scale, 2 on y, so the gap is 2 -
    // 1 - 0.5 = 0.5, closed at 0.5 per step.
    EXPECT_NEAR(pair.timeOfImpact, 1.0f / 0.5f * 0.5f, 1e-5f);
    EXPECT_EQ(pair.shapeA, 3);
    EXPECT_EQ(pair.shapeB, 3);
    EXPECT_EQ(pair.colliderB, other);
}

TEST_F(ShapePairTest, SpheresAndCapsulesAgainstDiscs) {
    DiscCollider *disc = Still<DiscCollider>({0, 0, 0}, {4, 1, 4}); // radius 2, normal +y
    {
        SphereCollider *falling = Moving<SphereCollider>({0.5f, 1.0f, 0}, {0, -1, 0});
        CollisionInfo info;
        ASSERT_TRUE(CM::TestSphereVsDisc(*falling, *disc, info));
        // The centre must come down to one radius above the disc, from 1.0 to 0.5, which takes
        // half the step.
        EXPECT_NEAR(info.timeOfImpact, 0.5f, 1e-5f);
        EXPECT_TRUE(Near(info.normal, {0, 1, 0}));
        EXPECT_EQ(info.contactPoint, Vector3D{}) << "the face case fills no contact point";
        EXPECT_EQ(info.shapeA, 2);
        EXPECT_EQ(info.shapeB, 4);
        GameObject::Destroy(falling->owner_.Get(), true);
    }
    {
        // The centre lies outside the disc's radius of 2, so the face cannot be hit. The rim point
        // (2, 0, 0) is sqrt(0.2^2 + 0.1^2) = 0.224 away, well within the radius.
        SphereCollider *rim = Still<SphereCollider>({2.2f, 0.1f, 0});
        CollisionInfo info;
        ASSERT_TRUE(CM::TestSphereVsDisc(*rim, *disc, info)) << "resting across the rim";
        // The rim segment from the centre to (2, 0, 0) enters the sphere where |p - (2.2, 0.1, 0)| = 0.5.
        const float entry = 2.2f - std::sqrt(0.25f - 0.01f);
        EXPECT_TRUE(Near(info.contactPoint, {entry, 0, 0}, 1e-5f)) << info.contactPoint;
        EXPECT_EQ(info.timeOfImpact, 0.0f) << "at rest across the rim they touch now";
        // Contact point and normal come from different places: the point is where the segment from
        // the disc's centre enters the sphere, at about x = 1.71, while the normal runs from the
        // rim point to the sphere's centre.
        EXPECT_TRUE(Near(info.normal, Vector3D(0.2f, 0.1f, 0).Normalized(), 1e-5f)) << "from the rim point";
        GameObject::Destroy(rim->owner_.Get(), true);
    }
    {
        // Directly over the disc's centre there is no sideways direction that would single out a
        // rim point, and no motion to sweep along. The result then depends on the distance to the
        // disc's centre: 0.4 is within the radius of 0.5, and 0.6 is not.
        SphereCollider *above = Still<SphereCollider>({0, 0.4f, 0});
        CollisionInfo info;
        EXPECT_TRUE(CM::TestSphereVsDisc(*above, *disc, info)) << "the disc's centre lies inside the sphere";
        above->owner_.Get()->transform_.SetPosition({0, 0.6f, 0});
        above->UpdateWorldShape();
        EXPECT_FALSE(CM::TestSphereVsDisc(*above, *disc, info)) << "on the axis at rest, clear of the centre";
        GameObject::Destroy(above->owner_.Get(), true);
    }
    {
        CapsuleCollider *capsule = Moving<CapsuleCollider>({1.0f, 1.5f, 0}, {0, -1, 0}); // lowest point 0.5
        CollisionInfo info;
        ASSERT_TRUE(CM::TestCapsuleVsDisc(*capsule, *disc, info));
        EXPECT_NEAR(info.timeOfImpact, 0.5f, 1e-5f);
        // The reported sphere centre is the lower end of the axis at the start of the step, 1.0,
        // and not its height of 0.5 at contact.
        EXPECT_TRUE(Near(info.sphereCentreA, {1.0f, 1.0f, 0}));
        EXPECT_EQ(info.shapeA, 3);
        EXPECT_EQ(info.colliderA, capsule);
        EXPECT_EQ(info.colliderB, disc);
    }
}

// --- Contact times that must be the moment the shapes first touch ------------------------------------------------

TEST_F(ShapePairTest, ASphereInsideABoxTouchesItNowEvenWhileMoving) {
    AABBCollider3D *aabb = Still<AABBCollider3D>({0, 0, 0}, {4, 4, 4});
    OBBCollider3D *obb = Still<OBBCollider3D>({0, 0, 0}, {4, 4, 4});
    // The centre rises from 0.2 to 1.7 in the step. Sweeping against the inside of the top would
    // give (1.5 - 0.2) / 1.5 = 0.867, so being inside has to be settled before any sweep.
    SphereCollider *sphere = Moving<SphereCollider>({0.0f, 0.2f, 0.1f}, {0, 1.5f, 0}); // radius 0.5, deep inside
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *aabb, info));
    EXPECT_EQ(info.timeOfImpact, 0.0f);
    ASSERT_TRUE(CM::TestSphereVsOBB(*sphere, *obb, info));
    EXPECT_EQ(info.timeOfImpact, 0.0f);
}

TEST_F(ShapePairTest, ASphereCuttingAFacePlaneOverTheFaceTouchesNowBeforeAnyEdge) {
    AABBCollider3D *box = Still<AABBCollider3D>({0, 0, 0});
    // Just into the top, sliding towards the +x edge.
    SphereCollider *sphere = Moving<SphereCollider>({0.0f, 0.95f, 0}, {1, 0, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *box, info));
    EXPECT_EQ(info.timeOfImpact, 0.0f);
    EXPECT_TRUE(Near(info.normal, {0, 1, 0}));
}

TEST_F(ShapePairTest, ASphereMeetsAnEdgeWhenItsCentreFirstComesWithinItsRadius) {
    AABBCollider3D *box = Still<AABBCollider3D>({0, 0, 0});
    // Along (-1, -1, 0) towards the edge x = y = 0.5 and off its middle in z, passing no face first.
    SphereCollider *sphere = Moving<SphereCollider>({1.5f, 1.5f, 0.2f}, {-1, -1, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsAABB(*sphere, *box, info));
    // The centre is sqrt(2) from the edge line and must come to 0.5 at sqrt(2) per step.
    const float root2 = std::sqrt(2.0f);
    EXPECT_NEAR(info.timeOfImpact, (root2 - 0.5f) / root2, 1e-5f);
    EXPECT_TRUE(Near(info.contactPoint, {0.5f, 0.5f, 0.2f}, 1e-5f));
    EXPECT_TRUE(Near(info.normal, Vector3D(1, 1, 0).Normalized(), 1e-5f));
}

TEST_F(ShapePairTest, ASphereGrazingAnEdgeACornerOrAFaceMeetsItAtTheTimeItComesWithinItsRadiusAnywhere) {
    // A sphere of radius 0.5 falls 0.2 in the step beside a unit box; the faces, edges and corners it cannot reach
    // are not tested at all, so those it just reaches must still be met, also far from the origin where a float
    // holds fewer digits. Beside the +x face at 0.49 from it, the centre comes within 0.5 of the top +x edge when it
    // is sqrt(0.25 - 0.49^2) = 0.0995 above the top; off the corner by 0.34 on x and z (0.4808 from the vertical
    // edge), within 0.5 of the corner at sqrt(0.25 - 2 * 0.34^2) = 0.1371 above it; over the top, when its bottom
    // reaches the top. At 0.51 beside the face, or 0.36 off the corner on both axes, it never comes within 0.5.
    struct Case {
        // The gap is measured from the box's top to the sphere's centre at first contact. It is
        // unused in the rows that miss.
        const char *label;
        Vector3D offset; // of the centre from the top of the box's axis, at the start
        bool hit;
        float gap; // height above the top at which it is met
    };
    const float start = 0.2f;
    const Case cases[] = {
        {"edge", {0.5f + 0.49f, 0, 0}, true, std::sqrt(0.25f - 0.49f * 0.49f)},
        {"corner", {0.5f + 0.34f, 0, 0.5f + 0.34f}, true, std::sqrt(0.25f - 2.0f * 0.34f * 0.34f)},
        {"face", {0.1f, 0.45f, -0.2f}, true, 0.5f},
        {"beside the face", {0.5f + 0.51f, 0, 0}, false, 0},
        {"beside the corner", {0.5f + 0.36f, 0, 0.5f + 0.36f}, false, 0},
    };
    // Far out, a coordinate holds steps of 2.4e-4, and the grazing times move by several times that.
    const std::pair<Vector3D, float> places[] = {{{0, 0, 0}, 1e-3f}, {{1000.0f, -500.0f, 2000.0f}, 0.03f}};
    // Grazing contacts magnify rounding. In the edge row a sideways error shifts the meeting
    // height by about 0.49 / 0.0995, nearly five times, and dividing by the fall of 0.2 makes it
    // about 25 times in the fraction. This is why the tolerance grows with distance from the
    // origin.
    for (const auto &[place, tolerance] : places) {
        for (const Case &c : cases) {
            AABBCollider3D *aabb = Still<AABBCollider3D>(place);
            OBBCollider3D *obb = Still<OBBCollider3D>(place);
            // Adding 0.5 for the box's half height puts the centre 0.2 above the top before the
            // offset. The edge and corner rows thus end level with the top after falling 0.2.
            const Vector3D centre = place + Vector3D(c.offset.x, 0.5f + start + c.offset.y, c.offset.z);
            SphereCollider *sphere = Moving<SphereCollider>(centre, {0, -0.2f, 0});
            std::ostringstream where;
            where << c.label << " at " << place;
            CollisionInfo info;
            ASSERT_EQ(CM::TestSphereVsAABB(*sphere, *aabb, info), c.hit) << where.str();
            // The height to fall divided by the fall per step. The edge row gives (0.2 - 0.0995) /
            // 0.2 = 0.502, the corner row (0.2 - 0.1371) / 0.2 = 0.314 and the face row (0.2 +
            // 0.45 - 0.5) / 0.2 = 0.75.
            const float expected = (start + c.offset.y - c.gap) / 0.2f;
            if (c.hit) {
                EXPECT_NEAR(info.timeOfImpact, expected, tolerance) << where.str();
            }
            CollisionInfo oriented;
            ASSERT_EQ(CM::TestSphereVsOBB(*sphere, *obb, oriented), c.hit) << where.str();
            if (c.hit) {
                EXPECT_NEAR(oriented.timeOfImpact, expected, tolerance) << where.str();
            }
        }
    }
}

TEST_F(ShapePairTest, SphereAgainstADiscFaceTouchesNowOrMissesWhenItLeavesTheDisc) {
    DiscCollider *disc = Still<DiscCollider>({0, 0, 0}, {2, 1, 2}); // radius 1, normal +y
    SphereCollider *cutting = Moving<SphereCollider>({0.2f, 0.3f, 0}, {0, -1, 0});
    CollisionInfo info;
    ASSERT_TRUE(CM::TestSphereVsDisc(*cutting, *disc, info));
    EXPECT_EQ(info.timeOfImpact, 0.0f) << "already reaching the plane over the disc";
    // Falling fast sideways: its centre is over the disc at the start but far beside it when it gets down.
    SphereCollider *beside = Moving<SphereCollider>({0.9f, 1.0f, 0}, {3, -1, 0});
    // The centre comes down to 0.5 above the plane halfway through the step, when x is 0.9 + 1.5 =
    // 2.4, far outside the radius of 1. Checking the disc's extent at the start position alone
    // would wrongly report a hit.
    EXPECT_FALSE(CM::TestSphereVsDisc(*beside, *disc, info));
    // Falling onto the rim from above and beside: contact begins when the lowest part reaches the rim.
    SphereCollider *ontoRim = Moving<SphereCollider>({1.3f, 1.0f, 0}, {0, -1, 0});
    // The face plane would be met at 0.5, but there the centre is outside the disc, so the rim's
    // later time of 0.6 has to be used.
    ASSERT_TRUE(CM::TestSphereVsDisc(*ontoRim, *disc, info));
    // The rim point (1, 0, 0) is within 0.5 of the centre (1.3, y, 0) once y <= sqrt(0.25 - 0.09) = 0.4.
    EXPECT_NEAR(info.timeOfImpact, 0.6f, 1e-4f);
}

TEST_F(ShapePairTest, ACapsuleOfNoHeightMeetsATallOneAtItsOwnHeight) {
    CapsuleCollider *point = Still<CapsuleCollider>({0, 0.3f, 0});
    // A zero-length axis against a tall one exercises the nearest points of two segments when one
    // of them is only a point. The point keeps its exact position, and the tall axis, from -2 to
    // 2, answers with its own point at height 0.3.
    point->localHeight = 0.0f;
    point->UpdateWorldShape();
    CapsuleCollider *tall = Still<CapsuleCollider>({0.9f, 0, 0}, {1, 4, 1}); // axis y -2 to 2, radius 0.5... of 4
    tall->localRadius = 0.25f;                                               // radius 0.5 at the largest scale 4
    tall->UpdateWorldShape();
    CollisionInfo info;
    ASSERT_TRUE(CM::TestCapsuleVsCapsule(*point, *tall, info));
    EXPECT_TRUE(Near(info.sphereCentreB, {0.9f, 0.3f, 0}));
    EXPECT_EQ(info.sphereCentreA, Vector3D(0, 0.3f, 0));
}

} // namespace
