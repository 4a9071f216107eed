#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Physics/BoxFace.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/SegmentHit.h"
#include "EngineLib/Physics/SphereShape.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Collider;
class AABBCollider3D;
class OBBCollider3D;
class SphereCollider;
class CapsuleCollider;
class DiscCollider;

// The collider table, the collision matrix, the collision passes of a physics frame, the segment queries, the
// swept shape-pair tests and the movement of bodies.
namespace CollisionManager {

// Collider type indices: the five lists of each layer.
inline constexpr std::int32_t kAABB = 0;
inline constexpr std::int32_t kOBB = 1;
inline constexpr std::int32_t kSphere = 2;
inline constexpr std::int32_t kCapsule = 3;
inline constexpr std::int32_t kDisc = 4;
inline constexpr std::size_t kTypeCount = 5;
// At most this many collision passes run in one frame.
inline constexpr std::int32_t kMaxPasses = 15;

using ColliderLists = std::array<std::vector<Collider *>, kTypeCount>;
// Layer (tag, ordered by id) -> its colliders by type index, each list in registration order, each collider once.
using ColliderTable = std::map<Tag, ColliderLists>;
// Layer -> the layers its colliders are tested against, in file order, repeats kept.
using LayerMatrix = std::map<Tag, std::vector<Tag>>;

extern ColliderTable ColliderMap;
extern LayerMatrix CollisionMatrix;
// The colliders tested from their own side in the current pass, and those queued for the next one.
extern ColliderTable PassSet;
extern ColliderTable RecheckSet;
// Passes run by the current or the last Update.
extern std::int32_t PassCount;
// AssetRoot + "CollisionMatrix.cfg", set by LoadCollisionMatrix.
extern std::string MatrixFilePath;
// A layer of the frame with at most this many colliders is walked list by list; a larger one through its grid of
// swept boxes. Either way the same pairs meet in the same order; the grid only passes over the pairs whose boxes
// cannot overlap.
extern std::size_t WalkedLayerLimit;

// The type index of the collider's class; any other class ends the process through the critical-error report.
std::int32_t GetColliderTypeIndex(const Collider *collider);
// Lists the collider under its object's current tag in the list of its type, unless it is listed there already.
// A collider on no object is not listed.
void RegisterCollider(Collider *collider);
// Takes the first occurrence of the collider out of the list of its object's current tag and its type; a collider
// whose object is gone is left alone. A collider that goes while the passes run is not tested for the rest of them.
void UnregisterCollider(Collider *collider);
// Adds the collider to the recheck set under its object's tag and its type, unless it is there already.
void QueueRecheck(Collider *collider);
// A copy of the collider table without the disabled colliders and those of inactive objects; lists keep their
// order and layers whose lists end up empty stay.
ColliderTable SnapshotActiveColliders();

// Reads "CollisionMatrix.cfg" from the asset root: a line "1<name>" starts the block of a layer (and lists its tag
// among the used tags), each "2<name>" line under it adds a layer it is tested against; every other line is
// ignored. Names are taken as written, without the line end (CR LF and LF alike). A file that cannot be opened
// leaves the matrix as it was.
void LoadCollisionMatrix();
// Once after a matrix was read, when the game has run a frame of its first scene: names the collides-with lines
// whose layer no layer line declares, no object is on and the game has never asked for by name (a misspelt
// layer), with the file and the line; the lines stay in the matrix.
void ReportUnknownLayers();
// Back to the state at start: no collider, matrix or pass, and empty moveable and force-set lists. Nothing is freed:
// the lists only point at components their objects own.
void Reset();
// Up to 15 collision passes: each pass refreshes the world shapes of its colliders and tests them, layer by layer
// through the matrix, against every collider of the frame; solid contacts are delivered and queue both colliders
// for the next pass, trigger contacts are only delivered. Pairs whose swept boxes cannot overlap are passed over
// through a grid of each larger layer's boxes, so a pass visits only nearby pairs, in the order of the full walk. Then
// the contact friction of every force set, after which every force set's contact normals are emptied. The E key prints
// the pass count.
void Update();
// Told by a collider whenever it writes its swept box: while the passes run, the broad phase files the collider
// under its new box, so that every pair whose boxes overlap is still met.
void NoteSweptBoundsChanged(Collider *collider);
// Moves every enabled moveable of an active object in MoveableList order by its step velocity over one step, then
// makes the step velocity its velocity again.
void IntegrateMoveables();

// --- Segment queries ---------------------------------------------------------------------------------------------

// Fills the result (emptied first) with one hit per active collider of the masked layers that the segment from
// start to end meets, in visiting order (layer id, then AABBs, spheres, OBBs, capsules, discs), not by distance.
void SegmentCast(std::vector<SegmentHit> &result, const Vector3D &start, const Vector3D &end, std::uint64_t mask);
bool SegmentVsFace(const Vector3D &start, const Vector3D &end, const BoxFace &face, CollisionInfo &info);
// The point lies strictly inside the face's quadrilateral; a point on an edge line is outside.
bool PointInFace(const Vector3D &point, const BoxFace &face);
// The face the segment meets first (a segment starting inside meets the face it leaves through); colliderB stays
// null for boxes.
bool SegmentVsAABB(const Vector3D &start, const Vector3D &end, AABBCollider3D &box, CollisionInfo &info);
bool SegmentVsOBB(const Vector3D &start, const Vector3D &end, OBBCollider3D &box, CollisionInfo &info);
// The point lies in the sphere or on its surface.
bool PointInSphere(const Vector3D &point, const SphereShape &sphere, CollisionInfo &info);
bool PointInSphere(const Vector3D &point, SphereCollider &sphere, CollisionInfo &info);
// Where the segment enters the sphere (time 0 when it starts inside); a grazing segment hits.
bool SegmentVsSphere(const Vector3D &start, const Vector3D &end, const SphereShape &sphere, CollisionInfo &info);
bool SegmentVsSphere(const Vector3D &start, const Vector3D &end, SphereCollider &sphere, CollisionInfo &info);
// The point of the segment (start, vector) nearest the query point.
Vector3D ClosestPointOnSegment(const Vector3D &start, const Vector3D &vector, const Vector3D &query);
// A point on each of two segments (start, vector) where they come nearest, with the branches for parallel ones.
std::pair<Vector3D, Vector3D> ClosestPointsOfSegments(const Vector3D &start1, const Vector3D &vector1,
                                                      const Vector3D &start2, const Vector3D &vector2);

// --- Shared terms of the tests -----------------------------------------------------------------------------------

// TimeScale x FixedTimeStep.
float Step();
// The step velocity of the collider's bound moveable when that is enabled; zero otherwise.
Vector3D VelocityOf(const Collider *collider);
// The world sphere of a sphere collider (its own velocity, trigger flag and name in hits).
SphereShape ShapeOf(SphereCollider &sphere);
// A sphere at the centre with the radius standing for the collider: it moves with it and hits name it.
SphereShape ProxyOf(Collider &collider, const Vector3D &centre, float radius);
// The start of a capsule's vertical axis, (O.x, O.y - h/2, O.z); its vector is (0, h, 0).
Vector3D CapsuleAxisStart(const CapsuleCollider &capsule);
// The unit vector, or (0, 1, 0) when the vector's normalised square length is below 0.001.
Vector3D NormalOrUp(const Vector3D &vector);

// --- Shape-pair tests --------------------------------------------------------------------------------------------
// Each sweeps both shapes over one step and fills the fresh record on a hit; A is the first argument.

bool TestAABBvsAABB(AABBCollider3D &a, AABBCollider3D &b, CollisionInfo &info);
bool TestOBBvsOBB(OBBCollider3D &a, OBBCollider3D &b, CollisionInfo &info);
bool TestOBBvsAABB(OBBCollider3D &a, AABBCollider3D &b, CollisionInfo &info);
bool TestSphereVsAABB(SphereCollider &a, AABBCollider3D &b, CollisionInfo &info);
bool TestSphereVsOBB(SphereCollider &a, OBBCollider3D &b, CollisionInfo &info);
bool TestCapsuleVsAABB(CapsuleCollider &a, AABBCollider3D &b, CollisionInfo &info);
bool TestCapsuleVsOBB(CapsuleCollider &a, OBBCollider3D &b, CollisionInfo &info);
bool TestSphereVsSphere(SphereCollider &a, SphereCollider &b, CollisionInfo &info);
bool TestCapsuleVsSphere(CapsuleCollider &a, SphereCollider &b, CollisionInfo &info);
bool TestCapsuleVsCapsule(CapsuleCollider &a, CapsuleCollider &b, CollisionInfo &info);
bool TestSphereVsDisc(SphereCollider &a, DiscCollider &b, CollisionInfo &info);
bool TestCapsuleVsDisc(CapsuleCollider &a, DiscCollider &b, CollisionInfo &info);

// The same tests for a sphere given by its shape (the sphere of a capsule).
bool TestSphereVsAABB(const SphereShape &a, AABBCollider3D &b, CollisionInfo &info);
bool TestSphereVsOBB(const SphereShape &a, OBBCollider3D &b, CollisionInfo &info);
bool TestSphereVsSphere(const SphereShape &a, const SphereShape &b, CollisionInfo &info);
bool TestSphereVsDisc(const SphereShape &a, DiscCollider &b, CollisionInfo &info);

// The sphere swept against one face: the face moved out by the radius, its edges and corners, or the face plane
// cut by the sphere.
bool SweptSphereVsBoxFaces(const SphereShape &sphere, BoxFace &face, CollisionInfo &info, const Vector3D &boxVelocity);
// The sphere swept from start to end against the four edges of the face (written into its edge slots).
bool SweptSphereVsFaceEdges(const SphereShape &sphere, BoxFace &face, CollisionInfo &info, const Vector3D &sweepStart,
                            const Vector3D &sweepEnd, const Vector3D &boxVelocity);
bool SweptSphereVsEdge(const SphereShape &sphere, const BoxFace::Edge &edge, CollisionInfo &info,
                       const Vector3D &boxVelocity);

// The distance between two infinite lines (start, vector) and a point on each, not clamped to the segments.
struct LineDistance {
    float distance = 0.0f;
    Vector3D onFirst;
    Vector3D onSecond;
};
LineDistance SegmentDistance(const Vector3D &start1, const Vector3D &vector1, const Vector3D &start2,
                             const Vector3D &vector2);
// The point lies inside the box of the six face records or on one of its face planes.
bool PointInBox(const Vector3D &point, const BoxFace (&faces)[6], const Vector3D &boxCentre);

} // namespace CollisionManager
