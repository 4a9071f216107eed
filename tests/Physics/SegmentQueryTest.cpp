// The contact record's flip, the segment and point tests, the closest-point helpers and SegmentCast over real
// colliders: layers by mask, shapes in visiting order, the swept-box prefilter, capsules and discs.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;
namespace CM = CollisionManager;

// Both halves of each A/B pair get different values, such as shape 0 against 3 and face 1 against
// 4, so a field that Flip forgets to exchange shows up as a mismatch. The caller must pass two
// different colliders for the same reason.
CollisionInfo DistinctRecord(Collider *a, Collider *b) {
    CollisionInfo info;
    info.colliderA = a;
    info.colliderB = b;
    info.contactPoint = {1, 2, 3};
    info.isTrigger = true;
    info.normal = {0, 0, 1};
    info.timeOfImpact = 0.25f;
    info.velocityA = {4, 0, 0};
    info.velocityB = {0, 5, 0};
    info.shapeA = 0;
    info.shapeB = 3;
    info.faceA = 1;
    info.faceB = 4;
    info.positionA = {6, 0, 0};
    info.positionB = {0, 7, 0};
    info.entryKindA = 1;
    info.entryKindB = 2;
    info.sphereCentreA = {8, 0, 0};
    info.sphereCentreB = {0, 9, 0};
    info.aabbBump = true;
    info.obbBump = false;
    return info;
}

TEST(CollisionInfoTest, AFreshRecordHoldsTheInitialValues) {
    const CollisionInfo info;
    EXPECT_EQ(info.colliderA, nullptr);
    EXPECT_EQ(info.colliderB, nullptr);
    // The shape codes that SegmentCast reports further down run from 0 to 4, so the initial 5
    // matches none of them and marks a side nobody has filled in. The face test below relies on
    // this value to show that shapeB was left alone.
    EXPECT_EQ(info.shapeA, 5);
    EXPECT_EQ(info.shapeB, 5);
    EXPECT_EQ(info.faceA, 6);
    EXPECT_EQ(info.faceB, 6);
    EXPECT_EQ(info.entryKindA, 2);
    EXPECT_EQ(info.entryKindB, 2);
    EXPECT_EQ(info.timeOfImpact, 0.0f);
    EXPECT_FALSE(info.isTrigger || info.aabbBump || info.obbBump);
    EXPECT_EQ(info.normal, Vector3D{});
}

TEST(CollisionInfoTest, FlipExchangesTheSidesAndKeepsTheSharedFieldsAndTwiceIsTheIdentity) {
    SphereCollider a;
    CapsuleCollider b;
    const CollisionInfo original = DistinctRecord(&a, &b);
    CollisionInfo info = original;
    info.Flip();
    EXPECT_EQ(info.colliderA, &b);
    EXPECT_EQ(info.colliderB, &a);
    EXPECT_EQ(info.velocityA, original.velocityB);
    EXPECT_EQ(info.velocityB, original.velocityA);
    EXPECT_EQ(info.shapeA, 3);
    EXPECT_EQ(info.shapeB, 0);
    EXPECT_EQ(info.faceA, 4);
    EXPECT_EQ(info.faceB, 1);
    EXPECT_EQ(info.positionA, original.positionB);
    EXPECT_EQ(info.entryKindA, 2);
    EXPECT_EQ(info.entryKindB, 1);
    EXPECT_EQ(info.sphereCentreA, original.sphereCentreB);
    EXPECT_EQ(info.sphereCentreB, original.sphereCentreA);
    EXPECT_EQ(info.normal, original.normal) << "the normal keeps the direction the test gave it";
    EXPECT_EQ(info.contactPoint, original.contactPoint);
    EXPECT_EQ(info.timeOfImpact, original.timeOfImpact);
    // aabbBump is true and obbBump false in the original, so this also fails if Flip swapped the
    // two flags as if they were sides.
    EXPECT_TRUE(info.isTrigger && info.aabbBump && !info.obbBump);
    // The second flip works on the already flipped record, so the comparisons below go back to the
    // untouched copy in original.
    info.Flip();
    const CollisionInfo &twice = info;
    EXPECT_EQ(twice.colliderA, original.colliderA);
    EXPECT_EQ(twice.colliderB, original.colliderB);
    EXPECT_EQ(twice.velocityA, original.velocityA);
    EXPECT_EQ(twice.velocityB, original.velocityB);
    EXPECT_EQ(twice.shapeA, original.shapeA);
    EXPECT_EQ(twice.faceB, original.faceB);
    EXPECT_EQ(twice.positionB, original.positionB);
    EXPECT_EQ(twice.entryKindA, original.entryKindA);
    EXPECT_EQ(twice.sphereCentreA, original.sphereCentreA);
}

