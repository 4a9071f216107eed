// The enemy base on real bodies over waypoint graphs: one frame of walking per row of the steering table (arrival,
// the clear line, the goal overhead, walking without the graph, the nearest waypoint shared by enemy and goal, the
// skip ahead along a route, no graph, the knock-back pause), the copy, the restart and a body-less enemy's end.
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/MathNear.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::CountedPathQueries;
using testing_support::MakeCurrentGraph;
using testing_support::Near;

constexpr float kForce = 10.0f;

// A wall along z = 0 from x = -10 to 10 with a door one unit wide round the origin, where its only waypoint lies;
// a waypoint on each side, joined through the door.
void DoorWall() {
    MakeCurrentGraph({{-5.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 4.0f}}, {{0, 1}, {1, 2}},
                     {{-10.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
                     {{0, 1}, {2, 3}});
}

// The door's waypoint alone, then with a neighbour far beyond it: the waypoint nearest both to (-3, 0, -0.5) and to
// (-3, 0, 0.5), on either side of the wall.
void DoorPointAlone() {
    MakeCurrentGraph({{0.0f, 0.0f, 0.0f}}, {},
                     {{-10.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
                     {{0, 1}, {2, 3}});
}
void DoorPointWithNeighbour() {
    MakeCurrentGraph({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f}}, {{0, 1}},
                     {{-10.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
                     {{0, 1}, {2, 3}});
}

// A route s, a, b, g round the end of a wall along z = 1 (x from -5 to 3): from the origin s, a and b are in sight
// and g is not; g is the waypoint nearest the goal (0, 0, 4).
void RoundTheWallEnd() {
    MakeCurrentGraph({{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, -1.0f}, {5.0f, 0.0f, -0.5f}, {1.0f, 0.0f, 3.0f}},
                     {{0, 1}, {1, 2}, {2, 3}}, {{-5.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 1.0f}}, {{0, 1}});
}

void NoGraph() {}

class EnemySteering : public testing_support::EnemyWorld {};

TEST_F(EnemySteering, OneFrameOfWalkingPerRowOfTheSteeringTable) {
    struct Row {
        const char *what;
        std::function<void()> graph;
        Vector3D at;
        Vector3D moveTarget;
        Vector3D pathGoal;
        bool pathfinding = true;
        float knockBackTimer = -1.0f; // only the rows that set it run the whole OnUpdate
        Vector3D moveDirection{};     // set after SetMoveTarget, when not zero
        // Expected.
        bool moving = true;
        Vector3D push{}; // the one record of list 0
        bool braked = false;
        bool pushed = true;    // false: list 0 stays empty
        int graphQueries = -1; // -1: not counted
    };
    const Vector3D origin(0.0f, 0.0f, 0.0f);
    const float diagonal = kForce / std::sqrt(2.0f);
    const Row rows[] = {
        {"exactly the threshold away is not arrived",
         DoorWall,
         {0, 0, -5},
         {0.5f, 0, -5},
         {0.5f, 0, -5},
         true,
         -1.0f,
         {},
         true,
         {kForce, 0, 0}},
        {"0.49 away is arrived: one vertical brake and a zero push",
         DoorWall,
         {0, 0, -5},
         {0.49f, 0, -5},
         {0.49f, 0, -5},
         true,
         -1.0f,
         {},
         false,
         {0, 0, 0},
         true,
         true,
         0},
        {"a clear line heads for the path goal, not the move target",
         DoorWall,
         {-5, 0, -5},
         {3, 0, -5},
         {-5, 0, -1},
         true,
         -1.0f,
         {},
         true,
         {0, 0, kForce}},
        {"a goal straight above gives no force",
         DoorWall,
         {-5, 0, -5},
         {3, 0, -5},
         {-5, 6, -5},
         true,
         -1.0f,
         {},
         true,
         {0, 0, 0}},
        {"without the graph it walks straight through the wall's line, asking nothing",
         DoorWall,
         {-5, 0, -5},
         {5, 0, 5},
         {5, 0, 5},
         false,
         -1.0f,
         {},
         true,
         {diagonal, 0, diagonal},
         false,
         true,
         0},
        {"the nearest waypoint of enemy and goal with a neighbour: the one-node route leads to it",
         DoorPointWithNeighbour,
         {-3, 0, -0.5f},
         {-3, 0, 0.5f},
         {-3, 0, 0.5f},
         true,
         -1.0f,
         {},
         true,
         Vector3D(3, 0, 0.5f).Normalized() * kForce},
        {"the same waypoint without a neighbour: no route, no force",
         DoorPointAlone,
         {-3, 0, -0.5f},
         {-3, 0, 0.5f},
         {-3, 0, 0.5f},
         true,
         -1.0f,
         {},
         true,
         {0, 0, 0}},
        {"route s, a, b, g with a and b in sight heads for b",
         RoundTheWallEnd,
         origin,
         {0, 0, 4},
         {0, 0, 4},
         true,
         -1.0f,
         {},
         true,
         Vector3D(5, 0, -0.5f).Normalized() * kForce},
        {"without a graph the last direction is kept",
         NoGraph,
         {-5, 0, -5},
         {3, 0, -5},
         {9, 0, 9},
         true,
         -1.0f,
         {0.6f, 0, 0.8f},
         true,
         {0.6f * kForce, 0, 0.8f * kForce}},
        {"a knock-back still under way skips the walk",
         DoorWall,
         {0, 0, -5},
         {3, 0, -5},
         {3, 0, -5},
         true,
         1.0f,
         {},
         true,
         {},
         false,
         false,
         0},
        {"a knock-back that runs out this frame walks again",
         DoorWall,
         {0, 0, -5},
         {3, 0, -5},
         {3, 0, -5},
         true,
         0.01f,
         {},
         true,
         {kForce, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        testing_support::DeleteCurrentGraph();
        row.graph();
        EnemyCharacter *enemy = AddEnemy("Walker", row.at);
        enemy->moveForce_ = kForce;
        enemy->usePathfinding_ = row.pathfinding;
        RigidBody *body = enemy->Body();
        ASSERT_NE(body, nullptr);
        body->SetVelocity(Vector3D(2.0f, 3.0f, 1.0f)); // arriving at speed, rising
        enemy->SetMoveTarget(row.moveTarget);
        enemy->pathGoal_ = row.pathGoal;
        if (row.moveDirection != Vector3D()) {
            enemy->moveDirection_ = row.moveDirection;
        }
        {
            CountedPathQueries counted;
            if (row.knockBackTimer >= 0.0f) {
                enemy->knockBackTimer_ = row.knockBackTimer;
                enemy->OnUpdate();
            } else {
                enemy->FollowPath();
            }
            if (row.graphQueries >= 0) {
                EXPECT_EQ(CountedPathQueries::Get().Total(), row.graphQueries);
            }
        }
        EXPECT_EQ(enemy->isMoving_, row.moving);
        const auto &pushes = body->forceSet_.forceLists[GameCharacter::kMoveList];
        if (row.pushed) {
            ASSERT_EQ(pushes.size(), 1u);
            EXPECT_TRUE(Near(pushes[0].force, row.push, 1e-4f));
        } else {
            EXPECT_TRUE(pushes.empty());
        }
        const auto &brakes = body->forceSet_.forceLists[5];
        if (row.braked) {
            ASSERT_EQ(brakes.size(), 1u);
            const float step = FixedTimeStep * TimeScale;
            EXPECT_TRUE(Near(brakes[0].force, Vector3D(0.0f, -3.0f * body->mass_ / step, 0.0f), 1e-2f))
                << "only the vertical speed is taken away";
        } else {
            EXPECT_TRUE(brakes.empty());
        }
        GameObject::Destroy(enemy->owner_.Get(), true);
    }
}

TEST_F(EnemySteering, TheMoveTargetSetsAHorizontalDirectionAndTheSteeringKeepsItHorizontal) {
    DoorWall();
    EnemyCharacter *enemy = AddEnemy("Walker", {-5, 0, -5});
    enemy->moveForce_ = kForce;
    enemy->SetMoveTarget(Vector3D(-2.0f, 4.0f, -1.0f));
    EXPECT_TRUE(enemy->isMoving_);
    EXPECT_TRUE(Near(enemy->moveTarget_, Vector3D(-2.0f, 4.0f, -1.0f)));
    // normalise(3, 4, 4) with its height dropped and not normalised again.
    const float length = std::sqrt(41.0f);
    EXPECT_TRUE(Near(enemy->moveDirection_, Vector3D(3.0f / length, 0.0f, 4.0f / length)));

    // A goal up a slope in sight: the steering's direction rises, the move direction and the push do not.
    enemy->pathGoal_ = Vector3D(-5.0f, 3.0f, -1.0f);
    enemy->FollowPath();
    EXPECT_TRUE(Near(enemy->moveDirection_, Vector3D(0.0f, 0.0f, 0.8f)));
    const auto &pushes = enemy->Body()->forceSet_.forceLists[GameCharacter::kMoveList];
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_TRUE(Near(pushes[0].force, Vector3D(0.0f, 0.0f, kForce), 1e-4f)) << "Move normalises the direction";
}

TEST_F(EnemySteering, ARouteBehindTheWallAsksEachQueryAndHeadsForTheDoor) {
    DoorWall();
    EnemyCharacter *enemy = AddEnemy("Walker", {-4.0f, 0.0f, -1.0f});
    CountedPathQueries counted;
    const Vector3D direction = enemy->GetPathDirection(Vector3D(1, 0, 0), Vector3D(-4.0f, 0.0f, 3.0f));
    // The route runs from the waypoint nearest the enemy to the door's, which is nearest the goal; the door is in
    // sight, so the enemy heads straight for it.
    EXPECT_TRUE(Near(direction, Vector3D(4.0f, 0.0f, 1.0f).Normalized()));
    const CountedPathQueries::Counts &counts = CountedPathQueries::Get();
    EXPECT_EQ(counts.isBlocked, 2) << "the straight line, then one look along the route";
    EXPECT_EQ(counts.findNearestVisibleNode, 2);
    EXPECT_EQ(counts.findPath, 1);
}

TEST_F(EnemySteering, ACopyKeepsTheWalkAndTunablesButNotThePathGoalOrDirection) {
    EnemyCharacter *enemy = AddEnemy("Walker", {1, 2, 3});
    enemy->maxHp_ = 30.0f;
    enemy->currHp_ = 12.0f;
    enemy->moveToDistThreshold_ = 0.75f;
    enemy->knockbackReduction_ = 4.0f;
    enemy->usePathfinding_ = false;
    enemy->attackPermitted_ = true;
    enemy->SetMoveTarget(Vector3D(5, 2, 3));
    enemy->pathGoal_ = Vector3D(7, 0, 7);
    ASSERT_NE(enemy->moveDirection_, Vector3D());

    Component *clone = enemy->Clone();
    auto *copy = dynamic_cast<EnemyCharacter *>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->typeName_, "class EnemyCharacter");
    EXPECT_EQ(copy->maxHp_, 30.0f);
    EXPECT_EQ(copy->currHp_, 12.0f);
    EXPECT_EQ(copy->moveToDistThreshold_, 0.75f);
    EXPECT_EQ(copy->knockbackReduction_, 4.0f);
    EXPECT_FALSE(copy->usePathfinding_);
    EXPECT_TRUE(copy->attackPermitted_);
    EXPECT_TRUE(copy->isMoving_);
    EXPECT_EQ(copy->moveTarget_, Vector3D(5, 2, 3));
    EXPECT_EQ(copy->pathGoal_, Vector3D());
    EXPECT_EQ(copy->moveDirection_, Vector3D());
    MemoryPool::Delete(clone);
}

TEST_F(EnemySteering, ResetRefillsAndGroundsWhileActivateAndDeactivateLeaveAPlainEnemyAsItIs) {
    EnemyCharacter *enemy = AddEnemy("Walker", {0, 0, 0});
    enemy->maxHp_ = 20.0f;
    enemy->currHp_ = 3.0f;
    enemy->grounded_ = false;
    enemy->attackPermitted_ = true;
    enemy->SetMoveTarget(Vector3D(4, 0, 0));
    enemy->Activate();
    enemy->Deactivate();
    EXPECT_EQ(enemy->currHp_, 3.0f);
    EXPECT_FALSE(enemy->grounded_);
    EXPECT_TRUE(enemy->owner_.Get()->isActive);
    enemy->Reset();
    EXPECT_EQ(enemy->currHp_, 20.0f);
    EXPECT_TRUE(enemy->grounded_);
    EXPECT_TRUE(enemy->isMoving_) << "a reset of the base leaves the walk alone";
    EXPECT_TRUE(enemy->attackPermitted_);
}

TEST_F(EnemySteering, TheRegistryAddsAPlainEnemyByNameWithNoCompanions) {
    GameObject *object = Make("Named");
    Component *added = ComponentRegistry::AddComponent("class EnemyCharacter", object);
    ASSERT_NE(dynamic_cast<EnemyCharacter *>(added), nullptr);
    ASSERT_EQ(object->components_.size(), 1u) << "no body or renderer comes with it";
    EXPECT_EQ(ComponentRegistry::GetComponent("class GameCharacter", object), added);
    GameObject::Destroy(object);
}

// The process ends in the child; the report's folder is handed down through the environment.
class EnemyWithoutBody : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char *inherited = std::getenv("LUMENWICK_ENEMY_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_ = std::make_unique<testing_support::TempDir>();
            root_ = dir_->Path().string();
            setenv("LUMENWICK_ENEMY_TEST_DIR", root_.c_str(), 1);
        }
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_ENEMY_TEST_DIR");
    }
    std::unique_ptr<testing_support::TempDir> dir_;
    std::string root_;
};

TEST_F(EnemyWithoutBody, EndsTheProcessWithTheCharactersCriticalReport) {
    EXPECT_EXIT(
        {
            platform::headless::Reset();
            SaveFolder::Create();
            MemoryPool::AddPage(0x10000);
            GameObject *object = MemoryPool::New<GameObject>("Bodiless", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
            object->AddComponent<EnemyCharacter>()->OnInit();
            std::exit(99); // not reached
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
    EXPECT_NE(report.find("EngineLib/GameSystems/Characters/GameCharacter\r\nat line 42\r\n"), std::string::npos)
        << report;
}

} // namespace
