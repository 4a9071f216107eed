#include "EngineLib/Physics/CollisionManager.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace CollisionManager {

ColliderTable ColliderMap;
LayerMatrix CollisionMatrix;
ColliderTable PassSet;
ColliderTable RecheckSet;
std::int32_t PassCount = 0;
std::string MatrixFilePath;

namespace {

constexpr float kEpsilon = 1e-5f;
constexpr int kEKey = 0x45;

// The order in which a layer's lists are walked from their own side and by segment queries.
constexpr std::int32_t kVisitOrder[kTypeCount] = {kAABB, kSphere, kOBB, kCapsule, kDisc};

// The table SegmentCast reads; each cast replaces it.
ColliderTable SegmentSnapshot;

// Colliders that unregistered while the passes run: the pass copies still hold them, and they may be gone.
bool PassesRunning = false;
std::set<const Collider *> GoneDuringPasses;

bool Below(float value) {
    return std::fabs(value) < kEpsilon;
}

Tag LayerOf(const std::string &name) {
    return Tag{name, TagRegistry::GetTagId(name)};
}

void AddTo(ColliderTable &table, Collider *collider) {
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    if (object == nullptr) {
        return;
    }
    const std::int32_t type = GetColliderTypeIndex(collider);
    if (type < 0) {
        return;
    }
    std::vector<Collider *> &list = table[object->tag_][static_cast<std::size_t>(type)];
    if (std::find(list.begin(), list.end(), collider) == list.end()) {
        list.push_back(collider);
    }
}

bool Gone(const Collider *collider) {
    return !GoneDuringPasses.empty() && GoneDuringPasses.count(collider) != 0;
}

template <class A, class B> A *As(B *collider) {
    return static_cast<A *>(collider);
}

// One candidate pair: the swept boxes, the test, and the delivery of a hit. First is the test's first argument.
struct PassContext {
    bool solidContact = false;
};

template <class First, class Second, class Test>
void TryPair(PassContext &pass, Collider *p, Collider *q, First *first, Second *second, Test test) {
    if (Gone(p) || Gone(q)) {
        return;
    }
    if (!p->SweptBoundsOverlap(*q)) {
        return;
    }
    CollisionInfo info;
    if (!test(*first, *second, info)) {
        return;
    }
    if (info.isTrigger) {
        first->SendTrigger(info);
        return;
    }
    first->SendCollision(info);
    pass.solidContact = true;
    if (!Gone(p)) {
        p->UpdateSweptBounds();
        QueueRecheck(p);
    }
    if (!Gone(q)) {
        q->UpdateSweptBounds();
        QueueRecheck(q);
    }
}

// The shape test of a pair of collider types, its arguments in the order the test takes them.
template <class First, class Second> using PairTest = bool (*)(First &, Second &, CollisionInfo &);

// P against each collider of one list, P as the test's first argument.
template <class First, class Second, class Each>
void AsFirst(Each &each, PassContext &pass, Collider *p, std::int32_t listType, PairTest<First, Second> test) {
    each(listType, [&](Collider *q) { TryPair(pass, p, q, As<First>(p), As<Second>(q), test); });
}

// P against each collider of one list, P as the test's second argument.
template <class First, class Second, class Each>
void AsSecond(Each &each, PassContext &pass, Collider *p, std::int32_t listType, PairTest<First, Second> test) {
    each(listType, [&](Collider *q) { TryPair(pass, p, q, As<First>(q), As<Second>(p), test); });
}

// P (of type `type`) against every collider of the lists the pair table gives for that type, in its order.
void TestAgainstLayer(PassContext &pass, std::int32_t type, Collider *p, const ColliderLists &lists) {
    auto each = [&](std::int32_t listType, auto &&visit) {
        // A copy: a handler may not change the frame's set, but the list is walked while handlers run.
        const std::vector<Collider *> others = lists[static_cast<std::size_t>(listType)];
        for (Collider *q : others) {
            // A collider gone in a handler is never cast or touched again.
            if (Gone(p)) {
                return;
            }
            if ((listType == type && q == p) || Gone(q)) {
                continue;
            }
            visit(q);
        }
    };
    switch (type) {
    case kAABB:
        AsFirst<AABBCollider3D, AABBCollider3D>(each, pass, p, kAABB, TestAABBvsAABB);
        AsSecond<SphereCollider, AABBCollider3D>(each, pass, p, kSphere, TestSphereVsAABB);
        AsSecond<OBBCollider3D, AABBCollider3D>(each, pass, p, kOBB, TestOBBvsAABB);
        AsSecond<CapsuleCollider, AABBCollider3D>(each, pass, p, kCapsule, TestCapsuleVsAABB);
        break;
    case kSphere:
        AsFirst<SphereCollider, AABBCollider3D>(each, pass, p, kAABB, TestSphereVsAABB);
        AsFirst<SphereCollider, SphereCollider>(each, pass, p, kSphere, TestSphereVsSphere);
        AsFirst<SphereCollider, OBBCollider3D>(each, pass, p, kOBB, TestSphereVsOBB);
        AsSecond<CapsuleCollider, SphereCollider>(each, pass, p, kCapsule, TestCapsuleVsSphere);
        AsFirst<SphereCollider, DiscCollider>(each, pass, p, kDisc, TestSphereVsDisc);
        break;
    case kOBB:
        AsFirst<OBBCollider3D, AABBCollider3D>(each, pass, p, kAABB, TestOBBvsAABB);
        AsSecond<SphereCollider, OBBCollider3D>(each, pass, p, kSphere, TestSphereVsOBB);
        AsFirst<OBBCollider3D, OBBCollider3D>(each, pass, p, kOBB, TestOBBvsOBB);
        AsSecond<CapsuleCollider, OBBCollider3D>(each, pass, p, kCapsule, TestCapsuleVsOBB);
        break;
    case kCapsule:
        AsFirst<CapsuleCollider, AABBCollider3D>(each, pass, p, kAABB, TestCapsuleVsAABB);
        AsFirst<CapsuleCollider, SphereCollider>(each, pass, p, kSphere, TestCapsuleVsSphere);
        AsFirst<CapsuleCollider, OBBCollider3D>(each, pass, p, kOBB, TestCapsuleVsOBB);
        AsFirst<CapsuleCollider, CapsuleCollider>(each, pass, p, kCapsule, TestCapsuleVsCapsule);
        AsFirst<CapsuleCollider, DiscCollider>(each, pass, p, kDisc, TestCapsuleVsDisc);
        break;
    case kDisc:
        AsSecond<SphereCollider, DiscCollider>(each, pass, p, kSphere, TestSphereVsDisc);
        AsSecond<CapsuleCollider, DiscCollider>(each, pass, p, kCapsule, TestCapsuleVsDisc);
        break;
    default:
        break;
    }
}

bool EKeyWentDown() {
    return Input::InputActive && Input::KeyWentDown(kEKey);
}

} // namespace

