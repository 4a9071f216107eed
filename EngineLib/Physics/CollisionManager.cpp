#include "EngineLib/Physics/CollisionManager.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/Prefetch.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/BroadPhaseGrid.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <type_traits>

namespace CollisionManager {

ColliderTable ColliderMap;
LayerMatrix CollisionMatrix;
ColliderTable PassSet;
ColliderTable RecheckSet;
std::int32_t PassCount = 0;
std::string MatrixFilePath;
std::size_t WalkedLayerLimit = 16;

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

// A layer named by the matrix file: the file's names do not count as names the game asks for.
Tag LayerOf(const std::string &name) {
    return Tag{name, TagRegistry::GetTagIdFromConfig(name)};
}

// The longest layer name a matrix line may hold: a longer line is no layer name but damage.
constexpr std::size_t kLongestLayerName = 128;

// The collides-with lines of the matrix file read last, for the check of their names once the game has run.
struct TargetLine {
    std::size_t number;
    std::string text;
    std::string name;
};
std::vector<TargetLine> TargetLines;
std::string MatrixFileName;
bool TargetsChecked = true;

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

bool SameBits(const Vector3D &a, const Vector3D &b) {
    static_assert(sizeof(Vector3D) == 3 * sizeof(float));
    return std::memcmp(&a, &b, sizeof(Vector3D)) == 0;
}

// Two colliders of one object never meet: they move as one and always overlap, so a contact between them would
// only push the object against itself (and a trigger would fire on its own object every step).
bool SameObject(Collider *p, Collider *q) {
    GameObject *object = p->owner_.Get();
    return object != nullptr && object == q->owner_.Get();
}

template <class A, class B> A *As(B *collider) {
    return static_cast<A *>(collider);
}

// --- The frame's set and its broad phase -------------------------------------------------------------------------

// One layer of the frame's full set: its lists, every collider of them as an entry (list by list), and, for layers
// of more than a few colliders, a grid over the entries' swept boxes that finds the colliders near a box.
struct FrameLayer {
    struct Entry {
        std::int32_t type = 0;
        std::int32_t index = 0;
        // The collider's swept box as it last wrote it, kept beside the entry so that the walk tests the boxes
        // without reaching into every collider.
        Vector3D sweptMin;
        Vector3D sweptMax;
    };
    Tag tag;
    ColliderLists lists;
    std::vector<Entry> entries;
    // The colliders of the entries, in entry order, as the grid was built for them.
    std::vector<Collider *> order;
    std::array<std::size_t, kTypeCount> sizes{};
    std::vector<Collider *> scratchOrder;
    // For each entry, its last gathers of candidates from two target layers in this frame (see TestAgainstLayer).
    struct Gathered {
        std::uint64_t frame = 0;
        std::uint64_t writes = 0;
        std::size_t target = 0;
        Vector3D low;
        Vector3D high;
        std::vector<std::uint64_t> keys;
    };
    static constexpr std::size_t kGatheredPerEntry = 2;
    std::vector<Gathered> gathered;
    BroadPhaseGrid grid;
    bool gridded = false;
    bool hasGrid = false;
};

// A layer of a pass set or a recheck set.
struct PassLayer {
    Tag tag;
    ColliderLists lists;
};

// The frame's full set, layers by ascending id; the first FrameLayerCount are this frame's (the vector keeps what
// earlier frames allocated).
std::vector<FrameLayer> Frame;
std::size_t FrameLayerCount = 0;
std::uint64_t FrameNumber = 0;
// The grids hold every entry's box; from then on a collider whose swept box changes is filed again.
bool GridsReady = false;
// Counts the swept boxes written while the passes run, so that a walk knows when its candidates may be stale.
std::uint64_t BoundsWrites = 0;
// A collider listed under two layers of the frame: its second and later entries (layer, entry).
std::vector<std::pair<std::size_t, std::int32_t>> RepeatedEntries;

// The pass set (from the second pass on) and the recheck set while the passes run; layers by ascending id, kept from
// pass to pass with their lists emptied.
std::vector<PassLayer> PassLayers;
std::vector<PassLayer> RecheckLayers;
// Numbers the passes of every frame, so that a collider's queue mark tells whether it is queued for the next one.
std::uint64_t PassNumber = 0;

// Each pass after the first re-tests the colliders of the last pass's contacts. Where nothing a test reads has
// changed since it last ran in the frame (a contact that no response resolves, pass after pass), it would compute
// the same record again. From the second pass on, the tests of spheres and capsules against boxes, the costly ones,
// are kept with everything they read: both colliders' world shapes, trigger flags and step velocities, the step
// and the bump tolerance, bit for bit. A test whose inputs are all the same takes the kept result.
struct KeptTest {
    const Collider *q = nullptr;
    std::int32_t next = -1;
    std::size_t inputs = 0; // offset in KeptInputs
    std::size_t count = 0;
    Collider *first = nullptr;
    bool hit = false;
    CollisionInfo info;
};
std::vector<KeptTest> KeptTests;
std::vector<std::uint32_t> KeptInputs;
std::vector<std::uint32_t> TestInputs;

// Scratch of the broad-phase walks.
std::vector<std::int32_t> FoundEntries;
std::vector<std::uint64_t> CandidateKeys;

// For each type, the types of the lists it is tested against, in their order; kRank[p][q] is q's place in p's row.
constexpr std::int32_t kNoRank = -1;
struct PairRow {
    std::int32_t count;
    std::int32_t types[kTypeCount];
};
constexpr PairRow kRows[kTypeCount] = {
    {4, {kAABB, kSphere, kOBB, kCapsule, 0}},     // AABB
    {4, {kAABB, kSphere, kOBB, kCapsule, 0}},     // OBB
    {5, {kAABB, kSphere, kOBB, kCapsule, kDisc}}, // sphere
    {5, {kAABB, kSphere, kOBB, kCapsule, kDisc}}, // capsule
    {2, {kSphere, kCapsule, 0, 0, 0}},            // disc
};
constexpr std::int32_t kRank[kTypeCount][kTypeCount] = {
    {0, 2, 1, 3, kNoRank}, {0, 2, 1, 3, kNoRank}, {0, 2, 1, 3, 4}, {0, 2, 1, 3, 4}, {kNoRank, kNoRank, 0, 1, kNoRank},
};

template <class Layers> auto *FindLayer(Layers &layers, std::size_t count, std::uint64_t id) {
    auto end = layers.begin() + static_cast<std::ptrdiff_t>(count);
    auto found = std::lower_bound(layers.begin(), end, id,
                                  [](const auto &layer, std::uint64_t key) { return layer.tag.id < key; });
    return found != end && found->tag.id == id ? &*found : nullptr;
}

// The recheck set's layer of the tag, made (with five empty lists) when missing.
PassLayer &RecheckLayerOf(const Tag &tag) {
    auto found = std::lower_bound(RecheckLayers.begin(), RecheckLayers.end(), tag.id,
                                  [](const PassLayer &layer, std::uint64_t key) { return layer.tag.id < key; });
    if (found == RecheckLayers.end() || found->tag.id != tag.id) {
        found = RecheckLayers.insert(found, PassLayer{tag, {}});
    }
    return *found;
}

// QueueRecheck while the passes run: into the recheck layers, once per list, found by the collider's mark.
void QueueDuringPasses(Collider *collider) {
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    if (object == nullptr) {
        return;
    }
    const std::int32_t type = GetColliderTypeIndex(collider);
    if (type < 0) {
        return;
    }
    Collider::PassMarks &marks = collider->passMarks;
    const Tag &tag = object->tag_;
    if (marks.queuedStamp == PassNumber && marks.queuedLayer == tag.id) {
        return;
    }
    std::vector<Collider *> &list = RecheckLayerOf(tag).lists[static_cast<std::size_t>(type)];
    // Queued under another layer in this pass (its tag changed since): it may be in this list from before that.
    if (marks.queuedStamp != PassNumber || std::find(list.begin(), list.end(), collider) == list.end()) {
        list.push_back(collider);
    }
    marks.queuedStamp = PassNumber;
    marks.queuedLayer = tag.id;
}

// Takes the active colliders of the collider table as the frame's full set, layers and lists in table order.
void TakeFrameSet() {
    ++FrameNumber;
    KeptTests.clear();
    KeptInputs.clear();
    GridsReady = false;
    RepeatedEntries.clear();
    FrameLayerCount = 0;
    for (const auto &[layer, lists] : ColliderMap) {
        if (FrameLayerCount == Frame.size()) {
            Frame.emplace_back();
        }
        FrameLayer &frameLayer = Frame[FrameLayerCount++];
        frameLayer.tag = layer;
        frameLayer.gridded = false;
        for (std::size_t type = 0; type < kTypeCount; ++type) {
            std::vector<Collider *> &copy = frameLayer.lists[type];
            copy.clear();
            for (Collider *collider : lists[type]) {
                GameObject *object = collider->owner_.Get();
                if (collider->isEnabled && object != nullptr && object->isActive) {
                    copy.push_back(collider);
                }
            }
        }
    }
}

// Lists every collider of the frame's set as an entry and files the entries of the larger layers in their grids,
// by the swept boxes the first pass has just computed.
void BuildGrids() {
    std::vector<float> sides;
    for (std::size_t layerIndex = 0; layerIndex < FrameLayerCount; ++layerIndex) {
        FrameLayer &layer = Frame[layerIndex];
        // The layer's colliders in entry order; the same ones as in the last frame keep their entries (and the
        // grid, in which only the boxes that changed are filed again).
        std::vector<Collider *> &order = layer.scratchOrder;
        order.clear();
        std::array<std::size_t, kTypeCount> sizes{};
        for (std::size_t type = 0; type < kTypeCount; ++type) {
            order.insert(order.end(), layer.lists[type].begin(), layer.lists[type].end());
            sizes[type] = layer.lists[type].size();
        }
        // The same colliders in the same lists: the entries (list and place) are those of the last frame.
        const bool same = layer.hasGrid && sizes == layer.sizes && order == layer.order && layer.grid.WithinBounds();
        if (!same) {
            layer.order.swap(order);
            layer.sizes = sizes;
            layer.entries.clear();
            for (std::size_t type = 0; type < kTypeCount; ++type) {
                const std::vector<Collider *> &list = layer.lists[type];
                for (std::size_t index = 0; index < list.size(); ++index) {
                    layer.entries.push_back({static_cast<std::int32_t>(type), static_cast<std::int32_t>(index),
                                             list[index]->sweptMin, list[index]->sweptMax});
                }
            }
        }
        if (layer.gathered.size() < layer.entries.size() * FrameLayer::kGatheredPerEntry) {
            layer.gathered.resize(layer.entries.size() * FrameLayer::kGatheredPerEntry);
        }
        for (std::size_t entry = 0; entry < layer.order.size(); ++entry) {
            Collider *collider = layer.order[entry];
            Collider::PassMarks &marks = collider->passMarks;
            if (marks.frameStamp == FrameNumber) {
                RepeatedEntries.emplace_back(layerIndex, static_cast<std::int32_t>(entry));
            } else {
                marks.frameStamp = FrameNumber;
                marks.frameLayer = static_cast<std::int32_t>(layerIndex);
                marks.frameEntry = static_cast<std::int32_t>(entry);
            }
        }
        layer.gridded = layer.entries.size() > WalkedLayerLimit;
        if (!layer.gridded) {
            layer.hasGrid = false;
            continue;
        }
        if (same) {
            for (std::size_t entry = 0; entry < layer.entries.size(); ++entry) {
                FrameLayer::Entry &e = layer.entries[entry];
                const Collider *collider = layer.order[entry];
                if (!SameBits(e.sweptMin, collider->sweptMin) || !SameBits(e.sweptMax, collider->sweptMax)) {
                    e.sweptMin = collider->sweptMin;
                    e.sweptMax = collider->sweptMax;
                    layer.grid.Insert(static_cast<std::int32_t>(entry), e.sweptMin, e.sweptMax);
                }
            }
            continue;
        }
        sides.clear();
        for (const FrameLayer::Entry &entry : layer.entries) {
            const Vector3D size = entry.sweptMax - entry.sweptMin;
            const float side = std::max(std::max(size.x, size.y), size.z);
            if (std::isfinite(side)) {
                sides.push_back(side);
            }
        }
        const float cellSize = BroadPhaseGrid::CellSizeFor(sides);
        layer.grid.Reset(layer.entries.size(), cellSize);
        // The span of the finite boxes of a few cells, whose cells the grid keeps side by side; a box much larger
        // (a floor under the whole level) is found by every query anyway and would only stretch the block.
        Vector3D low;
        Vector3D high;
        bool spanned = false;
        const float largest = 4.0f * cellSize;
        for (const FrameLayer::Entry &entry : layer.entries) {
            const Vector3D a(std::min(entry.sweptMin.x, entry.sweptMax.x), std::min(entry.sweptMin.y, entry.sweptMax.y),
                             std::min(entry.sweptMin.z, entry.sweptMax.z));
            const Vector3D b(std::max(entry.sweptMin.x, entry.sweptMax.x), std::max(entry.sweptMin.y, entry.sweptMax.y),
                             std::max(entry.sweptMin.z, entry.sweptMax.z));
            // NaN fails the comparisons, infinity the size.
            if (!(b.x - a.x <= largest && b.y - a.y <= largest && b.z - a.z <= largest)) {
                continue;
            }
            low = spanned ? Vector3D(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z)) : a;
            high = spanned ? Vector3D(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z)) : b;
            spanned = true;
        }
        if (spanned) {
            layer.grid.Densify(low, high);
        }
        for (std::size_t entry = 0; entry < layer.entries.size(); ++entry) {
            const FrameLayer::Entry &e = layer.entries[entry];
            layer.grid.Insert(static_cast<std::int32_t>(entry), e.sweptMin, e.sweptMax);
        }
        layer.hasGrid = true;
    }
    GridsReady = true;
}

