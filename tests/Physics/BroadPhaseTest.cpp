// The broad phase of the collision passes: the grid finds every box that overlaps a query box, whatever the boxes
// (tiny, huge, inverted, not finite, filed again after a move); a busy scene stepped with the grid meets the same
// pairs in the same order, and ends bit for bit where the walk of every list ends; and a scene stepped twice from
// the same start ends bit for bit the same.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/BroadPhaseGrid.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace CM = CollisionManager;

struct Box {
    Vector3D low;
    Vector3D high;
};

// The closed overlap test of the swept boxes.
bool Overlap(const Box &a, const Box &b) {
    return !(a.low.x > b.high.x || b.low.x > a.high.x || a.low.y > b.high.y || b.low.y > a.high.y ||
             a.low.z > b.high.z || b.low.z > a.high.z);
}

TEST(BroadPhaseGrid, EveryOverlappingBoxIsFoundOnceWhateverItsSizeOrPlace) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> along(-40.0f, 40.0f);
    std::uniform_real_distribution<float> side(0.0f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 19);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    auto make = [&]() {
        Box box;
        box.low = {along(random), along(random), along(random)};
        box.high = box.low + Vector3D(side(random), side(random), side(random));
        switch (kind(random)) {
        case 0: // a floor across the whole area
            box.low = {-100, -1, -100};
            box.high = {100, 0, 100};
            break;
        case 1: // a point
            box.high = box.low;
            break;
        case 2: // inverted on x
            std::swap(box.low.x, box.high.x);
            break;
        case 3:
            box.high.y = nan;
            break;
        case 4:
            box.low.z = -infinity;
            break;
        case 5: // far away
            box.low.x += 1e9f;
            box.high.x += 1e9f;
            break;
        default:
            break;
        }
        return box;
    };
    // The grid hashes every cell, keeps a dense block over the middle of the area (boxes and queries cross its
    // faces), keeps one over the whole area, or is asked for a block of too many cells (which it must refuse).
    struct Block {
        const char *name;
        bool dense;
        Vector3D low;
        Vector3D high;
    };
    const Block blocks[] = {
        {"hashed", false, {}, {}},
        {"middle block", true, {-10, -10, -10}, {10, 10, 10}},
        {"whole block", true, {-45, -45, -45}, {45, 45, 45}},
        {"refused block", true, {-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}},
    };
    for (const Block &block : blocks) {
        SCOPED_TRACE(block.name);
        std::vector<Box> boxes(600);
        for (Box &box : boxes) {
            box = make();
        }
        std::vector<float> sides;
        for (const Box &box : boxes) {
            const Vector3D size = box.high - box.low;
            sides.push_back(std::max(std::max(size.x, size.y), size.z));
        }
        BroadPhaseGrid grid;
        grid.Reset(boxes.size(), BroadPhaseGrid::CellSizeFor(sides));
        if (block.dense) {
            grid.Densify(block.low, block.high);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            grid.Insert(static_cast<std::int32_t>(i), boxes[i].low, boxes[i].high);
        }
        // Some boxes move and are filed again: they must be found by their new box.
        for (std::size_t i = 0; i < boxes.size(); i += 7) {
            boxes[i] = make();
            grid.Insert(static_cast<std::int32_t>(i), boxes[i].low, boxes[i].high);
        }
        std::size_t fewer = 0;
        for (int q = 0; q < 400; ++q) {
            const Box query = make();
            std::vector<std::int32_t> found;
            grid.Query(query.low, query.high, found);
            std::vector<std::int32_t> sorted = found;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an entry found twice";
            std::size_t overlapping = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (Overlap(query, boxes[i])) {
                    ++overlapping;
                    ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), static_cast<std::int32_t>(i)))
                        << "query " << q << " missed box " << i;
                }
            }
            fewer += found.size() < boxes.size() ? 1 : 0;
            (void)overlapping;
        }
        EXPECT_GT(fewer, 300u) << "most small queries must find fewer than all the boxes";
    }
}