std::int32_t GetColliderTypeIndex(const Collider *collider) {
    if (dynamic_cast<const AABBCollider3D *>(collider) != nullptr) {
        return kAABB;
    }
    if (dynamic_cast<const OBBCollider3D *>(collider) != nullptr) {
        return kOBB;
    }
    if (dynamic_cast<const SphereCollider *>(collider) != nullptr) {
        return kSphere;
    }
    if (dynamic_cast<const CapsuleCollider *>(collider) != nullptr) {
        return kCapsule;
    }
    if (dynamic_cast<const DiscCollider *>(collider) != nullptr) {
        return kDisc;
    }
    // The report names the module and line that the collider classes' documentation gives for this check.
    static constexpr ErrorLog::ReportText kReport{L"false", L"EngineLib\\Physics\\CollisionManager", 67};
    ErrorLog::Critical(false, "Invalid or unhandled collider type passed into get collider type index", kReport);
    return -1;
}

void RegisterCollider(Collider *collider) {
    AddTo(ColliderMap, collider);
}

void UnregisterCollider(Collider *collider) {
    if (PassesRunning && collider != nullptr) {
        GoneDuringPasses.insert(collider);
    }
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    if (object == nullptr) {
        return;
    }
    const std::int32_t type = GetColliderTypeIndex(collider);
    if (type < 0) {
        return;
    }
    std::vector<Collider *> &list = ColliderMap[object->tag_][static_cast<std::size_t>(type)];
    auto it = std::find(list.begin(), list.end(), collider);
    if (it != list.end()) {
        list.erase(it);
    }
}

void QueueRecheck(Collider *collider) {
    AddTo(RecheckSet, collider);
}

ColliderTable SnapshotActiveColliders() {
    ColliderTable snapshot;
    for (const auto &[layer, lists] : ColliderMap) {
        ColliderLists &copy = snapshot[layer];
        for (std::size_t type = 0; type < kTypeCount; ++type) {
            for (Collider *collider : lists[type]) {
                GameObject *object = collider->owner_.Get();
                if (collider->isEnabled && object != nullptr && object->isActive) {
                    copy[type].push_back(collider);
                }
            }
        }
    }
    return snapshot;
}

