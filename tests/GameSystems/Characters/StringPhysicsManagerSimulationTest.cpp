// The string simulation on strings hung between fixed end objects, with no player: spawning and placing the
// segments, the segment count, gravity, pinning and relaxation, the line feed, the travellers, and the limits a
// configuration can break (empty strings, missing prefab or anchor, a repeated set-up, copies, long strings).
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Characters/StringSegment.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/StringSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kNear = 1e-4f;

void ExpectNear(const Vector3D &actual, const Vector3D &expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class StringSimulationTest : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        scene_ = MemoryPool::New<Scene>("Strings");
        SceneManager::CurrentScene = scene_;
        prefab_ = testing_support::MakeSegmentPrefab("Segment");
        TimeScale = 1.0f;
        DeltaTime = kStep;
    }

    void TearDown() override {
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene_);
        testing_support::DestroySegmentPrefab(prefab_);
        TimeScale = 1.0f;
        ColliderWorld::TearDown();
    }

    GameObject *Add(const std::string &name, const Vector3D &position) {
        GameObject *object = MemoryPool::New<GameObject>(name, position, Vector3D(), Vector3D(1, 1, 1));
        scene_->rootTransform_->AddRootChild(&object->transform_);
        return object;
    }

    // A manager object at the position with a line and one string of n segments to a new anchor object, loaded;
    // nothing spawned yet.
    StringPhysicsManager *Manager(std::uint32_t n, const Vector3D &position = {0, 0, 0},
                                  const Vector3D &anchorPosition = {6, 0, 0}, const std::string &anchor = "Anchor") {
        anchor_ = Add(anchor, anchorPosition);
        GameObject *object = Add("Ends", position);
        line_ = object->AddComponent<LineRenderer>();
        StringPhysicsManager *manager = object->AddComponent<StringPhysicsManager>();
        manager->prefabName = "Segment";
        manager->strings[0].numSegments = n;
        manager->strings[0].anchorObjectName = anchor;
        manager->OnLoad();
        return manager;
    }

    static Vector3D At(StringPhysicsManager *manager, std::size_t string, std::size_t k) {
        GameObject *segment = manager->Segment(string, k);
        EXPECT_NE(segment, nullptr) << "segment " << k << " of string " << string;
        return segment != nullptr ? segment->transform_.GetPosition() : Vector3D(NAN, NAN, NAN);
    }
    static void Put(StringPhysicsManager *manager, std::size_t k, const Vector3D &position) {
        manager->Segment(0, k)->transform_.SetPosition(position);
    }

    // The scene root's children named "object <i>".
    int SegmentObjectsInScene() {
        int count = 0;
        for (std::size_t i = 0; i < scene_->rootTransform_->GetChildCount(); ++i) {
            const std::string name = scene_->rootTransform_->GetChild(i)->GetName();
            count += name.rfind("object ", 0) == 0;
        }
        return count;
    }

    Scene *scene_ = nullptr;
    Prefab *prefab_ = nullptr;
    GameObject *anchor_ = nullptr;
    LineRenderer *line_ = nullptr;
};

TEST_F(StringSimulationTest, TheSegmentsAreSpawnedActiveUnderTheSceneAndHungEvenlyTowardsTheAnchor) {
    StringPhysicsManager *manager = Manager(4, {1, 2, 3}, {5, 6, 3});
    manager->OnInit();
    ASSERT_EQ(manager->segmentObjects.size(), 1u);
    ASSERT_EQ(manager->segmentObjects[0].size(), 4u);
    EXPECT_EQ(manager->strings[0].activeSegments, 4u);
    EXPECT_EQ(manager->strings[0].anchor, &anchor_->transform_);
    ASSERT_EQ(manager->segmentColliders.size(), 1u);
    ASSERT_EQ(manager->segmentColliders[0].size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        GameObject *segment = manager->Segment(0, k);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->GetName(), "object " + std::to_string(k));
        EXPECT_TRUE(segment->isActive);
        EXPECT_TRUE(segment->isActiveSelf);
        EXPECT_EQ(segment->transform_.GetParent(), scene_->rootTransform_);
        EXPECT_NE(segment->GetComponent<StringSegment>(), nullptr);
        EXPECT_EQ(manager->segmentColliders[0][k].Get(), segment->GetComponent<SphereCollider>());
        // o + (a - o) k / n: the anchor itself is never reached by the placement.
        const float f = static_cast<float>(k) / 4.0f;
        ExpectNear(segment->transform_.GetPosition(), Vector3D(1 + 4 * f, 2 + 4 * f, 3));
    }
    EXPECT_EQ(SegmentObjectsInScene(), 4);
}