TEST(BroadPhaseGrid, ABlockAskedForAfterBoxesWereFiledIsRefusedSoThoseBoxesAreStillFound) {
    BroadPhaseGrid grid;
    grid.Reset(2, 1.0f);
    grid.Insert(0, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f});
    // Cells of entry 0 are in the hash table; a block over them now would hide them.
    grid.Densify({-4, -4, -4}, {4, 4, 4});
    grid.Insert(1, {2.2f, 2.2f, 2.2f}, {2.4f, 2.4f, 2.4f});
    std::vector<std::int32_t> found;
    grid.Query({0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, found);
    EXPECT_NE(std::find(found.begin(), found.end(), 0), found.end());
    found.clear();
    grid.Query({2.3f, 2.3f, 2.3f}, {2.3f, 2.3f, 2.3f}, found);
    EXPECT_NE(std::find(found.begin(), found.end(), 1), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), 0), found.end()) << "a box in far cells is not a candidate";
}

// Writes every contact its object receives, as "<own>:<other>@<pass>", into a shared trace.
std::vector<std::string> &Contacts() {
    static std::vector<std::string> contacts;
    return contacts;
}

class ContactTrace : public Component {
    COMPONENT_TYPE(ContactTrace);

public:
    void OnCollision(CollisionInfo &info) override { Note("", info); }
    void OnTrigger(CollisionInfo &info) override { Note("T", info); }

private:
    static std::string NameOf(Collider *collider) {
        GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
        return object != nullptr ? object->GetName() : "?";
    }
    void Note(const char *kind, CollisionInfo &info) {
        Contacts().push_back(std::string(kind) + NameOf(info.colliderA) + ":" + NameOf(info.colliderB) + "@" +
                             std::to_string(CM::PassCount));
    }
};

class BroadPhaseScene : public testing_support::ColliderWorld {
protected:
    void TearDown() override {
        CM::WalkedLayerLimit = 16;
        ColliderWorld::TearDown();
    }

    // A busy scene: a floor, a turned slab, a tilted disc and a few walls in "Level", and 60 bodies of the four
    // moving shapes in "Bodies" (some of them triggers), dropped in a tight cluster with random velocities so that
    // they hit the level and each other; the matrix tests bodies against the level and against each other.
    static void Build(std::uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> along(-3.0f, 3.0f);
        std::uniform_real_distribution<float> height(0.6f, 5.0f);
        std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
        auto still = [&](auto *collider, const Vector3D &position, const Vector3D &scale, const Vector3D &turn) {
            Transform &transform = collider->owner_.Get()->transform_;
            transform.SetPosition(position);
            transform.SetScale(scale);
            transform.SetRotation(turn.x, turn.y, turn.z);
            collider->UpdateWorldShape();
        };
        still(MakeCollider<AABBCollider3D>("floor", "Level", {}), {0, -0.5f, 0}, {12, 1, 12}, {});
        still(MakeCollider<OBBCollider3D>("slab", "Level", {}), {2, 0.3f, 0}, {3, 0.4f, 3}, {0, 30, 15});
        still(MakeCollider<DiscCollider>("disc", "Level", {}), {-2, 0.4f, 1}, {3, 1, 3}, {20, 0, 0});
        for (int i = 0; i < 4; ++i) {
            const float x = i < 2 ? (i == 0 ? -4.0f : 4.0f) : 0.0f;
            const float z = i >= 2 ? (i == 2 ? -4.0f : 4.0f) : 0.0f;
            const Vector3D scale = i < 2 ? Vector3D(0.5f, 3, 8) : Vector3D(8, 3, 0.5f);
            still(MakeCollider<AABBCollider3D>("wall " + std::to_string(i), "Level", {}), {x, 1.5f, z}, scale, {});
        }
        for (int i = 0; i < 60; ++i) {
            GameObject *object = Make("body " + std::to_string(i), {along(random), height(random), along(random)});
            Made().push_back(object->uid_);
            object->SetTag("Bodies");
            RigidBody *body = object->AddComponent<RigidBody>();
            body->OnInit();
            body->SetVelocity({speed(random), speed(random), speed(random)});
            object->AddComponent<ContactTrace>();
            Collider *collider = nullptr;
            switch (i % 4) {
            case 0:
                collider = object->AddComponent<SphereCollider>();
                break;
            case 1:
                collider = object->AddComponent<AABBCollider3D>();
                break;
            case 2:
                collider = object->AddComponent<OBBCollider3D>();
                object->transform_.SetRotation(0, static_cast<float>(i * 7), 0);
                break;
            default:
                collider = object->AddComponent<CapsuleCollider>();
                break;
            }
            collider->isTrigger = i % 13 == 0;
            collider->OnInit();
            collider->UpdateWorldShape();
        }
        SetMatrix({{"Bodies", {"Level", "Bodies"}}});
    }

