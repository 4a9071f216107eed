// The collision manager: "CollisionMatrix.cfg", the recheck queue, the snapshot, and the passes of a frame traced
// through the messages they send (visiting order, sides, triggers, one-way layers, the pass cap, the E key).
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/TempDir.h"

#include "tests/support/CapturedOutput.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>
#include <set>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Blocks = std::vector<std::pair<std::string, Strings>>;

Strings &Trace() {
    static Strings trace;
    return trace;
}

std::string NameOf(Collider *collider) {
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    return object != nullptr ? object->GetName() : "?";
}

// Writes "<own object>:<other object>" (and "T" for triggers) for every contact its object receives, then runs an
// optional action.
class Recorder : public Component {
    COMPONENT_TYPE(Recorder);

public:
    std::function<void(CollisionInfo &)> action;

    void OnCollision(CollisionInfo &info) override { Note("", info); }
    void OnTrigger(CollisionInfo &info) override { Note("T", info); }

private:
    void Note(const char *kind, CollisionInfo &info) {
        Trace().push_back(std::string(kind) + NameOf(info.colliderA) + ":" + NameOf(info.colliderB));
        if (action) {
            action(info);
        }
    }
};

class CollisionManagerTest : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        Trace().clear();
        savedRoot_ = AssetRoot;
        AssetRoot = root_.Path().string() + "/";
    }
    void TearDown() override {
        AssetRoot = savedRoot_;
        ColliderWorld::TearDown();
    }

    template <class C> C *Add(const std::string &name, const std::string &tag, bool trigger = false) {
        C *collider = MakeCollider<C>(name, tag, {0.0f, 0.0f, 0.0f});
        collider->isTrigger = trigger;
        collider->owner_.Get()->template AddComponent<Recorder>();
        return collider;
    }

    // The matrix as layer names in visiting order, each with the names of its list.
    static Blocks MatrixNames() {
        Blocks blocks;
        for (const auto &[layer, list] : CollisionManager::CollisionMatrix) {
            Strings names;
            for (const Tag &other : list) {
                names.push_back(other.name);
            }
            blocks.emplace_back(layer.name, names);
        }
        return blocks;
    }

    // Both messages of a contact whose test had `first` as its first argument.
    static void ExpectPair(Strings &expected, const std::string &first, const std::string &second,
                           const char *kind = "T") {
        expected.push_back(kind + first + ":" + second);
        expected.push_back(kind + second + ":" + first);
    }

    testing_support::TempDir root_;
    std::string savedRoot_;
};

TEST_F(CollisionManagerTest, TheMatrixFileGivesEachLayerItsListInFileOrder) {
    struct Case {
        const char *label;
        const char *text;
        Blocks expected;
        std::vector<int> refused = {}; // the lines reported, each in a message naming the file
    };
    const Case cases[] = {
        {"two blocks",
         "1Player\n2Floor\n2Obstacle\n1Puppet\n2Floor\n",
         {{"Player", {"Floor", "Obstacle"}}, {"Puppet", {"Floor"}}}},
        {"CR LF line ends",
         "1Player\r\n2Floor\r\n2Obstacle\r\n1Puppet\r\n2Floor\r\n",
         {{"Player", {"Floor", "Obstacle"}}, {"Puppet", {"Floor"}}}},
        {"a layer alone", "1Player\n", {{"Player", {}}}},
        {"repeats kept", "1A\n2B\n2B\n2A\n", {{"A", {"B", "B", "A"}}}},
        {"a block given twice adds to the first", "1A\n2B\n1C\n1A\n2C\n", {{"A", {"B", "C"}}, {"C", {}}}},
        {"other lines refused", "#1A\n\n 1B\n3C\n1D\n2E\nx\n", {{"D", {"E"}}}, {1, 3, 4, 7}},
        {"a list before any layer is refused", "2Floor\n1Player\n2Wall\n", {{"Player", {"Wall"}}}, {1}},
        {"names verbatim", "1 Player \n2Floor \n", {{" Player ", {"Floor "}}}},
        {"no line end at the end", "1A\n2B", {{"A", {"B"}}}},
        {"lines without a name are refused", "1\n2B\n1A\n2\n2C\n", {{"A", {"C"}}}, {1, 2, 4}},
    };
    for (const Case &c : cases) {
        TagRegistry::Names() = {{"NoCollision", 1}};
        UsedTagList::Tags().clear();
        root_.Write("CollisionMatrix.cfg", c.text);
        testing_support::CaptureOutput();
        CollisionManager::LoadCollisionMatrix();
        const std::vector<std::string> printed = testing_support::Lines(testing_support::TakeCapturedOutput());
        EXPECT_EQ(CollisionManager::MatrixFilePath, AssetRoot + "CollisionMatrix.cfg");
        EXPECT_EQ(MatrixNames(), c.expected) << c.label;
        ASSERT_EQ(printed.size(), c.refused.size()) << c.label << testing::PrintToString(printed);
        for (size_t m = 0; m < printed.size(); ++m) {
            const std::string where =
                root_.Path().generic_string() + "/CollisionMatrix.cfg line " + std::to_string(c.refused[m]) + " (";
            EXPECT_EQ(printed[m].rfind(where, 0), 0u) << c.label << ": " << printed[m];
        }
        for (const auto &[layer, list] : CollisionManager::CollisionMatrix) {
            EXPECT_EQ(layer.name.find('\r'), std::string::npos) << c.label;
            EXPECT_EQ(layer.id, TagRegistry::GetTagId(layer.name)) << c.label;
        }
    }
}