// The shape is built by value with null pointers, so the tests that use it need neither a collider
// nor the ColliderWorld fixture.
SphereShape Ball(const Vector3D &centre, float radius) {
    return SphereShape{centre, radius, false, nullptr, nullptr};
}

TEST(SegmentTestsTest, SegmentAgainstSphere) {
    struct Case {
        const char *label;
        Vector3D start, end;
        bool hit;
        float time;
        Vector3D contact;
    };
    // Times are fractions of the segment. Through the middle, the surface is met at x -1, which is
    // 2 of 6 units along, so 1/3. The graze at y 1 touches at x 0, 3 of 6 units along, and counts
    // as a hit, while y 1.01 does not. The two point cases have a zero motion vector, so the test
    // must answer them without dividing by the length; a point exactly on the surface is a hit.
    const Case cases[] = {
        {"starts inside", {0.5f, 0, 0}, {3, 0, 0}, true, 0.0f, {0.5f, 0, 0}},
        {"through the middle", {-3, 0, 0}, {3, 0, 0}, true, 2.0f / 6.0f, {-1, 0, 0}},
        {"grazes at the radius", {-3, 1, 0}, {3, 1, 0}, true, 0.5f, {0, 1, 0}},
        {"passes beside", {-3, 1.01f, 0}, {3, 1.01f, 0}, false, 0, {}},
        {"ends short", {-3, 0, 0}, {-1.1f, 0, 0}, false, 0, {}},
        {"points away", {2, 0, 0}, {4, 0, 0}, false, 0, {}},
        {"a point on the surface", {0, 0, 1}, {0, 0, 1}, true, 0.0f, {0, 0, 1}},
        {"a point outside", {0, 0, 1.5f}, {0, 0, 1.5f}, false, 0, {}},
    };
    for (const Case &c : cases) {
        // A new record for each case keeps the values of an earlier hit from satisfying the checks
        // of a later one.
        CollisionInfo info;
        ASSERT_EQ(CM::SegmentVsSphere(c.start, c.end, Ball({0, 0, 0}, 1.0f), info), c.hit) << c.label;
        if (!c.hit) {
            continue;
        }
        EXPECT_NEAR(info.timeOfImpact, c.time, 1e-5f) << c.label;
        EXPECT_TRUE(Near(info.contactPoint, c.contact, 1e-4f)) << c.label;
        EXPECT_EQ(info.shapeB, 2) << c.label;
        // velocityA carries the whole motion from start to end, not a unit direction, so the
        // contact is start + velocityA * timeOfImpact: for the middle case, -3 + 6 * 1/3 = -1.
        EXPECT_EQ(info.velocityA, c.end - c.start) << c.label;
    }
}

TEST(SegmentTestsTest, PointInSphereNormalFallsBackToUpAtTheCentre) {
    CollisionInfo info;
    // The normal is the direction from the centre to the point. At the centre that offset is zero
    // and cannot be normalised, hence the fixed up vector. In the second call the offset (-0.5, 0,
    // 0) is scaled to length 1, and the reused record must be overwritten.
    ASSERT_TRUE(CM::PointInSphere({0, 0, 0}, Ball({0, 0, 0}, 1.0f), info));
    EXPECT_EQ(info.normal, Vector3D(0, 1, 0));
    ASSERT_TRUE(CM::PointInSphere({-0.5f, 0, 0}, Ball({0, 0, 0}, 1.0f), info));
    EXPECT_EQ(info.normal, Vector3D(-1, 0, 0));
}

BoxFace TopFace() {
    // The +Y face of the unit box at the origin, as the box colliders build it (corners 2, 6, 7, 3).
    BoxFace face;
    // The corner order decides which way the normal points: the first edge (0, 0, 1) crossed with
    // the second (1, 0, 0) gives (0, 1, 0). Walking the corners the other way round would turn it
    // to -Y.
    face.corners[0] = {-0.5f, 0.5f, -0.5f};
    face.corners[1] = {-0.5f, 0.5f, 0.5f};
    face.corners[2] = {0.5f, 0.5f, 0.5f};
    face.corners[3] = {0.5f, 0.5f, -0.5f};
    // This has to follow the four assignments, because normal and centre are derived from the
    // corners.
    face.ComputeNormalAndCentre();
    return face;
}

