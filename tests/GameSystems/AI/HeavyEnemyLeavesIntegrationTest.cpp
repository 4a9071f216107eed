// The 14 heavy enemy leaves on a set-up heavy enemy in a level with the player and the puppet: the family's binding
// (no enemy added where there is none), each leaf driven once over the enemy states that matter to it, its outcome,
// what it wrote and its exit; the hover ring, a target above, a second attack, and a stun that the state leaves see
// until it runs out.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeeTarget.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/HeavyEnemyWorld.h"
#include "tests/support/TreeAssets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;
using HE = HeavyEnemy;

// Puts single leaves on the enemy of HeavyEnemyWorld. The names are made public for the lambdas in
// the test rows: those belong to a class derived from this one, and C++ lets such a class reach
// protected members through its own type but not through a HeavyEnemyLeaves reference.
class HeavyEnemyLeaves : public testing_support::HeavyEnemyWorld {
public:
    using HeavyEnemyWorld::BaseClip;
    using HeavyEnemyWorld::enemyObject_;
    using HeavyEnemyWorld::heavy_;
    using HeavyEnemyWorld::player_;
    using HeavyEnemyWorld::puppet_;

protected:
    void SetUp() override {
        HeavyEnemyWorld::SetUp();
        BehaviourTree::BuildPrototypeTable();
    }
    void TearDown() override {
        // The leaves are bound to objects of the world, so they are freed while it still stands,
        // then the prototypes, and the base fixture comes last.
        leaves_.Free();
        testing_support::FreeNodePrototypes();
        HeavyEnemyWorld::TearDown();
    }
    // Set up, engaged and listed with a director, seeing all round to 100 units, chasing, with its agent.
    void Ready() {
        Start();
        AddDirector();
        // A plain assignment, so whatever flags the start left are dropped and ENGAGED is the one
        // that remains.
        heavy_->stateFlags = HE::ENGAGED;
        heavy_->fov_ = 360.0f;
        heavy_->aggroDistance_ = 10.0f;
        heavy_->chasePlayer_ = true;
        AIDirector::AddEngagedEnemy(heavy_);
        agent_ = enemyObject_->AddComponent<BehaviourAgent>();
    }
    // The leaf is bound through agent_, so Ready must have run first. The leaf stays in leaves_,
    // which frees it in TearDown, and tests do not delete it.
    BehaviourNode *Leaf(const std::string &type) { return leaves_.Make(type, agent_); }
    NodeResult Drive(BehaviourNode *leaf) { return testing_support::DriveLeaf(leaf); }

public:
    using HeavyEnemyWorld::Step;

protected:
    // Set by Ready and replaced each time Ready runs, as it does for each row and case on a new
    // level.
    BehaviourAgent *agent_ = nullptr;
    testing_support::TestLeaves leaves_;
};