// A layer is one bit of the 64-bit tag id: a matrix naming more layers than the bits hold is refused past the
// last one that fits, so that no two layers of the matrix share a bit.
TEST_F(CollisionManagerTest, AMatrixWithMoreLayersThanTagBitsRefusesTheLayersPastThem) {
    TagRegistry::Names() = {{"NoCollision", 1}};
    UsedTagList::Tags().clear();
    std::string text;
    for (int i = 0; i < 70; ++i) {
        text += "1L" + std::to_string(i) + "\n2L0\n";
    }
    root_.Write("CollisionMatrix.cfg", text);
    testing_support::CaptureOutput();
    CollisionManager::LoadCollisionMatrix();
    const std::vector<std::string> printed = testing_support::Lines(testing_support::TakeCapturedOutput());
    // "NoCollision" holds index 1: L0 to L62 take 2 to 64, the seven after them would share bits.
    EXPECT_EQ(CollisionManager::CollisionMatrix.size(), 63u);
    EXPECT_EQ(printed.size(), 14u) << testing::PrintToString(printed); // each refused layer line and its list line
    std::set<std::uint64_t> bits;
    for (const auto &[layer, list] : CollisionManager::CollisionMatrix) {
        EXPECT_TRUE(bits.insert(layer.id).second) << layer.name;
    }
    TagRegistry::Names() = {{"NoCollision", 1}};
}

TEST_F(CollisionManagerTest, LayersAreOrderedByTagIdAndOnlyBlockNamesBecomeUsedTags) {
    TagRegistry::GetTagId("Zebra"); // registered before the file: the lowest id after NoCollision
    root_.Write("CollisionMatrix.cfg", "1Mouse\n2Cat\n1Zebra\n2Mouse\n");
    CollisionManager::LoadCollisionMatrix();
    EXPECT_EQ(MatrixNames(), (Blocks{{"Zebra", {"Mouse"}}, {"Mouse", {"Cat"}}}));
    Strings used;
    for (const Tag &tag : UsedTagList::Tags()) {
        used.push_back(tag.name);
    }
    EXPECT_EQ(used, (Strings{"Mouse", "Zebra"}));
}

TEST_F(CollisionManagerTest, AMissingFileKeepsTheMatrixAndAReadableOneReplacesIt) {
    SetMatrix({{"Old", {"Floor"}}});
    CollisionManager::LoadCollisionMatrix();
    EXPECT_EQ(MatrixNames(), (Blocks{{"Old", {"Floor"}}}));
    root_.Write("CollisionMatrix.cfg", "1New\n");
    CollisionManager::LoadCollisionMatrix();
    EXPECT_EQ(MatrixNames(), (Blocks{{"New", {}}}));
}