// One segment is pinned to the anchor (the anchor wins over the manager's end), two are pinned one to each end;
// neither gravity nor relaxation moves anything else.
TEST_F(StringSimulationTest, ShortStringsArePinnedToTheirEndsOnly) {
    struct Case {
        std::uint32_t segments;
        std::vector<Vector3D> pinned;
    };
    const Case cases[] = {
        {1, {{6, 1, 0}}},
        {2, {{0, 1, 0}, {6, 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.segments);
        StringPhysicsManager *manager =
            Manager(c.segments, {0, 1, 0}, {6, 1, 0}, "Anchor " + std::to_string(c.segments));
        manager->OnInit();
        for (std::uint32_t k = 0; k < c.segments; ++k) {
            Put(manager, k, {2.0f + static_cast<float>(k), -3, 4});
        }
        manager->OnFixedUpdate();
        for (std::uint32_t k = 0; k < c.segments; ++k) {
            ExpectNear(At(manager, 0, k), {2.0f + static_cast<float>(k), -3, 4});
        }
        manager->OnLateUpdate();
        for (std::uint32_t k = 0; k < c.segments; ++k) {
            EXPECT_EQ(At(manager, 0, k), c.pinned[k]) << "segment " << k;
        }
    }
}

// With g read from the physics variables, every inner segment of ten falls by (TimeScale x FixedTimeStep)^2 x g x
// gravityFactor in one fixed update; x and z and the two end segments stay.
TEST_F(StringSimulationTest, OneFixedUpdateLowersEveryInnerSegmentByTheScaledGravityStep) {
    PhysicsVariables::Gravity = 7.5f;
    TimeScale = 0.5f;
    FixedTimeStep = 0.02f;
    StringPhysicsManager *manager = Manager(10, {0, 4, 1}, {9, 4, 1});
    manager->strings[0].gravityFactor = 2.0f;
    manager->OnInit();
    std::vector<Vector3D> before;
    for (std::size_t k = 0; k < 10; ++k) {
        before.push_back(At(manager, 0, k));
    }
    manager->OnFixedUpdate();
    const float step = 0.5f * 0.02f;
    const float drop = step * step * 7.5f * 2.0f; // 0.0015
    EXPECT_FLOAT_EQ(drop, 0.0015f);
    EXPECT_EQ(At(manager, 0, 0), before[0]);
    EXPECT_EQ(At(manager, 0, 9), before[9]);
    for (std::size_t k = 1; k < 9; ++k) {
        SCOPED_TRACE(k);
        const Vector3D now = At(manager, 0, k);
        EXPECT_FLOAT_EQ(now.x, before[k].x);
        EXPECT_FLOAT_EQ(now.z, before[k].z);
        EXPECT_FLOAT_EQ(now.y, before[k].y - drop);
        EXPECT_NEAR(before[k].y - now.y, 0.0015f, 1e-6f);
    }
}

// With no rest distance an inner segment jumps to the sum of the vectors to its neighbours: prev + next - cur.
TEST_F(StringSimulationTest, WithoutARestDistanceAnInnerSegmentMovesToPreviousPlusNextMinusItself) {
    StringPhysicsManager *manager = Manager(3, {0, 0, 0}, {4, 0, 0});
    manager->strings[0].tolerableDistance = 0.0f;
    manager->OnInit();
    Put(manager, 1, {1, 3, -2});
    manager->OnLateUpdate();
    ExpectNear(At(manager, 0, 1), Vector3D(0, 0, 0) + Vector3D(4, 0, 0) - Vector3D(1, 3, -2));
    EXPECT_EQ(At(manager, 0, 0), Vector3D(0, 0, 0));
    EXPECT_EQ(At(manager, 0, 2), Vector3D(4, 0, 0));
}

// One late update over a hand-placed zig-zag of five segments, rest distance t = 0.5, ends pinned at (0, 0, 0) and
// (6, 0, 0); the pass runs from the manager's end, each segment against the previous one's new position and the
// next one's old one (all in the x-y plane):
//   s1 = (0, 1): prev (0, 0): dp = 1, up = (0, -1); next (3, -3): dn = 5, un = (0.6, -0.8)
//        new s1 = (0, 1) + (0, -1) x 0.5 + (0.6, -0.8) x 4.5 = (2.7, -3.1)
//   s2 = (3, -3): prev (2.7, -3.1): prev - cur = (-0.3, -0.1), dp = sqrt(0.1) = 0.316228 (short of t: pushed away)
//        up x (dp - t) = (-0.3, -0.1) x (1 - 0.5 / 0.316228) = (0.174342, 0.058114)
//        next (6, 1): next - cur = (3, 4), dn = 5, un x (dn - t) = (0.6, 0.8) x 4.5 = (2.7, 3.6)
//        new s2 = (5.874342, 0.658114)
//   s3 = (6, 1): prev - cur = (-0.125658, -0.341886), dp = 0.364247
//        up x (dp - t) = (-0.125658, -0.341886) x (1 - 0.5 / 0.364247) = (0.046832, 0.127419)
//        next (6, 0): dn = 1, un x (dn - t) = (0, -0.5)
//        new s3 = (6.046832, 0.627419)
TEST_F(StringSimulationTest, OneRelaxationPassOverAZigZagGivesTheWorkedPositions) {
    StringPhysicsManager *manager = Manager(5, {0, 0, 0}, {6, 0, 0});
    manager->strings[0].tolerableDistance = 0.5f;
    manager->OnInit();
    Put(manager, 0, {1, 1, 0}); // pinned back to the manager's end first
    Put(manager, 1, {0, 1, 0});
    Put(manager, 2, {3, -3, 0});
    Put(manager, 3, {6, 1, 0});
    Put(manager, 4, {2, 2, 0}); // pinned to the anchor first
    manager->OnLateUpdate();
    ExpectNear(At(manager, 0, 0), {0, 0, 0});
    ExpectNear(At(manager, 0, 1), {2.7f, -3.1f, 0});
    ExpectNear(At(manager, 0, 2), {5.874342f, 0.658114f, 0});
    ExpectNear(At(manager, 0, 3), {6.046832f, 0.627419f, 0});
    ExpectNear(At(manager, 0, 4), {6, 0, 0});
}

TEST_F(StringSimulationTest, TheSegmentCountUsesAPrefixPlacedEvenlyAndNeverMoreThanWasSpawned) {
    StringPhysicsManager *manager = Manager(6, {0, 0, 0}, {6, 3, 0});
    manager->OnInit();
    manager->SetSegmentCount(3);
    EXPECT_EQ(manager->strings[0].activeSegments, 3u);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(manager->Segment(0, k)->isActive, k < 3);
        EXPECT_EQ(manager->Segment(0, k)->isActiveSelf, k < 3);
        if (k < 3) {
            ExpectNear(At(manager, 0, k), Vector3D(6, 3, 0) * (static_cast<float>(k) / 3.0f));
        }
    }

    // The same count again changes nothing, not even the placement.
    Put(manager, 1, {9, 9, 9});
    manager->SetSegmentCount(3);
    EXPECT_EQ(At(manager, 0, 1), Vector3D(9, 9, 9));

    // A count beyond the spawned segments uses them all.
    manager->SetSegmentCount(11);
    EXPECT_EQ(manager->strings[0].activeSegments, 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(manager->Segment(0, k)->isActive);
        ExpectNear(At(manager, 0, k), Vector3D(6, 3, 0) * (static_cast<float>(k) / 6.0f));
    }
    EXPECT_EQ(SegmentObjectsInScene(), 6);

    // Zero: every segment out of play, nothing placed, the line switched off.
    manager->SetSegmentCount(0);
    EXPECT_EQ(manager->strings[0].activeSegments, 0u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_FALSE(manager->Segment(0, k)->isActive) << k;
    }
    manager->OnUpdate();
    EXPECT_FALSE(line_->isEnabled);
}

// The line is the object's first line renderer when it is loaded; one added after the load (as the player's set-up
// adds a missing one) is taken at the set-up. Without a line nothing is fed.
TEST_F(StringSimulationTest, TheLineIsBoundAtTheLoadOrAtTheSetUpWhenItCameLater) {
    GameObject *object = Add("Late line", {});
    Add("Anchor", {3, 0, 0});
    StringPhysicsManager *manager = object->AddComponent<StringPhysicsManager>();
    manager->prefabName = "Segment";
    manager->strings[0].numSegments = 2;
    manager->strings[0].anchorObjectName = "Anchor";
    manager->OnLoad();
    EXPECT_EQ(manager->lineRenderer, nullptr);
    manager->OnUpdate(); // nothing to feed
    LineRenderer *line = object->AddComponent<LineRenderer>();
    manager->OnInit();
    EXPECT_EQ(manager->lineRenderer, line);
    manager->OnUpdate();
    EXPECT_EQ(line->points, (std::vector<Vector3D>{{0, 0, 0}, {1.5f, 0, 0}}));
}

TEST_F(StringSimulationTest, TheLineHoldsExactlyTheActivePointsInChainOrder) {
    StringPhysicsManager *manager = Manager(6);
    manager->OnInit();
    manager->SetSegmentCount(4);
    const std::vector<Vector3D> placed = {{0, 0, 0}, {-1, 2, 0}, {3, 0, 5}, {2, -2, 1}};
    for (std::size_t k = 0; k < placed.size(); ++k) {
        Put(manager, k, placed[k]);
    }
    Put(manager, 4, {50, 50, 50}); // inactive: not drawn
    line_->isEnabled = false;
    manager->OnUpdate();
    EXPECT_TRUE(line_->isEnabled);
    EXPECT_EQ(line_->points, placed);

    manager->SetSegmentCount(1);
    manager->OnUpdate();
    EXPECT_EQ(line_->points, std::vector<Vector3D>{Vector3D(0, 0, 0)});
}

// A string of 70 segments shows its first 64 on the line, which holds no more.
TEST_F(StringSimulationTest, ALongStringFeedsTheFirstSixtyFourPointsToItsLine) {
    StringPhysicsManager *manager = Manager(70, {0, 0, 0}, {70, 0, 0});
    manager->OnInit();
    EXPECT_EQ(manager->strings[0].activeSegments, 70u);
    testing_support::CapturedOutput output;
    manager->OnUpdate();
    ASSERT_EQ(line_->points.size(), 64u);
    for (std::size_t k = 0; k < 64; ++k) {
        EXPECT_EQ(line_->points[k], At(manager, 0, k)) << k;
    }
    EXPECT_EQ(line_->points.back(), Vector3D(63, 0, 0));
    EXPECT_EQ(output.Text(), "");
}

// A string of no segments before a real one keeps an empty list in its place, so the second string's segments
// are the ones the second string's steps move.
TEST_F(StringSimulationTest, AnEmptyFirstStringKeepsTheLaterStringsOnTheirOwnLists) {
    StringPhysicsManager *manager = Manager(0, {0, 0, 0}, {4, 0, 0});
    manager->strings.resize(2);
    manager->strings[1].numSegments = 3;
    manager->strings[1].anchorObjectName = "Anchor";
    manager->strings[1].tolerableDistance = 0.0f;
    manager->OnInit();
    ASSERT_EQ(manager->segmentObjects.size(), 2u);
    EXPECT_TRUE(manager->segmentObjects[0].empty());
    ASSERT_EQ(manager->segmentObjects[1].size(), 3u);
    ASSERT_EQ(manager->segmentColliders.size(), 2u);
    EXPECT_TRUE(manager->segmentColliders[0].empty());
    EXPECT_EQ(manager->segmentColliders[1].size(), 3u);
    EXPECT_EQ(manager->strings[0].activeSegments, 0u);
    EXPECT_EQ(manager->strings[1].activeSegments, 3u);

    manager->Segment(1, 1)->transform_.SetPosition({2, 2, 0});
    manager->Segment(1, 2)->transform_.SetPosition({1, 1, 1});
    manager->OnFixedUpdate();
    manager->OnLateUpdate();
    EXPECT_EQ(At(manager, 1, 2), Vector3D(4, 0, 0)) << "pinned to the second string's anchor";
    const float drop = kStep * kStep * PhysicsVariables::Gravity * 3.0f;
    ExpectNear(At(manager, 1, 1), Vector3D(0, 0, 0) + Vector3D(4, 0, 0) - Vector3D(2, 2 - drop, 0));
    manager->SetSegmentCount(2); // the first string has nothing to count
    EXPECT_EQ(manager->strings[0].activeSegments, 0u);
    manager->OnUpdate();
    EXPECT_FALSE(line_->isEnabled) << "the first string draws nothing";
}

// A missing prefab or anchor skips that string with one line naming it; its list stays, empty, and the others
// are spawned.
TEST_F(StringSimulationTest, AStringWithoutItsPrefabOrAnchorIsSkippedWithOneLineNamingIt) {
    {
        StringPhysicsManager *manager = Manager(3, {0, 0, 0}, {4, 0, 0});
        manager->strings.resize(2);
        manager->strings[0].anchorObjectName = "Nowhere";
        manager->strings[1].numSegments = 2;
        manager->strings[1].anchorObjectName = "Anchor";
        testing_support::CapturedOutput output;
        manager->OnInit();
        EXPECT_EQ(output.Text(),
                  "WARNING: StringPhysicsManager on \"Ends\": string 0 is not spawned: no anchor object \"Nowhere\"\n");
        ASSERT_EQ(manager->segmentObjects.size(), 2u);
        EXPECT_TRUE(manager->segmentObjects[0].empty());
        EXPECT_EQ(manager->segmentObjects[1].size(), 2u);
        EXPECT_EQ(manager->strings[0].activeSegments, 0u);
        manager->OnFixedUpdate();
        manager->OnLateUpdate();
        manager->OnUpdate();
        EXPECT_FALSE(line_->isEnabled);
        EXPECT_EQ(At(manager, 1, 1), Vector3D(4, 0, 0));
    }
    {
        StringPhysicsManager *manager = Manager(3, {0, 0, 0}, {4, 0, 0}, "Other anchor");
        manager->prefabName = "No such segment";
        testing_support::CapturedOutput output;
        manager->OnInit();
        EXPECT_EQ(output.Text(), "WARNING: StringPhysicsManager on \"Ends\": string 0 is not spawned: no segment "
                                 "prefab \"No such segment\"\n");
        ASSERT_EQ(manager->segmentObjects.size(), 1u);
        EXPECT_TRUE(manager->segmentObjects[0].empty());
        manager->SetSegmentCount(3);
        EXPECT_EQ(manager->strings[0].activeSegments, 0u);
    }
    EXPECT_EQ(SegmentObjectsInScene(), 2);
}

// A set-up broadcast that reaches the manager again (the main menu sets the player's tree up a second time) leaves
// one set of segments; a copy of a set-up manager starts empty, spawns its own set and never moves the source's.
TEST_F(StringSimulationTest, TheStringsAreSpawnedOnceAndACopyNeverDrivesTheSourcesSegments) {
    StringPhysicsManager *manager = Manager(4, {0, 0, 0}, {4, 0, 0});
    scene_->root_->BroadcastOnInit();
    scene_->root_->BroadcastOnInit();
    EXPECT_EQ(SegmentObjectsInScene(), 4);
    ASSERT_EQ(manager->segmentObjects.size(), 1u);
    EXPECT_EQ(manager->segmentObjects[0].size(), 4u);
    EXPECT_EQ(manager->segmentColliders.size(), 1u);

    GameObject *source = manager->owner_.Get();
    GameObject *copy = MemoryPool::New<GameObject>(*source);
    copy->SetName("Copy");
    copy->transform_.SetPosition({0, 5, 0});
    scene_->rootTransform_->AddRootChild(&copy->transform_);
    auto *cloned = copy->GetComponent<StringPhysicsManager>();
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned, manager);
    EXPECT_TRUE(cloned->segmentObjects.empty());
    EXPECT_EQ(cloned->strings[0].activeSegments, 0u);
    EXPECT_NE(cloned->lineRenderer, manager->lineRenderer);

    std::vector<Vector3D> before;
    for (std::size_t k = 0; k < 4; ++k) {
        before.push_back(At(manager, 0, k));
    }
    cloned->OnFixedUpdate();
    cloned->OnLateUpdate();
    cloned->OnUpdate();
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(At(manager, 0, k), before[k]) << k;
    }
    EXPECT_TRUE(line_->isEnabled) << "the source's line is the source's";

    copy->BroadcastOnLoad();
    copy->BroadcastOnInit();
    EXPECT_EQ(cloned->lineRenderer, copy->GetComponent<LineRenderer>());
    ASSERT_EQ(cloned->segmentObjects.size(), 1u);
    ASSERT_EQ(cloned->segmentObjects[0].size(), 4u);
    EXPECT_EQ(SegmentObjectsInScene(), 8);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NE(cloned->Segment(0, k), manager->Segment(0, k)) << k;
    }
    cloned->OnLateUpdate();
    EXPECT_EQ(At(cloned, 0, 0), Vector3D(0, 5, 0));
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(At(manager, 0, k), before[k]) << k;
    }
}