TEST(SegmentTestsTest, SegmentAgainstFaceAndPointInFace) {
    const BoxFace top = TopFace();
    ASSERT_TRUE(Near(top.normal, {0, 1, 0}));
    struct Case {
        const char *label;
        Vector3D start, end;
        bool hit;
        float time;
        Vector3D point;
    };
    // The first segment drops 2 units and meets the plane y 0.5 after 1, so at time 0.5. For a
    // segment lying in the plane the end point alone decides: ending inside is a hit at time 0
    // whose contact is the end, not the start, so start + motion * time does not hold there.
    // Starting inside and ending outside is a miss.
    const Case cases[] = {
        {"down through the middle", {0, 1.5f, 0}, {0, -0.5f, 0}, true, 0.5f, {0, 0.5f, 0}},
        {"ends just short of the plane", {0, 1.5f, 0}, {0, 0.51f, 0}, false, 0, {}},
        {"crosses the plane beside the face", {0.7f, 1, 0}, {0.7f, 0, 0}, false, 0, {}},
        {"lies in the plane, ending inside", {2, 0.5f, 0}, {0.2f, 0.5f, 0.1f}, true, 0.0f, {0.2f, 0.5f, 0.1f}},
        {"lies in the plane, ending outside", {0.2f, 0.5f, 0}, {2, 0.5f, 0}, false, 0, {}},
        {"ends on an edge line", {0.5f, 1, 0}, {0.5f, 0.5f, 0}, false, 0, {}},
    };
    for (const Case &c : cases) {
        CollisionInfo info;
        ASSERT_EQ(CM::SegmentVsFace(c.start, c.end, top, info), c.hit) << c.label;
        if (c.hit) {
            EXPECT_NEAR(info.timeOfImpact, c.time, 1e-6f) << c.label;
            EXPECT_TRUE(Near(info.contactPoint, c.point)) << c.label;
            EXPECT_EQ(info.normal, top.normal) << c.label;
            // 5 is the value a fresh record starts with. The 0 and 1 that SegmentCast reports for
            // the two kinds of box therefore cannot come from this function.
            EXPECT_EQ(info.shapeB, 5) << "only the four fields of a face hit are written";
        }
    }
    EXPECT_TRUE(CM::PointInFace({0.49f, 0.5f, -0.49f}, top));
    EXPECT_FALSE(CM::PointInFace({0.5f, 0.5f, 0.0f}, top)) << "a point on an edge line is outside";
}

TEST(SegmentTestsTest, ClosestPointOnSegment) {
    const Vector3D start(0, 0, 0);
    const Vector3D vector(0, 2, 0);
    // The second argument is the vector from start to end, not the end point. Projecting gives the
    // parameter dot(point - start, vector) / dot(vector, vector), clamped to 0..1: here -2 / 4 =
    // -0.5 becomes 0, the next line's 10 / 4 = 2.5 becomes 1, and height 1.25 gives 0.625, which
    // needs no clamping.
    EXPECT_EQ(CM::ClosestPointOnSegment(start, vector, {1, -1, 0}), start);
    EXPECT_EQ(CM::ClosestPointOnSegment(start, vector, {1, 5, 3}), Vector3D(0, 2, 0));
    EXPECT_TRUE(Near(CM::ClosestPointOnSegment(start, vector, {3, 1.25f, -2}), {0, 1.25f, 0}));
    EXPECT_TRUE(Near(CM::ClosestPointOnSegment(start, vector, {0, 0.5f, 0}), {0, 0.5f, 0}));
    // Plain projection would give 0.004 / 0.000001 = 4000, clamped to 1, and so return the end (1,
    // 1.001, 1). Expecting the start shows that the short length is caught before the division.
    EXPECT_EQ(CM::ClosestPointOnSegment({1, 1, 1}, {0, 1e-3f, 0}, {5, 5, 5}), Vector3D(1, 1, 1))
        << "a segment shorter than the threshold is its start";
}