void LoadCollisionMatrix() {
    CallTrace::Note("CollisionManager::LoadCollisionMatrix");
    MatrixFilePath = AssetRoot + "CollisionMatrix.cfg";
    std::ifstream file(platform::ToOsPath(MatrixFilePath), std::ios::binary);
    if (!file.is_open()) {
        return;
    }
    CollisionMatrix.clear();
    const std::string fileName = platform::ToOsPath(MatrixFilePath).generic_string();
    // A layer is a bit of the 64-bit tag id: a name past the 64th shares its bit with an earlier one, so the matrix
    // would test layers it does not name.
    auto fits = [](const std::string &name) {
        const auto found = TagRegistry::Names().find(name);
        const std::uint64_t index =
            found != TagRegistry::Names().end() ? found->second : TagRegistry::Names().size() + 1;
        return index <= 64;
    };
    auto report = [&fileName](std::size_t number, const std::string &line, const char *why) {
        Output::Stream() << fileName << " line " << number << " (\"" << line.substr(0, 60) << "\") " << why
                         << ": the line is ignored" << std::endl;
    };
    bool haveLayer = false;
    std::string current;
    std::string line;
    std::size_t number = 0;
    while (platform::GetLine(file, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '1') {
            const std::string name = line.substr(1);
            if (name.empty()) {
                report(number, line, "names no layer");
                haveLayer = false;
                continue;
            }
            if (!fits(name)) {
                report(number, line, "names a layer past the 64 the tag bits hold");
                haveLayer = false;
                continue;
            }
            current = name;
            haveLayer = true;
            const Tag layer = LayerOf(current);
            CollisionMatrix.try_emplace(layer);
            UsedTagList::Add(layer);
        } else if (line[0] == '2') {
            const std::string name = line.substr(1);
            if (!haveLayer) {
                report(number, line, "belongs to no layer line that was read");
            } else if (name.empty()) {
                report(number, line, "names no layer");
            } else if (!fits(name)) {
                report(number, line, "names a layer past the 64 the tag bits hold");
            } else {
                CollisionMatrix[LayerOf(current)].push_back(LayerOf(name));
            }
        } else {
            report(number, line, "is neither a layer line (1) nor a collides-with line (2)");
        }
    }
}

void Update() {
    CallTrace::Note("CollisionManager::Update");
    PassSet = SnapshotActiveColliders();
    const ColliderTable fullSet = PassSet;
    RecheckSet.clear();
    PassCount = 0;
    PassesRunning = true;
    GoneDuringPasses.clear();

    while (PassCount < kMaxPasses) {
        PassContext pass;
        for (const auto &[layer, lists] : PassSet) {
            for (const auto &list : lists) {
                for (Collider *collider : list) {
                    if (!Gone(collider)) {
                        collider->UpdateWorldShape();
                    }
                }
            }
        }
        for (const auto &[layer, lists] : PassSet) {
            auto entry = CollisionMatrix.find(layer);
            if (entry == CollisionMatrix.end()) {
                continue;
            }
            for (std::int32_t type : kVisitOrder) {
                for (Collider *p : lists[static_cast<std::size_t>(type)]) {
                    for (const Tag &other : entry->second) {
                        auto found = fullSet.find(other);
                        if (found == fullSet.end()) {
                            continue;
                        }
                        if (Gone(p)) {
                            break;
                        }
                        TestAgainstLayer(pass, type, p, found->second);
                    }
                }
            }
        }
        ++PassCount;
        PassSet = RecheckSet;
        RecheckSet.clear();
        if (!pass.solidContact) {
            break;
        }
    }
    PassesRunning = false;
    GoneDuringPasses.clear();

    for (ForceSet *forceSet : ForceSetList) {
        forceSet->ApplyContactFriction();
    }
    for (ForceSet *forceSet : ForceSetList) {
        forceSet->contactNormals.clear();
    }

    if (EKeyWentDown()) {
        Output::Stream() << PassCount << std::endl;
    }
}