// One candidate pair: the swept boxes, the shape test with its arguments in the order it takes them, and the
// delivery of a hit.
struct PassContext {
    bool solidContact = false;
};

bool RunTest(std::int32_t pType, std::int32_t qType, Collider *p, Collider *q, Collider *&first, CollisionInfo &info) {
    auto as = [&](Collider *a, Collider *b, auto test, auto *aType, auto *bType) {
        using A = std::remove_pointer_t<decltype(aType)>;
        using B = std::remove_pointer_t<decltype(bType)>;
        first = a;
        return test(*As<A>(a), *As<B>(b), info);
    };
    using AABB = AABBCollider3D;
    using OBB = OBBCollider3D;
    using Sphere = SphereCollider;
    using Capsule = CapsuleCollider;
    using Disc = DiscCollider;
    constexpr AABB *aabb = nullptr;
    constexpr OBB *obb = nullptr;
    constexpr Sphere *sphere = nullptr;
    constexpr Capsule *capsule = nullptr;
    constexpr Disc *disc = nullptr;
    switch (pType * static_cast<std::int32_t>(kTypeCount) + qType) {
    case kAABB * 5 + kAABB:
        return as(p, q, static_cast<bool (*)(AABB &, AABB &, CollisionInfo &)>(TestAABBvsAABB), aabb, aabb);
    case kAABB * 5 + kSphere:
        return as(q, p, static_cast<bool (*)(Sphere &, AABB &, CollisionInfo &)>(TestSphereVsAABB), sphere, aabb);
    case kAABB * 5 + kOBB:
        return as(q, p, static_cast<bool (*)(OBB &, AABB &, CollisionInfo &)>(TestOBBvsAABB), obb, aabb);
    case kAABB * 5 + kCapsule:
        return as(q, p, static_cast<bool (*)(Capsule &, AABB &, CollisionInfo &)>(TestCapsuleVsAABB), capsule, aabb);
    case kSphere * 5 + kAABB:
        return as(p, q, static_cast<bool (*)(Sphere &, AABB &, CollisionInfo &)>(TestSphereVsAABB), sphere, aabb);
    case kSphere * 5 + kSphere:
        return as(p, q, static_cast<bool (*)(Sphere &, Sphere &, CollisionInfo &)>(TestSphereVsSphere), sphere, sphere);
    case kSphere * 5 + kOBB:
        return as(p, q, static_cast<bool (*)(Sphere &, OBB &, CollisionInfo &)>(TestSphereVsOBB), sphere, obb);
    case kSphere * 5 + kCapsule:
        return as(q, p, static_cast<bool (*)(Capsule &, Sphere &, CollisionInfo &)>(TestCapsuleVsSphere), capsule,
                  sphere);
    case kSphere * 5 + kDisc:
        return as(p, q, static_cast<bool (*)(Sphere &, Disc &, CollisionInfo &)>(TestSphereVsDisc), sphere, disc);
    case kOBB * 5 + kAABB:
        return as(p, q, static_cast<bool (*)(OBB &, AABB &, CollisionInfo &)>(TestOBBvsAABB), obb, aabb);
    case kOBB * 5 + kSphere:
        return as(q, p, static_cast<bool (*)(Sphere &, OBB &, CollisionInfo &)>(TestSphereVsOBB), sphere, obb);
    case kOBB * 5 + kOBB:
        return as(p, q, static_cast<bool (*)(OBB &, OBB &, CollisionInfo &)>(TestOBBvsOBB), obb, obb);
    case kOBB * 5 + kCapsule:
        return as(q, p, static_cast<bool (*)(Capsule &, OBB &, CollisionInfo &)>(TestCapsuleVsOBB), capsule, obb);
    case kCapsule * 5 + kAABB:
        return as(p, q, static_cast<bool (*)(Capsule &, AABB &, CollisionInfo &)>(TestCapsuleVsAABB), capsule, aabb);
    case kCapsule * 5 + kSphere:
        return as(p, q, static_cast<bool (*)(Capsule &, Sphere &, CollisionInfo &)>(TestCapsuleVsSphere), capsule,
                  sphere);
    case kCapsule * 5 + kOBB:
        return as(p, q, static_cast<bool (*)(Capsule &, OBB &, CollisionInfo &)>(TestCapsuleVsOBB), capsule, obb);
    case kCapsule * 5 + kCapsule:
        return as(p, q, static_cast<bool (*)(Capsule &, Capsule &, CollisionInfo &)>(TestCapsuleVsCapsule), capsule,
                  capsule);
    case kCapsule * 5 + kDisc:
        return as(p, q, static_cast<bool (*)(Capsule &, Disc &, CollisionInfo &)>(TestCapsuleVsDisc), capsule, disc);
    case kDisc * 5 + kSphere:
        return as(q, p, static_cast<bool (*)(Sphere &, Disc &, CollisionInfo &)>(TestSphereVsDisc), sphere, disc);
    case kDisc * 5 + kCapsule:
        return as(q, p, static_cast<bool (*)(Capsule &, Disc &, CollisionInfo &)>(TestCapsuleVsDisc), capsule, disc);
    default:
        return false;
    }
}