TEST_F(CollisionManagerTest, TheShippedMatrixLetsPlayersAndPropsMeetTheFloorAndProps) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_NE(stage, nullptr);
    AssetRoot = std::string(stage) + "/Assets/";
    CollisionManager::LoadCollisionMatrix();
    // The demo's rows; the characters' layers that follow them are the characters' content test's.
    std::map<std::string, Strings> rows;
    for (const auto &[layer, names] : MatrixNames()) {
        rows[layer] = names;
    }
    ASSERT_GE(rows["Player"].size(), 2u);
    EXPECT_EQ(Strings(rows["Player"].begin(), rows["Player"].begin() + 2), (Strings{"Floor", "Props"}));
    EXPECT_EQ(rows["Props"], (Strings{"Floor", "Props"}));
}

TEST_F(CollisionManagerTest, QueueingListsAColliderOnceAndTheSnapshotDropsInactiveOnes) {
    SphereCollider *a = MakeCollider<SphereCollider>("a", "L", {0.0f, 0.0f, 0.0f});
    SphereCollider *b = MakeCollider<SphereCollider>("b", "L", {0.0f, 0.0f, 0.0f});
    AABBCollider3D *c = MakeCollider<AABBCollider3D>("c", "L", {0.0f, 0.0f, 0.0f});
    DiscCollider *d = MakeCollider<DiscCollider>("d", "Other", {0.0f, 0.0f, 0.0f});
    CollisionManager::QueueRecheck(a);
    CollisionManager::QueueRecheck(b);
    CollisionManager::QueueRecheck(a);
    const Tag layer{"L", TagRegistry::GetTagId("L")};
    EXPECT_EQ(CollisionManager::RecheckSet[layer][CollisionManager::kSphere], (std::vector<Collider *>{a, b}));

    b->isEnabled = false;
    d->owner_.Get()->SetActive(false, true);
    CollisionManager::ColliderTable snapshot = CollisionManager::SnapshotActiveColliders();
    EXPECT_EQ(snapshot[layer][CollisionManager::kSphere], (std::vector<Collider *>{a}));
    EXPECT_EQ(snapshot[layer][CollisionManager::kAABB], (std::vector<Collider *>{c}));
    const Tag other{"Other", TagRegistry::GetTagId("Other")};
    ASSERT_EQ(snapshot.count(other), 1u) << "a layer left empty stays in the copy";
    EXPECT_TRUE(snapshot[other][CollisionManager::kDisc].empty());
    // The table itself still lists them.
    EXPECT_EQ(CollisionManager::ColliderMap[layer][CollisionManager::kSphere], (std::vector<Collider *>{a, b}));
    CollisionManager::RecheckSet.clear();
}

TEST_F(CollisionManagerTest, OnePassVisitsShapesAndListsInTheFixedOrderWithTheFirstArgumentByShape) {
    // Every collider sits at the origin, so every pair touches; the second layer's colliders are triggers, so the
    // frame has one pass and every contact is delivered once from the test's first collider.
    Add<DiscCollider>("d1", "Mine");
    Add<CapsuleCollider>("c1", "Mine");
    Add<OBBCollider3D>("o1", "Mine");
    Add<SphereCollider>("s1", "Mine");
    Add<AABBCollider3D>("a1", "Mine");
    Add<DiscCollider>("D", "Theirs", true);
    Add<CapsuleCollider>("C", "Theirs", true);
    Add<OBBCollider3D>("O", "Theirs", true);
    Add<SphereCollider>("S", "Theirs", true);
    Add<AABBCollider3D>("A", "Theirs", true);
    SetMatrix({{"Mine", {"Theirs"}}});

    CollisionManager::Update();

    Strings expected;
    // AABB a1: AABB-AABB (a1, A); sphere-AABB (S, a1); OBB-AABB (O, a1); capsule-AABB (C, a1).
    ExpectPair(expected, "a1", "A");
    ExpectPair(expected, "S", "a1");
    ExpectPair(expected, "O", "a1");
    ExpectPair(expected, "C", "a1");
    // sphere s1: with A, S, O, C, D.
    ExpectPair(expected, "s1", "A");
    ExpectPair(expected, "s1", "S");
    ExpectPair(expected, "s1", "O");
    ExpectPair(expected, "C", "s1");
    ExpectPair(expected, "s1", "D");
    // OBB o1: with A, S, O, C.
    ExpectPair(expected, "o1", "A");
    ExpectPair(expected, "S", "o1");
    ExpectPair(expected, "o1", "O");
    ExpectPair(expected, "C", "o1");
    // capsule c1: with A, S, O, C, D.
    ExpectPair(expected, "c1", "A");
    ExpectPair(expected, "c1", "S");
    ExpectPair(expected, "c1", "O");
    ExpectPair(expected, "c1", "C");
    ExpectPair(expected, "c1", "D");
    // disc d1: spheres and capsules only.
    ExpectPair(expected, "S", "d1");
    ExpectPair(expected, "C", "d1");
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(CollisionManager::PassCount, 1);
}

