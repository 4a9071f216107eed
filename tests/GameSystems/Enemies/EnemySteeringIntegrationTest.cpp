// An enemy walking by physics in the game's own loop (headless, manual clock, 60 passes a second), its move target
// and path goal set every frame as a hover leaf sets them: through the door of a wall to its goal, and on to a goal
// behind a second wall, re-planned the frame the goal moves.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/MathNear.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using testing_support::operator<<;

namespace {

using testing_support::Near;

// What a hover leaf does each frame, ahead of the enemy's own update: the target object's position becomes the
// enemy's path goal, and the move target is set on it.
class HoverTarget : public Component {
    COMPONENT_TYPE(HoverTarget);

public:
    GameObject *target = nullptr;

    HoverTarget() = default;
    HoverTarget(const HoverTarget &source) = default;

    void OnUpdate() override {
        EnemyCharacter *enemy = owner_.Get()->GetComponent<EnemyCharacter>();
        const Vector3D at = target->transform_.GetPosition();
        enemy->pathGoal_ = at;
        enemy->SetMoveTarget(at);
    }
};

// Wall one along z = 0 with a door one unit wide at the origin; wall two along x = 6 north of it, with a door one
// unit wide at z = 5. Waypoints: A south of wall one, the first door, B north of it, the second door, C east of it.
const Vector3D kA(-4.0f, 0.0f, -3.0f);
const Vector3D kDoorOne(0.0f, 0.0f, 0.0f);
const Vector3D kB(-2.0f, 0.0f, 4.0f);
const Vector3D kDoorTwo(6.0f, 0.0f, 5.0f);
const Vector3D kC(9.0f, 0.0f, 5.0f);

void TwoWalls() {
    testing_support::MakeCurrentGraph({kA, kDoorOne, kB, kDoorTwo, kC}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}},
                                      {{-10.0f, 0.0f, 0.0f},
                                       {-0.5f, 0.0f, 0.0f},
                                       {0.5f, 0.0f, 0.0f},
                                       {10.0f, 0.0f, 0.0f},
                                       {6.0f, 0.0f, 0.0f},
                                       {6.0f, 0.0f, 4.5f},
                                       {6.0f, 0.0f, 5.5f},
                                       {6.0f, 0.0f, 12.0f}},
                                      {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
}

class EnemySteeringLoop : public testing_support::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        TwoWalls();
        target_ = Make("Player", {-3.0f, 0.0f, 5.0f});
        SceneManager::AddToScene(target_);
        GameObject *object = AddBodyObject("Walker", {-6.0f, 0.0f, -2.0f}, nullptr);
        body_ = object->GetComponent<RigidBody>();
        body_->maxXZ_speed = 3.0f;
        object->AddComponent<HoverTarget>()->target = target_;
        enemy_ = object->AddComponent<EnemyCharacter>();
        enemy_->moveForce_ = 30.0f;
        enemy_->OnInit();
    }
    Vector3D Position() const { return enemy_->owner_.Get()->transform_.GetPosition(); }
    static float Distance(const Vector3D &a, const Vector3D &b) { return WaypointGraph::Distance(a, b); }

    GameObject *target_ = nullptr;
    RigidBody *body_ = nullptr;
    EnemyCharacter *enemy_ = nullptr;
};

TEST_F(EnemySteeringLoop, AnEnemyBehindTheWallWalksThroughTheDoorToItsGoalAndReplansWhenTheGoalMoves) {
    const Vector3D goal = target_->transform_.GetPosition();
    ASSERT_TRUE(WaypointGraph::IsBlocked(Position(), goal)) << "the goal starts out of sight";

    float nearestToDoor = std::numeric_limits<float>::max();
    int frames = 0;
    bool arrived = false;
    Vector3D before = Position();
    while (frames < 600 && !arrived) {
        Frame();
        ++frames;
        const Vector3D now = Position();
        ASSERT_FALSE(WaypointGraph::IsBlocked(before, now)) << "frame " << frames << ": through a wall";
        nearestToDoor = std::min(nearestToDoor, Distance(now, kDoorOne));
        arrived = Distance(now, goal) < enemy_->moveToDistThreshold_;
        before = now;
    }
    ASSERT_TRUE(arrived) << "still " << Distance(Position(), goal) << " from the goal after " << frames << " frames";
    EXPECT_LE(nearestToDoor, 0.5f) << "the way lies through the door";
    EXPECT_GT(frames, 60) << "walked, not placed";

    // The goal moves east of the second wall: the very next frame heads along the new route, not at the goal.
    const Vector3D goalTwo(9.0f, 0.0f, 9.0f);
    target_->transform_.SetPosition(goalTwo);
    const Vector3D p = Position();
    ASSERT_TRUE(WaypointGraph::IsBlocked(p, goalTwo));
    ASSERT_FALSE(WaypointGraph::IsBlocked(p, kC)) << "the last waypoint of the route is in sight through the door";
    Frame();
    const Vector3D toC(kC.x - p.x, 0.0f, kC.z - p.z);
    EXPECT_TRUE(Near(enemy_->moveDirection_, toC.Normalized(), 1e-4f));
    EXPECT_FALSE(Near(enemy_->moveDirection_, Vector3D(goalTwo.x - p.x, 0.0f, goalTwo.z - p.z).Normalized(), 0.05f));
}

} // namespace