TEST(SegmentTestsTest, ClosestPointsOfParallelVerticalSegmentsAreAtEqualHeightWhereTheirRangesOverlap) {
    struct Case {
        const char *label;
        float start2, height2; // second segment at x = 1 from y = start2 up by height2; the first runs 0 to 2 at x 0
        float y1, y2;          // heights of the two points
    };
    // Overlapping parallel segments have many equally near pairs, and these cases pin which one is
    // chosen: the second's start if it lies within the first, else the second's end if that does,
    // else the first's start. With the second from -1 to 1.5 the answer is thus 1.5, not the
    // lowest shared height 0. Without overlap it is the two facing ends. The capsule-capsule
    // oracle assumes the same choice.
    const Case cases[] = {
        {"second starts inside the first", 1.0f, 3.0f, 1.0f, 1.0f},
        {"second ends inside the first", -1.0f, 2.5f, 1.5f, 1.5f},
        {"second covers the first", -1.0f, 4.0f, 0.0f, 0.0f},
        {"second inside the first", 0.5f, 1.0f, 0.5f, 0.5f},
        {"second wholly above", 3.0f, 1.0f, 2.0f, 3.0f},
        {"second wholly below", -3.0f, 1.0f, 0.0f, -2.0f},
    };
    for (const Case &c : cases) {
        const auto [p1, p2] = CM::ClosestPointsOfSegments({0, 0, 0}, {0, 2, 0}, {1, c.start2, 0}, {0, c.height2, 0});
        EXPECT_TRUE(Near(p1, {0, c.y1, 0}, 1e-5f)) << c.label << " first " << p1;
        EXPECT_TRUE(Near(p2, {1, c.y2, 0}, 1e-5f)) << c.label << " second " << p2;
    }
}

TEST(SegmentTestsTest, ClosestPointsOfCrossingSegmentsAreClampedToEachSegment) {
    const auto [p1, p2] = CM::ClosestPointsOfSegments({-1, 0, 0}, {2, 0, 0}, {0, 1, -1}, {0, 0, 2});
    EXPECT_TRUE(Near(p1, {0, 0, 0}));
    EXPECT_TRUE(Near(p2, {0, 1, 0}));
    // The lines come nearest at x 3, but the first segment ends at x 1, so its point is clamped
    // there. The second point stays at z 0, since moving along z would only add distance.
    const auto [q1, q2] = CM::ClosestPointsOfSegments({-1, 0, 0}, {2, 0, 0}, {3, 1, -1}, {0, 0, 2});
    EXPECT_TRUE(Near(q1, {1, 0, 0})) << q1;
    EXPECT_TRUE(Near(q2, {3, 1, 0})) << q2;
    // Both vectors are too short to give a direction, one zero and one 1e-4 long, so neither may
    // be used as a divisor.
    const auto [r1, r2] = CM::ClosestPointsOfSegments({2, 2, 2}, {0, 0, 0}, {5, 5, 5}, {1e-4f, 0, 0});
    EXPECT_EQ(r1, Vector3D(2, 2, 2));
    EXPECT_EQ(r2, Vector3D(5, 5, 5)) << "two points are their own starts";
}

TEST(SegmentTestsTest, DistanceOfLinesIsUnclampedWithAPointOnEach) {
    // Skew lines: x axis and the line through (5, 2, 0) along z; nearest at (5, 0, 0) and (5, 2, 0), outside the
    // first segment's own length.
    const CM::LineDistance skew = CM::SegmentDistance({0, 0, 0}, {1, 0, 0}, {5, 2, -1}, {0, 0, 1});
    EXPECT_NEAR(skew.distance, 2.0f, 1e-5f);
    EXPECT_TRUE(Near(skew.onFirst, {5, 0, 0}, 1e-5f)) << skew.onFirst;
    EXPECT_TRUE(Near(skew.onSecond, {5, 2, 0}, 1e-5f)) << skew.onSecond;
    // Parallel lines: the first start, and its foot on the second line.
    const CM::LineDistance parallel = CM::SegmentDistance({0, 0, 0}, {0, 1, 0}, {3, 7, 4}, {0, 2, 0});
    // The second line is x 3, z 4, so the foot of the origin is (3, 0, 4) and the distance is the
    // root of 9 + 16. The foot lies 7 below the second segment's start, which shows that this
    // function does not clamp, unlike ClosestPointsOfSegments.
    EXPECT_NEAR(parallel.distance, 5.0f, 1e-5f);
    EXPECT_EQ(parallel.onFirst, Vector3D(0, 0, 0));
    EXPECT_TRUE(Near(parallel.onSecond, {3, 0, 4}, 1e-5f)) << parallel.onSecond;
    // Two points.
    const CM::LineDistance points = CM::SegmentDistance({1, 1, 1}, {0, 0, 0}, {1, 4, 5}, {0, 0, 0});
    EXPECT_NEAR(points.distance, 5.0f, 1e-5f);
}