TEST_F(HeavyEnemyLeaves, BindFindsThePlayerThePuppetAndTheEnemyAndAddsNoEnemyWhereThereIsNone) {
    Ready();
    auto *leaf = dynamic_cast<L_HeavyEnemySeeTarget *>(Leaf("L_HeavyEnemySeeTarget"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->player.Get(), player_);
    EXPECT_EQ(leaf->puppet.Get(), puppet_);
    EXPECT_EQ(leaf->enemy.Get(), heavy_);

    GameObject *bare = Make("Bare");
    SceneManager::AddToScene(bare);
    BehaviourAgent *agent = bare->AddComponent<BehaviourAgent>();
    // Made through leaves_ directly, because Leaf would bind it to the agent of the heavy enemy
    // and not to the bare object's.
    BehaviourNode *unbound = leaves_.Make("L_HeavyEnemyTargetPlayer", agent);
    EXPECT_EQ(bare->GetComponent<HeavyEnemy>(), nullptr) << "none is added";
    EXPECT_EQ(Drive(unbound), NodeResult::Failure);

    // A leaf whose enemy is gone fails and touches nothing.
    BehaviourNode *hasTarget = Leaf("L_HeavyEnemyHasTarget");
    // The success beforehand shows that the leaf was properly bound, so the failure after the
    // removal can come from nothing but the missing enemy.
    ASSERT_EQ(Drive(hasTarget), NodeResult::Success);
    ASSERT_TRUE(enemyObject_->RemoveComponent<HeavyEnemy>());
    // The component has just been removed, so the fixture's pointer to it must not be used again.
    heavy_ = nullptr;
    EXPECT_EQ(Drive(hasTarget), NodeResult::Failure);
}

TEST_F(HeavyEnemyLeaves, EachLeafFinishesInOneDriveWithItsOutcomeAndWhatItWrites) {
    using Row = testing_support::LeafRow<HeavyEnemyLeaves>;
    const NodeResult S = NodeResult::Success;
    const NodeResult F = NodeResult::Failure;
    // Does nothing, and stands in both for "no change before the drive" and for "nothing to check
    // after it".
    const auto none = [](HeavyEnemyLeaves &) {};
    // Each row holds the leaf type, a note, a change to the prepared enemy, the expected result
    // and a check of what was written. The change comes after the common preparation, so a row
    // states just what differs from an engaged enemy with its targets in sight.
    const std::vector<Row> rows = {
        {"L_HeavyEnemySeeTarget", "both seen: the player", none, S,
         [](HeavyEnemyLeaves &t) { EXPECT_EQ(t.heavy_->targetUid, t.player_->uid_); }},
        {"L_HeavyEnemySeeTarget", "only the puppet",
         [](HeavyEnemyLeaves &t) { t.player_->transform_.SetPosition(Vector3D(90.0f, 0.0f, 90.0f)); }, S,
         [](HeavyEnemyLeaves &t) { EXPECT_EQ(t.heavy_->targetUid, t.puppet_->uid_); }},
        {"L_HeavyEnemySeeTarget", "neither", [](HeavyEnemyLeaves &t) { t.heavy_->aggroDistance_ = 0.5f; }, F,
         [](HeavyEnemyLeaves &t) { EXPECT_EQ(t.heavy_->targetUid, 777u) << "unchanged"; }},
        {"L_HeavyEnemyCheckStates", "engaged", none, S, none},
        {"L_HeavyEnemyCheckStates", "stunned",
         [](HeavyEnemyLeaves &t) { t.heavy_->stateFlags = HE::ENGAGED | HE::STUNNED; }, F, none},
        {"L_HeavyEnemyCheckStates", "waking", [](HeavyEnemyLeaves &t) { t.heavy_->stateFlags = HE::WAKING; }, F, none},
        {"L_HeavyEnemyCheckStates", "no health", [](HeavyEnemyLeaves &t) { t.heavy_->currHp_ = 0.0f; }, F, none},
        {"L_HeavyEnemyAttack", "starts the slam",
         [](HeavyEnemyLeaves &t) {
             // Permission and movement are both switched on so that the check can see the attack
             // clear them.
             t.heavy_->attackPermitted_ = true;
             t.heavy_->isMoving_ = true;
             // With the lower and upper limit equal, the cooldown can come out as 3 and nothing
             // else, which allows an exact comparison below.
             t.heavy_->attackCooldownMin_ = t.heavy_->attackCooldownMax_ = 3.0f;
         },
         S,
         [](HeavyEnemyLeaves &t) {
             // Compares the whole set of flags: ATTACKING is added and ENGAGED stays.
             EXPECT_EQ(t.heavy_->stateFlags, HE::ENGAGED | HE::ATTACKING);
             EXPECT_EQ(t.heavy_->attackPhase, HE::kAnimWindUp);
             EXPECT_EQ(t.BaseClip(), HeavyEnemyClip::kWindUp);
             EXPECT_FALSE(t.heavy_->isMoving_);
             EXPECT_FALSE(t.heavy_->attackPermitted_);
             EXPECT_TRUE(t.heavy_->Body()->braked_);
             EXPECT_EQ(t.heavy_->attackCooldownTimer, 3.0f);
             EXPECT_EQ(AIDirector::attackingCount, 1);
         }},
        {"L_HeavyEnemySeePlayer", "seen", none, S, none},
        {"L_HeavyEnemySeePlayer", "unseen", [](HeavyEnemyLeaves &t) { t.heavy_->fov_ = 0.0f; }, F, none},
        {"L_HeavyEnemyTargetPlayer", "", none, S,
         [](HeavyEnemyLeaves &t) { EXPECT_EQ(t.heavy_->targetUid, t.player_->uid_); }},
        {"L_HeavyEnemySeePuppet", "seen", none, S, none},
        {"L_HeavyEnemySeePuppet", "unseen", [](HeavyEnemyLeaves &t) { t.heavy_->aggroDistance_ = 0.0f; }, F, none},
        {"L_HeavyEnemyTargetPuppet", "", none, S,
         [](HeavyEnemyLeaves &t) { EXPECT_EQ(t.heavy_->targetUid, t.puppet_->uid_); }},
        {"L_HeavyEnemyHasTarget", "a target", none, S, none},
        {"L_HeavyEnemyHasTarget", "none", [](HeavyEnemyLeaves &t) { t.heavy_->targetUid = 0; }, F, none},
        {"L_HeavyEnemyIsStunned", "stunned", [](HeavyEnemyLeaves &t) { t.heavy_->stateFlags |= HE::STUNNED; }, S, none},
        {"L_HeavyEnemyIsStunned", "not", none, F, none},
        {"L_HeavyEnemyCanAttack", "may, without the director's permission",
         [](HeavyEnemyLeaves &t) {
             // 4 units away with a hover distance of 10 and no cooldown left, so the missing
             // permission is the one thing that could stop the attack, and it does not.
             t.player_->transform_.SetPosition(t.enemyObject_->transform_.GetPosition() + Vector3D(0.0f, 0.0f, 4.0f));
             t.heavy_->targetUid = t.player_->uid_;
             t.heavy_->attackPermitted_ = false;
             t.heavy_->attackCooldownTimer = 0.0f;
             t.heavy_->hoverDist_ = 10.0f;
         },
         S, none},
        {"L_HeavyEnemyCanAttack", "cooling down",
         [](HeavyEnemyLeaves &t) {
             t.heavy_->targetUid = t.player_->uid_;
             // The time left on the cooldown is what makes this row fail.
             t.heavy_->attackCooldownTimer = 1.0f;
             t.heavy_->hoverDist_ = 10.0f;
         },
         F, none},
        {"L_HeavyEnemyHover", "no target: nothing", [](HeavyEnemyLeaves &t) { t.heavy_->targetUid = 0; }, S,
         [](HeavyEnemyLeaves &t) {
             // Hover succeeds without a target and leaves movement and animation alone, so it
             // cannot serve as a test for having one. That is the job of L_HeavyEnemyHasTarget.
             EXPECT_FALSE(t.heavy_->isMoving_);
             EXPECT_EQ(t.heavy_->animState, HE::kAnimDisguise);
         }},
        {"L_HeavyEnemyMoveToTarget", "the origin, as it is written", none, S,
         [](HeavyEnemyLeaves &t) {
             EXPECT_EQ(t.heavy_->moveTarget_, Vector3D(0.0f, 0.0f, 0.0f));
             EXPECT_TRUE(t.heavy_->isMoving_);
         }},
        {"L_HeavyEnemyFaceTarget", "",
         [](HeavyEnemyLeaves &t) {
             t.heavy_->targetUid = t.player_->uid_;
             t.heavy_->rotateSpeed_ = 1.0f;
         },
         S, [](HeavyEnemyLeaves &t) { EXPECT_NE(t.enemyObject_->transform_.GetRotation().y, 0.0f); }},
        {"L_HeavyEnemyIsAttacking", "attacking", [](HeavyEnemyLeaves &t) { t.heavy_->stateFlags |= HE::ATTACKING; }, S,
         none},
        {"L_HeavyEnemyIsAttacking", "not", none, F, none},
    };
    // A new level for each row keeps flags, cooldowns and positions left by one leaf from reaching
    // the next.
    const auto prepare = [this] {
        NewLevel();
        Ready();
        // A marker that shows whether a leaf wrote a target: the row that sees neither object
        // expects 777 still in place. Being nonzero, it is also enough for the row of
        // L_HeavyEnemyHasTarget that expects success.
        heavy_->targetUid = 777;
        PlaceInSight();
    };
    const auto leaf = [this](const std::string &type) { return Leaf(type); };
    // The result counts different leaf types, not rows: the 25 rows cover 14 types. A new heavy
    // leaf needs a row here and a higher number.
    EXPECT_EQ(testing_support::RunLeafRows(*this, rows, prepare, leaf), 14u) << "every heavy leaf";
}

TEST_F(HeavyEnemyLeaves, HoverKeepsTheRingWalksToNinetyFivePercentAndOnlyTurnsWhenItDoesNotChase) {
    // With a hover distance of 4 and a leeway of 1 the ring ends at 5. At exactly 5 the enemy
    // stands, at 5.001 it walks, and at 2 it stands too, so it does not back away from a target
    // that is too close. The last case is well outside the ring but may not chase.
    const struct {
        float distance;
        float height;
        bool chase;
        bool walks;
    } cases[] = {{5.0f, 0.0f, true, false},
                 {5.001f, 0.0f, true, true},
                 {2.0f, 0.0f, true, false},
                 {8.0f, 3.0f, true, true},
                 {8.0f, 0.0f, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " up " << c.height << " chase " << c.chase);
        NewLevel();
        Ready();
        heavy_->hoverDist_ = 4.0f;
        heavy_->hoverDistLeeway_ = 1.0f;
        heavy_->moveForce_ = 3.0f;
        heavy_->chasePlayer_ = c.chase;
        // At this speed one drive completes the turn, so the facing can be compared with -1
        // straight after it.
        heavy_->rotateSpeed_ = 1.0f;
        const Vector3D own = enemyObject_->transform_.GetPosition();
        // The player along -x, level or above.
        player_->transform_.SetPosition(own + Vector3D(-c.distance, c.height, 0.0f));
        heavy_->targetUid = player_->uid_;
        BehaviourNode *hover = Leaf("L_HeavyEnemyHover");
        EXPECT_EQ(Drive(hover), NodeResult::Success);
        EXPECT_NEAR(enemyObject_->transform_.GetForward().x, -1.0f, 1e-3f) << "it faces the target";
        EXPECT_EQ(heavy_->isMoving_, c.walks);
        if (!c.chase) {
            EXPECT_EQ(heavy_->animState, HE::kAnimDisguise) << "no walk, no idle";
            // The checks that follow concern path, clip and brake, which apply only to an enemy
            // that chases.
            continue;
        }
        // The goal is set to the target's place even when the enemy is within the ring and stays
        // where it is.
        EXPECT_EQ(heavy_->pathGoal_, player_->transform_.GetPosition());
        EXPECT_EQ(BaseClip(), c.walks ? HeavyEnemyClip::kWalk : HeavyEnemyClip::kIdle);
        EXPECT_EQ(heavy_->Body()->braked_, !c.walks);
        if (c.walks) {
            const Vector3D to = heavy_->moveTarget_ - player_->transform_.GetPosition();
            if (c.height == 0.0f) {
                // 95 percent of the hover distance, 0.95 * 4 = 3.8. The player is on the -x side,
                // so a point towards the enemy has a positive x. Stopping short of 4 puts the
                // enemy inside the ring and not on its edge.
                EXPECT_NEAR(to.x, 3.8f, 1e-4f) << "on the enemy's side of the target";
            } else {
                // For 8 along and 3 up the straight distance is about 8.54, so 3.8 laid along that
                // line would have a level part of about 3.56. The test asks only for a value
                // between 0 and 3.8.
                EXPECT_LT(to.x, 3.8f) << "the height shortens the horizontal share";
                EXPECT_GT(to.x, 0.0f);
            }
            EXPECT_NEAR(to.z, 0.0f, 1e-4f);
            // The walk stays at the enemy's own height, even towards a target 3 units above it.
            EXPECT_FLOAT_EQ(heavy_->moveTarget_.y, own.y);
        }
    }
}

TEST_F(HeavyEnemyLeaves, AnAttackOnAnAttackingEnemyChangesNothing) {
    Ready();
    BehaviourNode *attack = Leaf("L_HeavyEnemyAttack");
    ASSERT_EQ(Drive(attack), NodeResult::Success);
    // Each of these values is one that starting an attack would overwrite: the phase with the
    // wind-up, the cooldown with a new one, the permission with false. Finding them unchanged
    // shows that the second drive did not start again, although it reports success.
    heavy_->attackPhase = HE::kAnimSlam;
    heavy_->attackCooldownTimer = 9.0f;
    heavy_->attackPermitted_ = true;
    EXPECT_EQ(Drive(attack), NodeResult::Success);
    EXPECT_EQ(heavy_->attackPhase, HE::kAnimSlam);
    EXPECT_EQ(heavy_->attackCooldownTimer, 9.0f);
    EXPECT_TRUE(heavy_->attackPermitted_);
    // Still 1, so the enemy was not counted a second time with the director.
    EXPECT_EQ(AIDirector::attackingCount, 1);
}

TEST_F(HeavyEnemyLeaves, IsStunnedSucceedsUntilTheStunRunsOut) {
    Ready();
    // With a threshold of 0, a single point of damage is enough to stun.
    heavy_->stunThreshold_ = 0.0f;
    heavy_->TakeDamage(1.0f, nullptr);
    BehaviourNode *stunned = Leaf("L_HeavyEnemyIsStunned");
    BehaviourNode *check = Leaf("L_HeavyEnemyCheckStates");
    int frames = 0;
    // The same leaf is driven afresh each frame although it finished in the one before. The limit
    // of 100 ends the loop if the stun does not run out, and the range below then fails.
    while (Drive(stunned) == NodeResult::Success && frames < 100) {
        EXPECT_EQ(Drive(check), NodeResult::Failure);
        Step(1);
        ++frames;
    }
    // The flinch clip of 0.35 s: 21 frames.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 22);
    // The leaf that failed throughout the stun now succeeds, so the enemy is awake and engaged
    // again and not merely free of the stun flag.
    EXPECT_EQ(Drive(check), NodeResult::Success);
}

} // namespace