void IntegrateMoveables() {
    CallTrace::Note("CollisionManager::IntegrateMoveables");
    const float dt = TimeScale * FixedTimeStep;
    for (Moveable *moveable : MoveableList) {
        GameObject *object = moveable->owner_.Get();
        if (!moveable->isEnabled || object == nullptr || !object->isActive) {
            continue;
        }
        Transform &transform = object->transform_;
        const Vector3D position = transform.GetPosition();
        const Vector3D velocity = moveable->stepVel_;
        moveable->stepVel_ = moveable->vel_;
        transform.SetPosition(position + velocity * dt);
    }
}

// --- Shared terms ------------------------------------------------------------------------------------------------

float Step() {
    return TimeScale * FixedTimeStep;
}

Vector3D VelocityOf(const Collider *collider) {
    if (collider == nullptr) {
        return {};
    }
    const Moveable *body = const_cast<Collider *>(collider)->movableAsset.Get();
    return body != nullptr && body->isEnabled ? body->stepVel_ : Vector3D{};
}

SphereShape ShapeOf(SphereCollider &sphere) {
    return SphereShape{sphere.worldCenter, sphere.worldRadius, sphere.isTrigger, &sphere, &sphere};
}

SphereShape ProxyOf(Collider &collider, const Vector3D &centre, float radius) {
    return SphereShape{centre, radius, collider.isTrigger, &collider, &collider};
}

Vector3D CapsuleAxisStart(const CapsuleCollider &capsule) {
    const Vector3D &o = capsule.worldCenter;
    return Vector3D(o.x, o.y - capsule.worldHeight * 0.5f, o.z);
}

Vector3D NormalOrUp(const Vector3D &vector) {
    const Vector3D unit = vector.Normalized();
    return unit.LengthSquared() < 0.001f ? Vector3D(0.0f, 1.0f, 0.0f) : unit;
}

// --- Segment queries ---------------------------------------------------------------------------------------------

bool SegmentVsFace(const Vector3D &start, const Vector3D &end, const BoxFace &face, CollisionInfo &info) {
    const Vector3D &k0 = face.corners[0];
    const Vector3D &n = face.normal;
    if ((end - k0).Dot(n) * (start - k0).Dot(n) > 0.0f) {
        return false;
    }
    const Vector3D d = end - start;
    Vector3D point;
    float t = 0.0f;
    if (Below(d.LengthSquared())) {
        point = start;
    } else if (Below(d.Dot(n))) {
        point = end;
    } else {
        t = (k0 - start).Dot(n) / d.Dot(n);
        point = start + d * t;
    }
    if (!PointInFace(point, face)) {
        return false;
    }
    info.contactPoint = point;
    info.timeOfImpact = t;
    info.velocityA = d;
    info.normal = n;
    return true;
}

bool PointInFace(const Vector3D &point, const BoxFace &face) {
    for (int i = 0; i < 4; ++i) {
        const Vector3D &ki = face.corners[i];
        const Vector3D &next = face.corners[(i + 1) % 4];
        const Vector3D e = (next - ki).Cross(face.normal);
        if (!((face.centre - ki).Dot(e) * (point - ki).Dot(e) > 0.0f)) {
            return false;
        }
    }
    return true;
}

namespace {

bool SegmentVsFaces(const Vector3D &start, const Vector3D &end, const BoxFace (&faces)[6], CollisionInfo &info) {
    bool hit = false;
    CollisionInfo kept;
    for (const BoxFace &face : faces) {
        CollisionInfo candidate;
        if (SegmentVsFace(start, end, face, candidate) && (!hit || candidate.timeOfImpact < kept.timeOfImpact)) {
            kept = candidate;
            hit = true;
        }
    }
    if (hit) {
        info = kept;
    }
    return hit;
}

} // namespace

bool SegmentVsAABB(const Vector3D &start, const Vector3D &end, AABBCollider3D &box, CollisionInfo &info) {
    box.GetFaces();
    if (!SegmentVsFaces(start, end, box.faces, info)) {
        return false;
    }
    info.shapeB = kAABB;
    return true;
}

bool SegmentVsOBB(const Vector3D &start, const Vector3D &end, OBBCollider3D &box, CollisionInfo &info) {
    if (!SegmentVsFaces(start, end, box.faces, info)) {
        return false;
    }
    info.shapeB = kOBB;
    return true;
}

bool PointInSphere(const Vector3D &point, const SphereShape &sphere, CollisionInfo &info) {
    if ((point - sphere.centre).LengthSquared() > sphere.radius * sphere.radius) {
        return false;
    }
    info.contactPoint = point;
    info.colliderB = sphere.collider;
    info.isTrigger = sphere.isTrigger;
    info.normal = NormalOrUp(point - sphere.centre);
    info.timeOfImpact = 0.0f;
    info.velocityA = Vector3D{};
    info.velocityB = Vector3D{};
    info.shapeB = kSphere;
    return true;
}