// --- Repeated pair tests -----------------------------------------------------------------------------------------

bool Kept(std::int32_t pType, std::int32_t qType) {
    auto round = [](std::int32_t type) { return type == kSphere || type == kCapsule; };
    auto box = [](std::int32_t type) { return type == kAABB || type == kOBB; };
    return (round(pType) && box(qType)) || (box(pType) && round(qType));
}

void Put(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    TestInputs.push_back(bits);
}

void Put(const Vector3D &value) {
    Put(value.x);
    Put(value.y);
    Put(value.z);
}

// What the sphere and capsule tests against boxes read of one collider.
void PutInputs(Collider *collider, std::int32_t type) {
    TestInputs.push_back(collider->isTrigger ? 1u : 0u);
    Put(VelocityOf(collider));
    switch (type) {
    case kAABB: {
        auto *box = As<AABBCollider3D>(collider);
        Put(box->worldMin);
        Put(box->worldMax);
        Put(box->worldCenter);
        break;
    }
    case kOBB: {
        auto *box = As<OBBCollider3D>(collider);
        for (const BoxFace &face : box->faces) {
            for (const Vector3D &corner : face.corners) {
                Put(corner);
            }
            Put(face.normal);
            Put(face.centre);
        }
        Put(box->worldCenter);
        Transform *transform = box->GetTransform();
        TestInputs.push_back(transform != nullptr ? 1u : 0u);
        Put(transform != nullptr ? transform->GetRotation() : Vector3D{});
        break;
    }
    case kSphere: {
        auto *sphere = As<SphereCollider>(collider);
        Put(sphere->worldCenter);
        Put(sphere->worldRadius);
        break;
    }
    case kCapsule: {
        auto *capsule = As<CapsuleCollider>(collider);
        Put(capsule->worldCenter);
        Put(capsule->worldRadius);
        Put(capsule->worldHeight);
        break;
    }
    default:
        break;
    }
}