TEST(SegmentTestsTest, PointInBoxCountsTheFacePlanesAsInside) {
    BoxFace faces[6];
    Vector3D corners[8];
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k pick the high end on x, y and z: k 6 is binary 110, so corner (-1,
        // 1, 1). BuildBoxFaces picks corners by index, so the array must be filled in this
        // numbering.
        corners[k] = BoxFace::Corner({-1, -1, -1}, {1, 1, 1}, k);
    }
    BoxFace::BuildBoxFaces(corners, faces);
    EXPECT_TRUE(CM::PointInBox({0.5f, -0.9f, 0.2f}, faces, {0, 0, 0}));
    // Exactly on the plane is inside here, while PointInFace rejects a point on an edge line. The
    // two limits differ, so one cannot stand in for the other.
    EXPECT_TRUE(CM::PointInBox({1.0f, 0.0f, 0.0f}, faces, {0, 0, 0}));
    EXPECT_FALSE(CM::PointInBox({1.01f, 0.0f, 0.0f}, faces, {0, 0, 0}));
    EXPECT_FALSE(CM::PointInBox({0.0f, 0.0f, -1.5f}, faces, {0, 0, 0}));
}

class SegmentCastTest : public testing_support::ColliderWorld {
protected:
    // The tag id is used as the layer's mask bit without shifting, and several layers are combined
    // with a bitwise or.
    static std::uint64_t Mask(const std::string &layer) { return TagRegistry::GetTagId(layer); }
    static std::vector<std::string> Names(const std::vector<SegmentHit> &hits) {
        std::vector<std::string> names;
        for (const SegmentHit &hit : hits) {
            // A hit without an object becomes "?" so that the comparison fails with a readable
            // list instead of dereferencing null.
            names.push_back(hit.object != nullptr ? hit.object->GetName() : "?");
        }
        return names;
    }
};