TEST_F(CollisionManagerTest, LayersAreWalkedByIdAndAColliderIsNeverTestedAgainstItself) {
    TagRegistry::GetTagId("B"); // B's id is below A's
    Add<SphereCollider>("a", "A", true);
    Add<SphereCollider>("b1", "B", true);
    Add<SphereCollider>("b2", "B", true);
    SetMatrix({{"A", {"B"}}, {"B", {"B", "A"}}});
    CollisionManager::Update();
    Strings expected;
    ExpectPair(expected, "b1", "b2");
    ExpectPair(expected, "b1", "a");
    ExpectPair(expected, "b2", "b1");
    ExpectPair(expected, "b2", "a");
    ExpectPair(expected, "a", "b1");
    ExpectPair(expected, "a", "b2");
    EXPECT_EQ(Trace(), expected);
}

TEST_F(CollisionManagerTest, TwoCollidersOfOneObjectNeverMeetButEachMeetsTheOtherObjects) {
    // "one" carries a sphere and a box, "two" a capsule, all overlapping on a layer that meets itself; both walks
    // of a layer are asked: the plain one, and the grid's once far-off fillers take the layer past the walk limit.
    for (const std::size_t fillers : {std::size_t{0}, CollisionManager::WalkedLayerLimit + 4}) {
        SCOPED_TRACE(fillers);
        Trace().clear();
        GameObject *one = Add<SphereCollider>("one", "Mine", true)->owner_.Get();
        auto *box = one->AddComponent<AABBCollider3D>();
        box->isTrigger = true;
        box->OnInit();
        box->UpdateWorldShape();
        GameObject *two = Add<CapsuleCollider>("two", "Mine", true)->owner_.Get();
        std::vector<GameObject *> made = {one, two};
        for (std::size_t i = 0; i < fillers; ++i) {
            const float x = 100.0f + 10.0f * static_cast<float>(i);
            made.push_back(MakeCollider<SphereCollider>("filler", "Mine", {x, 0.0f, 0.0f})->owner_.Get());
        }
        SetMatrix({{"Mine", {"Mine"}}});
        CollisionManager::Update();

        // Each of one's colliders meets two's capsule, from either side as the layer is walked: four tests, each
        // delivered to both objects.
        std::map<std::string, int> counts;
        for (const std::string &entry : Trace()) {
            ++counts[entry];
        }
        EXPECT_EQ(counts, (std::map<std::string, int>{{"Tone:two", 4}, {"Ttwo:one", 4}}));
        for (GameObject *object : made) {
            GameObject::Destroy(object);
        }
    }
}

TEST_F(CollisionManagerTest, AOneWayEntryIsTestedFromItsOwnSideOnlyAndARepeatedLayerTwice) {
    Add<SphereCollider>("a", "A", true);
    Add<SphereCollider>("b", "B", true);
    SetMatrix({{"A", {"B"}}});
    CollisionManager::Update();
    Strings expected;
    ExpectPair(expected, "a", "b");
    EXPECT_EQ(Trace(), expected);

    Trace().clear();
    SetMatrix({{"A", {"B", "B"}}});
    CollisionManager::Update();
    ExpectPair(expected, "a", "b");
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(CollisionManager::PassCount, 1) << "trigger contacts never start another pass";
}