    static void Frame() {
        for (Moveable *moveable : MoveableList) {
            moveable->OnFixedUpdate();
        }
        const float step = FixedTimeStep * TimeScale;
        for (ForceSet *forceSet : ForceSetList) {
            forceSet->Accumulate();
            forceSet->owner->AddForce(forceSet->summedForce * step);
            forceSet->owner->ClearBrake();
        }
        CM::Update();
        CM::IntegrateMoveables();
    }

    // A hash of the bit patterns of every body's position and velocity, in list order.
    static std::uint64_t StateHash() {
        std::uint64_t hash = 1469598103934665603ull;
        auto add = [&hash](float value) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int k = 0; k < 4; ++k) {
                hash = (hash ^ ((bits >> (8 * k)) & 0xFFu)) * 1099511628211ull;
            }
        };
        for (Moveable *moveable : MoveableList) {
            const Vector3D p = moveable->owner_.Get()->transform_.GetPosition();
            for (float value : {p.x, p.y, p.z, moveable->vel_.x, moveable->vel_.y, moveable->vel_.z}) {
                add(value);
            }
        }
        return hash;
    }

    static void TakeDown() {
        for (std::uint64_t uid : Made()) {
            if (GameObject *object = ObjectRegistry::FindByUid(uid)) {
                GameObject::Destroy(object, true);
            }
        }
        Made().clear();
    }

    struct Run {
        std::vector<std::string> contacts;
        std::vector<int> passes;
        std::uint64_t hash = 0;
    };
    static Run Step(std::uint32_t seed, int frames, std::size_t walkedLimit) {
        CM::WalkedLayerLimit = walkedLimit;
        Contacts().clear();
        Build(seed);
        Run run;
        for (int frame = 0; frame < frames; ++frame) {
            Frame();
            run.passes.push_back(CM::PassCount);
        }
        run.contacts = Contacts();
        run.hash = StateHash();
        TakeDown();
        return run;
    }
};

TEST_F(BroadPhaseScene, TheGridMeetsTheSamePairsInTheSameOrderAsTheWalkOfEveryList) {
    for (std::uint32_t seed : {1u, 2u}) {
        const Run walked = Step(seed, 240, static_cast<std::size_t>(-1));
        const Run gridded = Step(seed, 240, 0);
        ASSERT_GT(walked.contacts.size(), 1000u) << "a scene busy with contacts, seed " << seed;
        EXPECT_EQ(gridded.passes, walked.passes) << "seed " << seed;
        ASSERT_EQ(gridded.contacts.size(), walked.contacts.size()) << "seed " << seed;
        EXPECT_TRUE(gridded.contacts == walked.contacts) << "seed " << seed;
        EXPECT_EQ(gridded.hash, walked.hash) << "seed " << seed;
    }
}

TEST_F(BroadPhaseScene, TheSameSceneSteppedTwiceFromTheSameStartEndsBitForBitTheSame) {
    const Run first = Step(7, 600, 16);
    const Run second = Step(7, 600, 16);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.passes, second.passes);
    EXPECT_NE(first.hash, Step(8, 600, 16).hash) << "another start ends elsewhere";
}

} // namespace