TEST_F(SegmentCastTest, HitsComeOnePerColliderInLayerAndShapeOrderFromTheMaskedLayersOnly) {
    // Along the x axis: a disc facing +x, a capsule, an OBB, a sphere and an AABB, in two layers.
    DiscCollider *disc = MakeCollider<DiscCollider>("disc", "Near", {2, 0, 0});
    // An unrotated disc faces +y, so the cast along x would lie in its plane and miss. The turn
    // makes it face along x, and the world shape has to be refreshed afterwards for the cast to
    // see it.
    disc->owner_.Get()->transform_.SetRotation(0, 0, 90);
    disc->UpdateWorldShape();
    MakeCollider<CapsuleCollider>("capsule", "Near", {4, 0, 0});
    MakeCollider<OBBCollider3D>("obb", "Near", {6, 0, 0});
    MakeCollider<SphereCollider>("sphere", "Near", {8, 0, 0});
    MakeCollider<AABBCollider3D>("aabb", "Near", {10, 0, 0});
    MakeCollider<SphereCollider>("far sphere", "Far", {-4, 0, 0});
    MakeCollider<SphereCollider>("off the line", "Near", {8, 3, 0});

    // The list starts with a stale entry to show that SegmentCast replaces the contents instead of
    // appending.
    std::vector<SegmentHit> hits{SegmentHit{}};
    CM::SegmentCast(hits, {-10, 0, 0}, {20, 0, 0}, ~std::uint64_t{0});
    // The order is not by distance: along the segment "far sphere" at x -4 is met first, yet it
    // comes last. A caller who wants the nearest hit has to compare timeOfImpact.
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"aabb", "sphere", "obb", "capsule", "disc", "far sphere"}));

    CM::SegmentCast(hits, {-10, 0, 0}, {20, 0, 0}, Mask("Far"));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"far sphere"}));
    CM::SegmentCast(hits, {-10, 0, 0}, {20, 0, 0}, 0);
    EXPECT_TRUE(hits.empty());
    CM::SegmentCast(hits, {-10, 0, 0}, {20, 0, 0}, Mask("Unused"));
    EXPECT_TRUE(hits.empty());

    CM::SegmentCast(hits, {-10, 0, 0}, {20, 0, 0}, Mask("Near"));
    ASSERT_EQ(hits.size(), 5u);
    // The segment runs from x -10 to 20, so each expected time is (x + 10) / 30 for the x of
    // entry. The AABB at x 10 reaches to 9.5, which gives 19.5 / 30.
    const float length = 30.0f;
    // AABB: entered through its -X face; box hits keep colliderB null.
    EXPECT_NEAR(hits[0].info.timeOfImpact, 19.5f / length, 1e-5f);
    EXPECT_TRUE(Near(hits[0].info.normal, {-1, 0, 0}));
    EXPECT_EQ(hits[0].info.shapeB, 0);
    EXPECT_EQ(hits[0].info.colliderB, nullptr);
    EXPECT_EQ(hits[0].info.velocityA, Vector3D(30, 0, 0));
    // Sphere (radius 0.5): entered at x 7.5.
    EXPECT_NEAR(hits[1].info.timeOfImpact, 17.5f / length, 1e-5f);
    EXPECT_EQ(hits[1].info.shapeB, 2);
    // This lookup needs "Near" to be the first layer in ColliderMap and "sphere" to have been made
    // before "off the line", which shares its list.
    EXPECT_EQ(hits[1].info.colliderB, CM::ColliderMap.begin()->second[CM::kSphere].front());
    // OBB: face 5.5.
    EXPECT_NEAR(hits[2].info.timeOfImpact, 15.5f / length, 1e-5f);
    EXPECT_EQ(hits[2].info.shapeB, 1);
    // Capsule: the proxy sphere on its axis at the segment's height.
    EXPECT_NEAR(hits[3].info.timeOfImpact, 13.5f / length, 1e-5f);
    EXPECT_EQ(hits[3].info.shapeB, 3);
    EXPECT_TRUE(Near(hits[3].info.sphereCentreB, {4, 0, 0}));
    EXPECT_EQ(hits[3].object->GetName(), "capsule");
    // Disc: its plane x = 2.
    EXPECT_NEAR(hits[4].info.timeOfImpact, 12.0f / length, 1e-5f);
    EXPECT_EQ(hits[4].info.shapeB, 4);
    // Either direction along x is accepted, so the test does not fix which side of the disc the
    // normal faces.
    EXPECT_TRUE(Near(hits[4].info.normal, {-1, 0, 0}, 1e-5f) || Near(hits[4].info.normal, {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(hits[4].info.contactPoint, {2, 0, 0}));
}

// Occlusion of 3D sounds asks the segment cast for the colliders between the speaker and the listener, on the
// occlusion layers only.
TEST_F(SegmentCastTest, TheSoundSystemCountsTheCollidersOfTheOcclusionLayersBetweenSpeakerAndListener) {
    MakeCollider<AABBCollider3D>("wall", "Walls", {5, 0, 0});
    MakeCollider<SphereCollider>("pillar", "Walls", {7, 0, 0});
    MakeCollider<AABBCollider3D>("crate", "Props", {3, 0, 0});
    MakeCollider<AABBCollider3D>("beside", "Walls", {5, 4, 0});
    GameObject *speaker = Make("Speaker", {0, 0, 0});
    GameObject *listener = Make("Listener", {10, 0, 0});
    Made().push_back(speaker->uid_);
    Made().push_back(listener->uid_);
    // The player and the mask are globals that outlive this test, so both are saved here and put
    // back at the end. The checks in between are EXPECT rather than ASSERT, because a failed
    // ASSERT would return before the restore.
    GameObject *const savedPlayer = PlayerObject;
    const std::uint64_t savedMask = SoundSystem::OcclusionLayerMask;
    PlayerObject = listener;
    struct Case {
        std::uint64_t mask;
        int occluders;
    };
    // "wall" and "pillar" stand on the line from x 0 to 10 and "beside" is 4 units off it, so
    // Walls counts 2. Props adds "crate" for 3, or 1 alone.
    for (const Case &c :
         {Case{Mask("Walls"), 2}, Case{Mask("Walls") | Mask("Props"), 3}, Case{Mask("Props"), 1}, Case{0, 0}}) {
        SoundSystem::OcclusionLayerMask = c.mask;
        EXPECT_EQ(SoundSystem::CountOccluders(speaker), c.occluders) << "mask " << c.mask;
    }
    PlayerObject = nullptr;
    EXPECT_EQ(SoundSystem::CountOccluders(speaker), 0) << "no listener, no query";
    PlayerObject = savedPlayer;
    SoundSystem::OcclusionLayerMask = savedMask;
}

TEST_F(SegmentCastTest, DisabledAndInactiveCollidersAndThoseOutsideTheSegmentsBoxAreSkipped) {
    SphereCollider *sphere = MakeCollider<SphereCollider>("sphere", "L", {0, 0, 0});
    SphereCollider *other = MakeCollider<SphereCollider>("other", "L", {2, 0, 0});
    std::vector<SegmentHit> hits;
    CM::SegmentCast(hits, {-5, 0, 0}, {5, 0, 0}, Mask("L"));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"sphere", "other"}));
    // The two colliders are switched off in different ways, one by its own flag and the other
    // through its object, so the empty result covers both.
    sphere->isEnabled = false;
    other->owner_.Get()->SetActive(false, true);
    CM::SegmentCast(hits, {-5, 0, 0}, {5, 0, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty());
    // The sphere is enabled again so that only its outdated box can explain the miss that follows;
    // "other" stays inactive.
    sphere->isEnabled = true;
    // The box test reads the swept box the collider last computed: moved without a refresh, it is not found.
    sphere->owner_.Get()->transform_.SetPosition({0, 10, 0});
    CM::SegmentCast(hits, {-5, 10, 0}, {5, 10, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty());
    sphere->UpdateWorldShape();
    CM::SegmentCast(hits, {-5, 10, 0}, {5, 10, 0}, Mask("L"));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"sphere"}));
}