TEST_F(CollisionManagerTest, SolidContactsRepeatPassesUpToFifteenAndOnlyTheQueuedSideTestsAgain) {
    Add<SphereCollider>("a", "A");
    Add<SphereCollider>("b", "B");
    SetMatrix({{"A", {"B"}}});
    CollisionManager::Update();
    EXPECT_EQ(CollisionManager::PassCount, CollisionManager::kMaxPasses);
    Strings expected;
    for (int pass = 0; pass < CollisionManager::kMaxPasses; ++pass) {
        ExpectPair(expected, "a", "b", "");
    }
    EXPECT_EQ(Trace(), expected) << "b's layer has no entry: it is only ever met as the second side";
    EXPECT_TRUE(CollisionManager::RecheckSet.empty());
}

// Runs on every contact its object receives, with the number of contacts so far.
class ContactProbe : public Component {
    COMPONENT_TYPE(ContactProbe);

public:
    std::function<void(CollisionInfo &, int)> action;
    int contacts = 0;

    void OnCollision(CollisionInfo &info) override {
        ++contacts;
        if (action) {
            action(info, contacts);
        }
    }
};

bool SameBits(const Vector3D &a, const Vector3D &b) {
    return std::memcmp(&a, &b, sizeof(Vector3D)) == 0;
}

// Every field of the two records, bit for bit.
void ExpectSameRecord(const CollisionInfo &got, const CollisionInfo &now, const std::string &where) {
    EXPECT_EQ(got.colliderA, now.colliderA) << where;
    EXPECT_EQ(got.colliderB, now.colliderB) << where;
    EXPECT_TRUE(SameBits(got.contactPoint, now.contactPoint)) << where;
    EXPECT_EQ(got.isTrigger, now.isTrigger) << where;
    EXPECT_TRUE(SameBits(got.normal, now.normal)) << where;
    EXPECT_EQ(std::memcmp(&got.timeOfImpact, &now.timeOfImpact, sizeof(float)), 0) << where;
    EXPECT_TRUE(SameBits(got.velocityA, now.velocityA)) << where;
    EXPECT_TRUE(SameBits(got.velocityB, now.velocityB)) << where;
    EXPECT_EQ(got.shapeA, now.shapeA) << where;
    EXPECT_EQ(got.shapeB, now.shapeB) << where;
    EXPECT_EQ(got.faceA, now.faceA) << where;
    EXPECT_EQ(got.faceB, now.faceB) << where;
    EXPECT_TRUE(SameBits(got.positionA, now.positionA)) << where;
    EXPECT_TRUE(SameBits(got.positionB, now.positionB)) << where;
    EXPECT_EQ(got.entryKindA, now.entryKindA) << where;
    EXPECT_EQ(got.entryKindB, now.entryKindB) << where;
    EXPECT_TRUE(SameBits(got.sphereCentreA, now.sphereCentreA)) << where;
    EXPECT_TRUE(SameBits(got.sphereCentreB, now.sphereCentreB)) << where;
    EXPECT_EQ(got.aabbBump, now.aabbBump) << where;
    EXPECT_EQ(got.obbBump, now.obbBump) << where;
}