// RunTest, or the result of the same test on the same inputs earlier in the frame.
bool RunKeptTest(std::int32_t pType, std::int32_t qType, Collider *p, Collider *q, Collider *&first,
                 CollisionInfo &info) {
    TestInputs.clear();
    PutInputs(p, pType);
    PutInputs(q, qType);
    Put(Step());
    Put(PhysicsVariables::CapsuleBumpTolerance);
    Collider::PassMarks &marks = p->passMarks;
    if (marks.memoFrame != FrameNumber) {
        marks.memoFrame = FrameNumber;
        marks.memoHead = -1;
    }
    std::int32_t found = -1;
    for (std::int32_t i = marks.memoHead; i >= 0; i = KeptTests[static_cast<std::size_t>(i)].next) {
        if (KeptTests[static_cast<std::size_t>(i)].q == q) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        const KeptTest &kept = KeptTests[static_cast<std::size_t>(found)];
        if (kept.count == TestInputs.size() &&
            std::memcmp(KeptInputs.data() + kept.inputs, TestInputs.data(), kept.count * sizeof(std::uint32_t)) == 0) {
            first = kept.first;
            if (kept.hit) {
                info = kept.info;
            }
            return kept.hit;
        }
    }
    const bool hit = RunTest(pType, qType, p, q, first, info);
    if (found < 0) {
        found = static_cast<std::int32_t>(KeptTests.size());
        KeptTests.emplace_back();
        KeptTests.back().q = q;
        KeptTests.back().next = marks.memoHead;
        marks.memoHead = found;
    }
    KeptTest &kept = KeptTests[static_cast<std::size_t>(found)];
    if (kept.count != TestInputs.size()) {
        kept.inputs = KeptInputs.size();
        kept.count = TestInputs.size();
        KeptInputs.resize(KeptInputs.size() + TestInputs.size());
    }
    std::copy(TestInputs.begin(), TestInputs.end(), KeptInputs.begin() + static_cast<std::ptrdiff_t>(kept.inputs));
    kept.first = first;
    kept.hit = hit;
    if (hit) {
        kept.info = info;
    }
    return hit;
}