TEST_F(SegmentCastTest, ATiltedCapsuleIsQueriedAlongItsVerticalAxisAndADiscByItsPlane) {
    CapsuleCollider *capsule = MakeCollider<CapsuleCollider>("capsule", "L", {0, 0, 0});
    capsule->localHeight = 4.0f; // axis from y -2 to 2, radius 0.5
    capsule->owner_.Get()->transform_.SetRotation(0, 0, 90);
    capsule->UpdateWorldShape();
    std::vector<SegmentHit> hits;
    // A horizontal segment at y 1.8 passes within the upright capsule but outside one lying along x.
    CM::SegmentCast(hits, {-3, 1.8f, 0.2f}, {3, 1.8f, 0.2f}, Mask("L"));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"capsule"}));
    EXPECT_TRUE(Near(hits[0].info.sphereCentreB, {0, 1.8f, 0}, 1e-5f));
    // At x 1 a lying axis from -2 to 2 would be struck, but the upright capsule reaches only to x
    // 0.5.
    CM::SegmentCast(hits, {1.0f, -3, 0}, {1.0f, 3, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty()) << "a segment along where the tilted axis would lie misses the upright capsule";
    // The capsule shares layer "L" and the origin with the disc made next, so it must go first or
    // it would add its own hits to the casts below.
    GameObject::Destroy(capsule->owner_.Get(), true);

    DiscCollider *disc = MakeCollider<DiscCollider>("disc", "L", {0, 0, 0}); // radius 0.5, normal +y
    CM::SegmentCast(hits, {0.3f, 1, 0}, {0.3f, -1, 0}, Mask("L"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].info.timeOfImpact, 0.5f, 1e-6f);
    EXPECT_TRUE(Near(hits[0].info.normal, {0, 1, 0}));
    // The radius limit is strict: x 0.3 hits, while x 0.5, exactly the radius, misses.
    CM::SegmentCast(hits, {0.5f, 1, 0}, {0.5f, -1, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty()) << "the rim itself is outside";
    CM::SegmentCast(hits, {-1, 0, 0}, {1, 0, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty()) << "a segment in the disc's plane misses it";
    CM::SegmentCast(hits, {0, 1, 0}, {0, 0.1f, 0}, Mask("L"));
    EXPECT_TRUE(hits.empty()) << "a segment ending above the plane";
    (void)disc;
}

} // namespace