TEST_F(CollisionManagerTest, EveryPassDeliversTheRecordThePairTestGivesAtThatMoment) {
    // Plain movers (nothing resolves their contacts) pressed into an axis-aligned and a turned box touch them in all
    // fifteen passes. In each pass the mover's side checks its record against the pair test run afresh, then
    // changes something a later pass's test reads: the step velocity, the box's place, the bump tolerance, the time
    // scale. A pass that handed on an earlier pass's record would differ from the fresh one.
    const float savedTolerance = PhysicsVariables::CapsuleBumpTolerance;
    const float savedScale = TimeScale;
    SetMatrix({{"Movers", {"Level"}}});
    auto *flat = MakeCollider<AABBCollider3D>("flat", "Level", {0.0f, 0.0f, 0.0f});
    flat->owner_.Get()->transform_.SetScale({2.0f, 1.0f, 2.0f});
    auto *turned = MakeCollider<OBBCollider3D>("turned", "Level", {4.0f, 0.0f, 0.0f});
    turned->owner_.Get()->transform_.SetRotation(0.0f, 20.0f, 0.0f);
    const Vector3D ballVelocity(0.5f, 0.0f, 0.2f);
    const Vector3D capsuleVelocity(0.1f, -0.2f, 0.05f); // into the top: a turned box lets go of what leaves it
    auto *ball = MakeCollider<SphereCollider>("ball", "Movers", {0.3f, 0.8f, 0.1f}, &ballVelocity);
    auto *capsule = MakeCollider<CapsuleCollider>("capsule", "Movers", {4.05f, 1.2f, 0.0f}, &capsuleVelocity);
    for (Collider *collider : std::initializer_list<Collider *>{flat, turned, ball, capsule}) {
        collider->UpdateWorldShape();
    }
    auto *ballProbe = ball->owner_.Get()->AddComponent<ContactProbe>();
    auto *capsuleProbe = capsule->owner_.Get()->AddComponent<ContactProbe>();
    const Vector3D turnedVelocity(-0.7f, 0.1f, 0.0f);
    ballProbe->action = [&](CollisionInfo &info, int contact) {
        ASSERT_EQ(info.colliderA, ball);
        CollisionInfo now;
        ASSERT_TRUE(CollisionManager::TestSphereVsAABB(*ball, *flat, now)) << "contact " << contact;
        ExpectSameRecord(info, now, "ball, contact " + std::to_string(contact));
        if (contact == 4) {
            SetMotion(ball->owner_.Get(), turnedVelocity);
        } else if (contact == 11) {
            TimeScale = 0.5f;
        }
    };
    capsuleProbe->action = [&](CollisionInfo &info, int contact) {
        ASSERT_EQ(info.colliderA, capsule);
        CollisionInfo now;
        ASSERT_TRUE(CollisionManager::TestCapsuleVsOBB(*capsule, *turned, now)) << "contact " << contact;
        ExpectSameRecord(info, now, "capsule, contact " + std::to_string(contact));
        if (contact == 6) {
            turned->owner_.Get()->transform_.SetPosition({4.02f, -0.02f, 0.03f});
        } else if (contact == 9) {
            PhysicsVariables::CapsuleBumpTolerance = 0.3f;
        }
    };
    CollisionManager::Update();
    PhysicsVariables::CapsuleBumpTolerance = savedTolerance;
    TimeScale = savedScale;
    EXPECT_EQ(CollisionManager::PassCount, CollisionManager::kMaxPasses);
    EXPECT_EQ(ballProbe->contacts, CollisionManager::kMaxPasses);
    EXPECT_EQ(capsuleProbe->contacts, CollisionManager::kMaxPasses);
    EXPECT_TRUE(SameBits(ball->movableAsset.Get()->stepVel_, turnedVelocity));
}