// boxesChecked: the caller has just found the two swept boxes overlapping.
void TryPair(PassContext &pass, std::int32_t pType, std::int32_t qType, Collider *p, Collider *q,
             bool boxesChecked = false) {
    if (Gone(p) || Gone(q)) {
        return;
    }
    if (!boxesChecked && !p->SweptBoundsOverlap(*q)) {
        return;
    }
    CollisionInfo info;
    Collider *first = nullptr;
    const bool hit = PassCount > 0 && Kept(pType, qType) ? RunKeptTest(pType, qType, p, q, first, info)
                                                         : RunTest(pType, qType, p, q, first, info);
    if (!hit) {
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

// P (of type `type`) against every collider of the layer's lists that the pair table gives for that type, in its
// order, each list in order. A gridded layer offers only the colliders whose swept boxes may meet P's, in the same
// order; when any swept box changes during the walk (a contact, or a handler), the rest of the walk is asked again.
void TestAgainstLayer(PassContext &pass, std::int32_t type, Collider *p, FrameLayer &layer) {
    const PairRow &row = kRows[type];
    if (!layer.gridded) {
        for (std::int32_t r = 0; r < row.count; ++r) {
            const std::int32_t listType = row.types[r];
            const std::vector<Collider *> &others = layer.lists[static_cast<std::size_t>(listType)];
            for (Collider *q : others) {
                // A collider gone in a handler is never cast or touched again.
                if (Gone(p)) {
                    return;
                }
                if ((listType == type && q == p) || Gone(q) || SameObject(p, q)) {
                    continue;
                }
                TryPair(pass, type, listType, p, q);
            }
        }
        return;
    }
    const std::int32_t *rank = kRank[type];
    // Candidates as (place of their list in P's row, index in the list), sorted: the order of the walk above. Only
    // those whose swept boxes overlap P's are kept (the same closed test as Collider::SweptBoundsOverlap); the boxes
    // are asked again whenever one changes.
    auto gather = [&](std::uint64_t from) {
        FoundEntries.clear();
        const Vector3D low = p->sweptMin;
        const Vector3D high = p->sweptMax;
        layer.grid.Query(low, high, FoundEntries);
        CandidateKeys.clear();
        for (std::int32_t found : FoundEntries) {
            const FrameLayer::Entry &entry = layer.entries[static_cast<std::size_t>(found)];
            const std::int32_t place = rank[entry.type];
            if (place == kNoRank) {
                continue;
            }
            if (low.x > entry.sweptMax.x || entry.sweptMin.x > high.x || low.y > entry.sweptMax.y ||
                entry.sweptMin.y > high.y || low.z > entry.sweptMax.z || entry.sweptMin.z > high.z) {
                continue;
            }
            const std::uint64_t key =
                (static_cast<std::uint64_t>(place) << 32) | static_cast<std::uint32_t>(entry.index);
            if (key >= from) {
                CandidateKeys.push_back(key);
            }
        }
        std::sort(CandidateKeys.begin(), CandidateKeys.end());
    };
    // The candidates depend only on P's swept box and on the boxes of the layer's entries, which change only with a
    // count of BoundsWrites: a collider queued again with nothing moved since its last gather against the layer in
    // this frame (a contact that nothing resolves, pass after pass) takes the candidates of that gather. The first
    // pass, in which every collider gathers once, keeps none.
    FrameLayer::Gathered *kept = nullptr;
    const Collider::PassMarks &marks = p->passMarks;
    const std::size_t target = static_cast<std::size_t>(&layer - Frame.data());
    if (PassCount > 0 && marks.frameStamp == FrameNumber && RepeatedEntries.empty()) {
        FrameLayer &own = Frame[static_cast<std::size_t>(marks.frameLayer)];
        FrameLayer::Gathered *slots =
            own.gathered.data() + static_cast<std::size_t>(marks.frameEntry) * FrameLayer::kGatheredPerEntry;
        kept = &slots[0];
        for (std::size_t i = 0; i < FrameLayer::kGatheredPerEntry; ++i) {
            if (slots[i].frame == FrameNumber && slots[i].target == target) {
                kept = &slots[i];
                break;
            }
            if (slots[i].frame != FrameNumber) {
                kept = &slots[i];
            }
        }
    }
    if (kept != nullptr && kept->frame == FrameNumber && kept->target == target && kept->writes == BoundsWrites &&
        SameBits(kept->low, p->sweptMin) && SameBits(kept->high, p->sweptMax)) {
        CandidateKeys.assign(kept->keys.begin(), kept->keys.end());
    } else {
        gather(0);
        if (kept != nullptr) {
            kept->frame = FrameNumber;
            kept->writes = BoundsWrites;
            kept->target = target;
            kept->low = p->sweptMin;
            kept->high = p->sweptMax;
            kept->keys.assign(CandidateKeys.begin(), CandidateKeys.end());
        }
    }
    std::uint64_t writes = BoundsWrites;
    for (std::size_t k = 0; k < CandidateKeys.size();) {
        const std::uint64_t key = CandidateKeys[k++];
        const std::int32_t listType = row.types[key >> 32];
        Collider *q = layer.lists[static_cast<std::size_t>(listType)][static_cast<std::size_t>(key & 0xFFFFFFFFu)];
        if (Gone(p)) {
            return;
        }
        if ((listType == type && q == p) || Gone(q) || SameObject(p, q)) {
            continue;
        }
        TryPair(pass, type, listType, p, q, true);
        if (BoundsWrites != writes) {
            if (Gone(p)) {
                return;
            }
            writes = BoundsWrites;
            gather(key + 1);
            k = 0;
        }
    }
}

// One pass over the layers of a pass set: every collider of a layer with a matrix entry against the frame's set of
// each layer its entry lists.
template <class Layers> void RunPass(PassContext &pass, Layers &layers, std::size_t count) {
    for (std::size_t l = 0; l < count; ++l) {
        auto &layer = layers[l];
        auto entry = CollisionMatrix.find(layer.tag);
        if (entry == CollisionMatrix.end()) {
            continue;
        }
        for (std::int32_t type : kVisitOrder) {
            for (Collider *p : layer.lists[static_cast<std::size_t>(type)]) {
                for (const Tag &other : entry->second) {
                    FrameLayer *found = FindLayer(Frame, FrameLayerCount, other.id);
                    if (found == nullptr) {
                        continue;
                    }
                    if (Gone(p)) {
                        break;
                    }
                    TestAgainstLayer(pass, type, p, *found);
                }
            }
        }
    }
}

// Every collider of the layers recomputes its world shape: layers by id, lists in type order, list order.
template <class Layers> void RefreshWorldShapes(Layers &layers, std::size_t count) {
    for (std::size_t l = 0; l < count; ++l) {
        for (const auto &list : layers[l].lists) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A collider eight ahead and the transform of one four ahead: the shape update reads both whole.
                if (const Collider *ahead = prefetch::Ahead(list, i, 8)) {
                    prefetch::Bytes(ahead, 256);
                }
                if (const Collider *ahead = prefetch::Ahead(list, i, 4);
                    ahead != nullptr && !Gone(ahead) && ahead->transform_.cached != nullptr) {
                    ahead->transform_.cached->PrefetchPositionState();
                }
                Collider *collider = list[i];
                if (!Gone(collider)) {
                    collider->UpdateWorldShape();
                }
            }
        }
    }
}