bool PointInSphere(const Vector3D &point, SphereCollider &sphere, CollisionInfo &info) {
    return PointInSphere(point, ShapeOf(sphere), info);
}

bool SegmentVsSphere(const Vector3D &start, const Vector3D &end, const SphereShape &sphere, CollisionInfo &info) {
    const Vector3D d = end - start;
    if (Below(d.LengthSquared())) {
        return PointInSphere(start, sphere, info);
    }
    if (PointInSphere(start, sphere, info)) {
        info.velocityA = d;
        return true;
    }
    const float r2 = sphere.radius * sphere.radius;
    const Vector3D w = sphere.centre - start;
    const Vector3D u = d.Cross(d.Cross(w)).Normalized();
    const float q = w.Dot(u);
    const float q2 = q * q;
    const float length = d.Length();
    const float p = w.Dot(d / length);
    if (((p <= 0.0f || Below(p)) && w.LengthSquared() > r2) || q2 > r2) {
        return false;
    }
    const float k = (p - std::sqrt(r2 - q2)) / length;
    if (k < -1.0f || k > 1.0f) {
        return false;
    }
    info.colliderB = sphere.collider;
    info.contactPoint = start + d * k;
    info.isTrigger = sphere.isTrigger;
    info.normal = NormalOrUp(info.contactPoint - sphere.centre);
    info.velocityA = d;
    info.velocityB = Vector3D{};
    info.timeOfImpact = k;
    info.shapeB = kSphere;
    return true;
}

bool SegmentVsSphere(const Vector3D &start, const Vector3D &end, SphereCollider &sphere, CollisionInfo &info) {
    return SegmentVsSphere(start, end, ShapeOf(sphere), info);
}

Vector3D ClosestPointOnSegment(const Vector3D &start, const Vector3D &vector, const Vector3D &query) {
    if (Below(vector.LengthSquared())) {
        return start;
    }
    if ((start - query).Dot(vector) > 0.0f) {
        return start;
    }
    if ((start + vector - query).Dot(vector) < 0.0f) {
        return start + vector;
    }
    const Vector3D u = (query - start).Cross(vector).Cross(vector).Normalized();
    return query + u * (start - query).Dot(u);
}

std::pair<Vector3D, Vector3D> ClosestPointsOfSegments(const Vector3D &p1, const Vector3D &d1, const Vector3D &p2,
                                                      const Vector3D &d2) {
    const Vector3D e1 = p1 + d1;
    const Vector3D e2 = p2 + d2;
    const float g = d1.LengthSquared();
    const float h = d2.LengthSquared();
    if (Below(g) && Below(h)) {
        return {p1, p2};
    }
    // A segment that is a point meets the other where that one comes nearest to it.
    if (Below(g)) {
        return {p1, ClosestPointOnSegment(p2, d2, p1)};
    }
    if (Below(h)) {
        return {ClosestPointOnSegment(p1, d1, p2), p2};
    }
    const float w = d1.Dot(d2);
    const float den = w * w - g * h;
    if (Below(den)) {
        if ((p2 - p1).Dot(d1) > 0.0f && (p2 - e1).Dot(d1) > 0.0f) {
            // The second segment starts beyond the end of the first.
            if ((e2 - p1).Dot(d1) <= 0.0f) {
                return {p1, ClosestPointOnSegment(p2, d2, p1)};
            }
            if ((e2 - e1).Dot(d1) <= 0.0f || (e2 - e1).LengthSquared() <= (p2 - e1).LengthSquared()) {
                return {ClosestPointOnSegment(p1, d1, e2), e2};
            }
            return {ClosestPointOnSegment(p1, d1, p2), p2};
        }
        if ((p2 - p1).Dot(d1) > 0.0f) {
            return {ClosestPointOnSegment(p1, d1, p2), p2};
        }
        if ((e2 - e1).Dot(d1) > 0.0f) {
            // The second segment covers the whole first one: the point of the second nearest the first's start, so
            // that side-by-side segments meet at equal height rather than at the second's distant start.
            const Vector3D c1 = ClosestPointOnSegment(p1, d1, p2);
            return {c1, ClosestPointOnSegment(p2, d2, c1)};
        }
        if ((e2 - p1).Dot(d1) <= 0.0f && (e2 - p1).LengthSquared() > (p2 - p1).LengthSquared()) {
            return {ClosestPointOnSegment(p1, d1, p2), p2};
        }
        return {ClosestPointOnSegment(p1, d1, e2), e2};
    }
    const float a = d1.Dot(p1 - p2);
    const float b = d2.Dot(p1 - p2);
    const float s = (a * w - b * g) / den;
    const float t = Below(g) ? 0.0f : (s * w - a) / g;
    Vector3D c1 = p1 + d1 * t;
    Vector3D c2 = p2 + d2 * s;
    if ((c1 - p1).Dot(d1) < 0.0f) {
        c1 = p1;
    } else if ((c1 - e1).Dot(d1) > 0.0f) {
        c1 = e1;
    }
    if ((c2 - p2).Dot(d2) < 0.0f) {
        c2 = p2;
    } else if ((c2 - e2).Dot(d2) > 0.0f) {
        c2 = e2;
    }
    return {c1, c2};
}