TEST_F(CollisionManagerTest, AFrameWithoutContactsOrWithoutAMatrixRunsOnePass) {
    SphereCollider *a = Add<SphereCollider>("a", "A");
    Add<SphereCollider>("b", "B");
    CollisionManager::Update();
    EXPECT_EQ(CollisionManager::PassCount, 1);
    EXPECT_TRUE(Trace().empty());

    SetMatrix({{"A", {"B"}}});
    a->owner_.Get()->transform_.SetPosition({5.0f, 0.0f, 0.0f});
    CollisionManager::Update();
    EXPECT_EQ(CollisionManager::PassCount, 1);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(CollisionManagerTest, TheSweptBoxesFilterPairsBeforeAnyTest) {
    // With no motion time the moving sphere's swept box is its world box: a sphere it would reach within the step
    // is never tested, one its box touches is.
    Vector3D velocity(60.0f, 0.0f, 0.0f); // one unit per step
    SphereCollider *a = MakeCollider<SphereCollider>("a", "A", {0.0f, 0.0f, 0.0f}, &velocity);
    a->owner_.Get()->AddComponent<Recorder>();
    a->motionTime = 0.0f;
    Add<SphereCollider>("ahead", "B", true)->owner_.Get()->transform_.SetPosition({1.9f, 0.0f, 0.0f});
    Add<SphereCollider>("touching", "B", true)->owner_.Get()->transform_.SetPosition({0.95f, 0.0f, 0.0f});
    SetMatrix({{"A", {"B"}}});
    CollisionManager::Update();
    Strings expected;
    ExpectPair(expected, "a", "touching");
    EXPECT_EQ(Trace(), expected);
}

TEST_F(CollisionManagerTest, AColliderDisabledInAHandlerIsStillTestedThatFrame) {
    Add<SphereCollider>("a", "A");
    SphereCollider *b1 = Add<SphereCollider>("b1", "B", true);
    SphereCollider *b2 = Add<SphereCollider>("b2", "B", true);
    b1->owner_.Get()->GetComponent<Recorder>()->action = [b2](CollisionInfo &) { b2->isEnabled = false; };
    SetMatrix({{"A", {"B"}}});
    CollisionManager::Update();
    Strings expected;
    ExpectPair(expected, "a", "b1");
    ExpectPair(expected, "a", "b2");
    EXPECT_EQ(Trace(), expected);

    Trace().clear();
    CollisionManager::Update();
    expected.resize(2);
    EXPECT_EQ(Trace(), expected) << "the next frame's snapshot leaves it out";
}

TEST_F(CollisionManagerTest, AnObjectDestroyedAtOnceInAHandlerIsNotTestedAgainThatFrame) {
    // b1's first contact destroys b2's object before b2 is visited; the passes go on without touching it.
    Add<SphereCollider>("a", "A");
    SphereCollider *b1 = Add<SphereCollider>("b1", "B");
    SphereCollider *b2 = Add<SphereCollider>("b2", "B");
    GameObject *victim = b2->owner_.Get();
    b1->owner_.Get()->GetComponent<Recorder>()->action = [&victim](CollisionInfo &) {
        if (victim != nullptr) {
            GameObject::Destroy(victim);
        }
    };
    SetMatrix({{"A", {"B"}}});
    CollisionManager::Update();
    EXPECT_EQ(victim, nullptr);
    Strings expected;
    for (int pass = 0; pass < CollisionManager::PassCount; ++pass) {
        ExpectPair(expected, "a", "b1", "");
    }
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(CollisionManager::PassCount, CollisionManager::kMaxPasses);
}

TEST_F(CollisionManagerTest, TheEKeyPrintsThePassCountWhenItWentDownWithTheFocus) {
    Add<SphereCollider>("a", "A");
    Add<SphereCollider>("b", "B");
    SetMatrix({{"A", {"B"}}});
    std::uint8_t previous[256] = {};
    std::uint8_t current[256] = {};
    std::uint8_t *savedCurrent = Input::CurrentKeyState;
    std::uint8_t *savedPrevious = Input::PreviousKeyState;
    const std::uint8_t savedActive = Input::InputActive;
    Input::CurrentKeyState = current;
    Input::PreviousKeyState = previous;

    struct Case {
        const char *label;
        std::uint8_t before;
        std::uint8_t now;
        std::uint8_t focus;
        const char *printed;
    };
    const Case cases[] = {
        {"went down", 0x00, 0x80, 1, "Collision passes this frame: 15\n"},
        {"held", 0x80, 0x80, 1, ""},
        {"no focus", 0x00, 0x80, 0, ""},
        {"up", 0x80, 0x00, 1, ""},
    };
    for (const Case &c : cases) {
        previous[0x45] = c.before;
        current[0x45] = c.now;
        Input::InputActive = c.focus;
        testing_support::CaptureOutput();
        CollisionManager::Update();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.printed) << c.label;
    }
    Input::CurrentKeyState = savedCurrent;
    Input::PreviousKeyState = savedPrevious;
    Input::InputActive = savedActive;
}

} // namespace