bool EKeyWentDown() {
    return Input::InputActive && Input::KeyWentDown(kEKey);
}

} // namespace

std::int32_t GetColliderTypeIndex(const Collider *collider) {
    // Found once per collider: the casts cost more than the rest of a queueing.
    if (collider != nullptr && collider->passMarks.typeIndex >= 0) {
        return collider->passMarks.typeIndex;
    }
    std::int32_t type = -1;
    if (dynamic_cast<const AABBCollider3D *>(collider) != nullptr) {
        type = kAABB;
    } else if (dynamic_cast<const OBBCollider3D *>(collider) != nullptr) {
        type = kOBB;
    } else if (dynamic_cast<const SphereCollider *>(collider) != nullptr) {
        type = kSphere;
    } else if (dynamic_cast<const CapsuleCollider *>(collider) != nullptr) {
        type = kCapsule;
    } else if (dynamic_cast<const DiscCollider *>(collider) != nullptr) {
        type = kDisc;
    }
    if (type >= 0) {
        collider->passMarks.typeIndex = type;
        return type;
    }
    // The report names the module and line that the collider classes' documentation gives for this check.
    static constexpr ErrorLog::ReportText kReport{L"false", L"EngineLib\\Physics\\CollisionManager", 67};
    CRITICAL_CHECK_AT(type >= 0, "Invalid or unhandled collider type passed into get collider type index", kReport);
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
    if (PassesRunning) {
        QueueDuringPasses(collider);
        return;
    }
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
    TargetLines.clear();
    MatrixFileName = fileName;
    TargetsChecked = false;
    while (platform::GetLine(file, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        if (line.size() > kLongestLayerName + 1) {
            const std::string why = "is " + std::to_string(line.size()) +
                                    " characters long, longer than a layer line " + "may be (" +
                                    std::to_string(kLongestLayerName) + " characters of name)";
            report(number, line, why.c_str());
            if (line[0] == '1') {
                haveLayer = false;
            }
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
                TargetLines.push_back(TargetLine{number, line, name});
            }
        } else {
            report(number, line, "is neither a layer line (1) nor a collides-with line (2)");
        }
    }
}