void SegmentCast(std::vector<SegmentHit> &result, const Vector3D &start, const Vector3D &end, std::uint64_t mask) {
    result.clear();
    const Vector3D low(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z));
    const Vector3D high(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z));
    auto outside = [&](const Collider &c) {
        return low.x > c.sweptMax.x || c.sweptMin.x > high.x || low.y > c.sweptMax.y || c.sweptMin.y > high.y ||
               low.z > c.sweptMax.z || c.sweptMin.z > high.z;
    };
    SegmentSnapshot = SnapshotActiveColliders();
    // The casts of handlers replace the module-level snapshot, so this one walks its own copy.
    const ColliderTable snapshot = SegmentSnapshot;
    const Vector3D d = end - start;
    for (const auto &[layer, lists] : snapshot) {
        if ((layer.id & mask) == 0) {
            continue;
        }
        for (std::int32_t type : kVisitOrder) {
            for (Collider *collider : lists[static_cast<std::size_t>(type)]) {
                if (outside(*collider)) {
                    continue;
                }
                CollisionInfo info;
                bool hit = false;
                switch (type) {
                case kAABB:
                    hit = SegmentVsAABB(start, end, *As<AABBCollider3D>(collider), info);
                    break;
                case kSphere:
                    hit = SegmentVsSphere(start, end, *As<SphereCollider>(collider), info);
                    break;
                case kOBB:
                    hit = SegmentVsOBB(start, end, *As<OBBCollider3D>(collider), info);
                    break;
                case kCapsule: {
                    auto *capsule = As<CapsuleCollider>(collider);
                    const Vector3D axisStart = CapsuleAxisStart(*capsule);
                    const Vector3D axis(0.0f, capsule->worldHeight, 0.0f);
                    const Vector3D c2 = ClosestPointsOfSegments(start, d, axisStart, axis).second;
                    hit = SegmentVsSphere(start, end, ProxyOf(*capsule, c2, capsule->worldRadius), info);
                    if (hit) {
                        info.colliderB = capsule;
                        info.isTrigger = capsule->isTrigger;
                        info.shapeB = kCapsule;
                        info.sphereCentreB = c2;
                    }
                    break;
                }
                case kDisc: {
                    auto *disc = As<DiscCollider>(collider);
                    const Vector3D &n = disc->worldNormal;
                    const float dn = d.Dot(n);
                    if (Below(dn)) {
                        break;
                    }
                    const float t = (n.Dot(disc->worldCenter) - n.Dot(start)) / dn;
                    if (t < 0.0f || t > 1.0f) {
                        break;
                    }
                    const Vector3D point = start + d * t;
                    if (disc->worldRadius * disc->worldRadius > (disc->worldCenter - point).LengthSquared()) {
                        hit = true;
                        info.colliderB = disc;
                        info.contactPoint = point;
                        info.timeOfImpact = t;
                        info.velocityA = d;
                        info.normal = n;
                        info.shapeB = kDisc;
                    }
                    break;
                }
                default:
                    break;
                }
                if (hit) {
                    result.push_back(SegmentHit{collider->owner_.Get(), info});
                }
            }
        }
    }
}

void Reset() {
    ColliderMap.clear();
    CollisionMatrix.clear();
    PassSet.clear();
    RecheckSet.clear();
    PassCount = 0;
    MatrixFilePath.clear();
    SegmentSnapshot.clear();
    PassesRunning = false;
    GoneDuringPasses.clear();
    MoveableList.clear();
    ForceSetList.clear();
}

} // namespace CollisionManager