class TravellerTest : public StringSimulationTest {
protected:
    // A string of segments at the given points (the anchor on the last), set up, and a traveller object with a child.
    StringPhysicsManager *Chain(const std::vector<Vector3D> &points) {
        StringPhysicsManager *manager = Manager(static_cast<std::uint32_t>(points.size()), points.front(),
                                                points.back(), "Anchor " + std::to_string(chains_++));
        manager->OnInit();
        for (std::size_t k = 0; k < points.size(); ++k) {
            Put(manager, k, points[k]);
        }
        pulse_ = Add("Pulse " + std::to_string(chains_), {-5, -5, -5});
        glow_ = MemoryPool::New<GameObject>("Glow", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
        pulse_->transform_.AddChild(&glow_->transform_);
        return manager;
    }

    // One update at that frame time and speed.
    static void Travel(StringPhysicsManager *manager, float speed, float seconds = 0.5f) {
        manager->traversalSpeed = speed;
        DeltaTime = seconds;
        manager->OnUpdate();
    }

    int chains_ = 0;
    GameObject *pulse_ = nullptr;
    GameObject *glow_ = nullptr;
};

TEST_F(TravellerTest, ATravellerAtNoDistanceStaysAndANegativeSpeedRemovesIt) {
    StringPhysicsManager *manager = Chain({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    manager->travellers.push_back({pulse_, 0.0f});
    for (int i = 0; i < 3; ++i) {
        Travel(manager, 0.0f);
    }
    ASSERT_EQ(manager->travellers.size(), 1u);
    EXPECT_EQ(manager->travellers[0].distance, 0.0f);
    EXPECT_EQ(pulse_->transform_.GetPosition(), Vector3D(-5, -5, -5));

    Travel(manager, -1.0f);
    EXPECT_TRUE(manager->travellers.empty());
    EXPECT_EQ(pulse_->transform_.GetPosition(), Vector3D(-5, -5, -5));
    EXPECT_TRUE(pulse_->isActive) << "a traveller that went back is only dropped";
}

TEST_F(TravellerTest, ATravellerPastTheEndIsDeactivatedWithItsChildrenAndRemoved) {
    StringPhysicsManager *manager = Chain({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    GameObject *other = Add("Other pulse", {});
    manager->travellers.push_back({pulse_, 3.75f});
    manager->travellers.push_back({other, 0.5f});
    Travel(manager, 1.0f); // 4.25 and 1.0 along a string of length 4: the first has passed its last piece
    ASSERT_EQ(manager->travellers.size(), 1u);
    EXPECT_EQ(manager->travellers[0].object, other);
    EXPECT_FALSE(pulse_->isActive);
    EXPECT_FALSE(pulse_->isActiveSelf);
    EXPECT_FALSE(glow_->isActive);
    ExpectNear(other->transform_.GetPosition(), {1, 0, 0});

    // Exactly at the end of a piece it is still on that piece.
    manager->travellers[0].distance = 1.5f;
    Travel(manager, 1.0f);
    ASSERT_EQ(manager->travellers.size(), 1u);
    ExpectNear(other->transform_.GetPosition(), {2, 0, 0});
    // So is one exactly at the end of the string: it ends only once past it.
    manager->travellers[0].distance = 3.5f;
    Travel(manager, 1.0f);
    ASSERT_EQ(manager->travellers.size(), 1u);
    ExpectNear(other->transform_.GetPosition(), {4, 0, 0});
    Travel(manager, 1.0f);
    EXPECT_TRUE(manager->travellers.empty());
    EXPECT_FALSE(other->isActive);
}

// On the piece from segment j to j + 1 the traveller lies at seg(j + 1) x r / m + seg(j) x (1 - r / m), its forward
// axis along the piece, also on a vertical piece (where the up reference falls back).
TEST_F(TravellerTest, ATravellerInterpolatesOnItsPieceAndFacesAlongIt) {
    struct Case {
        const char *name;
        std::vector<Vector3D> points;
        float distance;
        Vector3D position;
        Vector3D forward;
    };
    const Case cases[] = {
        {"first piece", {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 1.0f, {0, 0, 1}, {0, 0, 1}},
        {"second piece", {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 5.5f, {1.5f, 0, 4}, {1, 0, 0}},
        {"slanted piece", {{1, 1, 1}, {4, 5, 1}, {9, 9, 9}}, 2.5f, {2.5f, 3, 1}, {0.6f, 0.8f, 0}},
        {"up a vertical piece", {{2, 0, 0}, {2, 3, 0}, {2, 3, 3}}, 1.5f, {2, 1.5f, 0}, {0, 1, 0}},
        {"down a vertical piece", {{0, 4, 1}, {0, 0, 1}, {5, 0, 1}}, 3.0f, {0, 1, 1}, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StringPhysicsManager *manager = Chain(c.points);
        manager->travellers.push_back({pulse_, 0.0f});
        Travel(manager, c.distance / 0.25f, 0.25f);
        ASSERT_EQ(manager->travellers.size(), 1u);
        EXPECT_FLOAT_EQ(manager->travellers[0].distance, c.distance);
        ExpectNear(pulse_->transform_.GetPosition(), c.position);
        ExpectNear(pulse_->transform_.GetForward(), c.forward);
        EXPECT_NEAR(pulse_->transform_.GetUp().Dot(c.forward), 0.0f, kNear);
        EXPECT_TRUE(pulse_->isActive);
    }
}

// The distance is counted in scaled time.
TEST_F(TravellerTest, TheTimeScaleSlowsTheTravel) {
    StringPhysicsManager *manager = Chain({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    manager->travellers.push_back({pulse_, 0.0f});
    TimeScale = 0.25f;
    Travel(manager, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(manager->travellers[0].distance, 0.25f);
    ExpectNear(pulse_->transform_.GetPosition(), {0.25f, 0, 0});
}

// A first string of fewer than two segments in use has no piece to travel: its travellers end at once.
TEST_F(TravellerTest, TravellersOnAStringOfFewerThanTwoSegmentsEndAtOnce) {
    for (std::uint32_t active : {1u, 0u}) {
        SCOPED_TRACE(active);
        StringPhysicsManager *manager = Chain({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
        manager->SetSegmentCount(active);
        manager->travellers.push_back({pulse_, 0.0f});
        Travel(manager, 1.0f, 0.01f);
        EXPECT_TRUE(manager->travellers.empty());
        EXPECT_FALSE(pulse_->isActive);
        EXPECT_FALSE(glow_->isActive);
        EXPECT_EQ(pulse_->transform_.GetPosition(), Vector3D(-5, -5, -5));
    }
}

TEST_F(StringSimulationTest, BothClassesAreBuiltByNameAndTheSegmentMarkerCopies) {
    GameObject *object = Add("Named", {});
    Component *manager = ComponentRegistry::AddComponent("class StringPhysicsManager", object);
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(dynamic_cast<StringPhysicsManager *>(manager), nullptr);
    Component *segment = ComponentRegistry::AddComponent("class StringSegment", object);
    ASSERT_NE(segment, nullptr);
    EXPECT_NE(dynamic_cast<StringSegment *>(segment), nullptr);
    EXPECT_EQ(ComponentRegistry::GetComponent("class StringSegment", object), segment);
    Component *copy = segment->Clone();
    EXPECT_NE(dynamic_cast<StringSegment *>(copy), nullptr);
    EXPECT_EQ(copy->typeName_, "class StringSegment");
    MemoryPool::Delete(copy);
    EXPECT_TRUE(ComponentRegistry::RemoveComponent("class StringSegment", object));
    EXPECT_EQ(object->GetComponent<StringSegment>(), nullptr);
}

} // namespace