void ReportUnknownLayers() {
    if (TargetsChecked) {
        return;
    }
    TargetsChecked = true;
    std::set<std::string> known;
    for (const auto &[layer, targets] : CollisionMatrix) {
        known.insert(layer.name);
    }
    for (const Tag &tag : UsedTagList::Tags()) {
        known.insert(tag.name);
    }
    std::set<std::string> told;
    for (const TargetLine &target : TargetLines) {
        if (known.count(target.name) != 0 || TagRegistry::Asked(target.name) || !told.insert(target.name).second) {
            continue;
        }
        Output::Stream() << MatrixFileName << " line " << target.number << " (\"" << target.text.substr(0, 60)
                         << "\") names the layer \"" << target.name
                         << "\", which no layer line declares, no object is on and the game never asks for: the "
                            "line is kept, and tests nothing"
                         << std::endl;
    }
}

void Update() {
    CallTrace::Note("CollisionManager::Update");
    TakeFrameSet();
    RecheckSet.clear();
    for (PassLayer &layer : RecheckLayers) {
        for (auto &list : layer.lists) {
            list.clear();
        }
    }
    PassCount = 0;
    PassesRunning = true;
    GoneDuringPasses.clear();
    ++PassNumber;

    while (PassCount < kMaxPasses) {
        PassContext pass;
        if (PassCount == 0) {
            // The first pass set is the frame's set itself.
            RefreshWorldShapes(Frame, FrameLayerCount);
            BuildGrids();
            RunPass(pass, Frame, FrameLayerCount);
        } else {
            RefreshWorldShapes(PassLayers, PassLayers.size());
            RunPass(pass, PassLayers, PassLayers.size());
        }
        ++PassCount;
        // The pass set becomes the recheck set, and the recheck set starts empty.
        PassLayers.swap(RecheckLayers);
        for (PassLayer &layer : RecheckLayers) {
            for (auto &list : layer.lists) {
                list.clear();
            }
        }
        ++PassNumber;
        if (!pass.solidContact) {
            break;
        }
    }
    PassesRunning = false;
    GridsReady = false;
    GoneDuringPasses.clear();
    // What the last pass queued, as a table.
    PassSet.clear();
    for (const PassLayer &layer : PassLayers) {
        const bool listed = std::any_of(layer.lists.begin(), layer.lists.end(),
                                        [](const std::vector<Collider *> &list) { return !list.empty(); });
        if (listed) {
            PassSet[layer.tag] = layer.lists;
        }
    }

    // Each set's friction reads only its own normals, so one walk does both.
    for (std::size_t i = 0; i < ForceSetList.size(); ++i) {
        prefetch::Object(prefetch::Ahead(ForceSetList, i, 8));
        if (const ForceSet *ahead = prefetch::Ahead(ForceSetList, i, 4);
            ahead != nullptr && !ahead->contactNormals.empty()) {
            prefetch::Bytes(ahead->contactNormals.data(), ahead->contactNormals.size() * sizeof(Vector3D));
        }
        ForceSet *forceSet = ForceSetList[i];
        forceSet->ApplyContactFriction();
        forceSet->contactNormals.clear();
    }

    // The debug line of the E key: the number alone on the terminal would say nothing to whoever reads it.
    if (EKeyWentDown()) {
        Output::Stream() << "Collision passes this frame: " << PassCount << std::endl;
    }
}

void NoteSweptBoundsChanged(Collider *collider) {
    if (!PassesRunning) {
        return;
    }
    if (!GridsReady) {
        ++BoundsWrites;
        return;
    }
    const Collider::PassMarks &marks = collider->passMarks;
    // A box written again as it was changes nothing the walks rely on (compared bit for bit).
    if (marks.frameStamp == FrameNumber && RepeatedEntries.empty()) {
        const FrameLayer::Entry &e =
            Frame[static_cast<std::size_t>(marks.frameLayer)].entries[static_cast<std::size_t>(marks.frameEntry)];
        if (SameBits(e.sweptMin, collider->sweptMin) && SameBits(e.sweptMax, collider->sweptMax)) {
            return;
        }
    }
    ++BoundsWrites;
    auto refile = [collider](std::size_t layerIndex, std::int32_t entry) {
        FrameLayer &layer = Frame[layerIndex];
        FrameLayer::Entry &e = layer.entries[static_cast<std::size_t>(entry)];
        e.sweptMin = collider->sweptMin;
        e.sweptMax = collider->sweptMax;
        if (layer.gridded) {
            layer.grid.Insert(entry, e.sweptMin, e.sweptMax);
        }
    };
    if (marks.frameStamp == FrameNumber) {
        refile(static_cast<std::size_t>(marks.frameLayer), marks.frameEntry);
    }
    for (const auto &[layerIndex, entry] : RepeatedEntries) {
        const FrameLayer::Entry &e = Frame[layerIndex].entries[static_cast<std::size_t>(entry)];
        if (Frame[layerIndex].lists[static_cast<std::size_t>(e.type)][static_cast<std::size_t>(e.index)] == collider) {
            refile(layerIndex, entry);
        }
    }
}

void IntegrateMoveables() {
    CallTrace::Note("CollisionManager::IntegrateMoveables");
    const float dt = TimeScale * FixedTimeStep;
    for (std::size_t i = 0; i < MoveableList.size(); ++i) {
        Moveable *moveable = MoveableList[i];
        if (const Moveable *ahead = prefetch::Ahead(MoveableList, i, 8)) {
            prefetch::Bytes(ahead, 64);
            __builtin_prefetch(&ahead->stepVel_);
        }
        if (const Moveable *ahead = prefetch::Ahead(MoveableList, i, 4);
            ahead != nullptr && ahead->owner_.cached != nullptr) {
            const GameObject *object = ahead->owner_.cached;
            __builtin_prefetch(&object->isActive);
            object->transform_.PrefetchPositionState();
        }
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
    TargetLines.clear();
    MatrixFileName.clear();
    TargetsChecked = true;
    SegmentSnapshot.clear();
    PassesRunning = false;
    GoneDuringPasses.clear();
    Frame.clear();
    FrameLayerCount = 0;
    GridsReady = false;
    RepeatedEntries.clear();
    PassLayers.clear();
    RecheckLayers.clear();
    MoveableList.clear();
    ForceSetList.clear();
}

const StateReset kReset(ResetStage::World, "CollisionManager", &Reset);

} // namespace CollisionManager
