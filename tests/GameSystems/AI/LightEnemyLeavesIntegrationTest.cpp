// The 24 light enemy leaves on a set-up light enemy in a level with the player and the puppet: the family's binding,
// and each leaf driven once over the enemy states that matter to it, its outcome, what it wrote and its exit; the
// hover ring, the see leaves' order, a second attack, and a level without the player and the puppet.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyHover.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeeTarget.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/LightEnemyWorld.h"
#include "tests/support/TreeAssets.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;
using LE = LightEnemyCharacter;
namespace light = demo::enemy::light;

// Fixture whose leaves are made singly and driven by hand, not run by a tree. The row lambdas are
// written inside a TEST_F body, whose class derives from this one and so may not reach protected
// members through a plain LightEnemyLeaves reference. The members the rows use are therefore
// public, here and further down; a new row that needs another world member needs another using
// line.
class LightEnemyLeaves : public testing_support::LightEnemyWorld {
public:
    // What the rows of the leaf table arrange and check.
    using LightEnemyWorld::enemy_;
    using LightEnemyWorld::enemyObject_;
    using LightEnemyWorld::PlayedSince;
    using LightEnemyWorld::player_;
    using LightEnemyWorld::puppet_;
    using LightEnemyWorld::sounds_;

protected:
    // The prototype table is built anew for each test, because TearDown frees the node prototypes.
    void SetUp() override {
        LightEnemyWorld::SetUp();
        BehaviourTree::BuildPrototypeTable();
    }
    // Undoes the set-up in reverse: the leaves go first, while the agent and the enemy they were
    // bound to still exist, then the prototypes, and the world last.
    void TearDown() override {
        leaves_.Free();
        testing_support::FreeNodePrototypes();
        LightEnemyWorld::TearDown();
    }

    // The enemy set up with the content's sounds and trails, engaged and listed with a director in the level, seeing
    // all round to 100 units, with its agent.
    void Ready() {
        // Build creates the objects and Init sets the enemy up, so the sound counts and trail
        // names have to be written between the two calls. The state and sight values come after
        // Init, so that the set-up cannot overwrite them.
        Build();
        enemy_->numFootstepSounds_ = light::kFootstepSounds;
        enemy_->numSpinSounds_ = light::kSpinSounds;
        enemy_->trailRendererNames_.assign(light::kTrails.begin(), light::kTrails.end());
        Init();
        AddDirector();
        // Only the flags are written, so animState stays at kAnimAsleep. The rows for a hover
        // without a target and for L_LightEnemyAnimSpin use that value as proof that nothing
        // changed.
        enemy_->stateFlags = LE::ENGAGED;
        enemy_->fov_ = 360.0f;
        enemy_->aggroDistance_ = 10.0f;
        // The attack tests depend on this entry: they read attackingCount and the attacking flag
        // of the front engaged enemy.
        AIDirector::AddEngagedEnemy(enemy_);
        // The agent is given no tree data here; it serves as the object the leaves bind through,
        // and they run when a test calls Drive.
        agent_ = enemyObject_->AddComponent<BehaviourAgent>();
    }
    // A leaf of the type, bound through the agent as a tree's leaves are.
    BehaviourNode *Leaf(const std::string &type) { return leaves_.Make(type, agent_); }
    // One drive; the leaf must finish in it.
    NodeResult Drive(BehaviourNode *leaf) { return testing_support::DriveLeaf(leaf); }

public:
    using LightEnemyWorld::BaseClip;
    using LightEnemyWorld::Step;

    // Place in the sound log that RunLeafRows records through its last callback. The sound rows
    // compare only what was played after it, so sounds from preparing the level do not count.
    std::size_t mark_ = 0;

protected:
    // Replaced by each Ready, so a leaf made before a new level stays bound to the earlier agent.
    BehaviourAgent *agent_ = nullptr;
    // Owns the leaves it makes. The pointers that Leaf returns are borrowed and must not be used
    // after Free.
    testing_support::TestLeaves leaves_;
};

// Covers both outcomes of binding, the enemy component found on the agent's object and one added
// where the object has none, and then what a bound leaf does once its enemy has been removed.
TEST_F(LightEnemyLeaves, BindFindsThePlayerThePuppetAndTheEnemyAndAddsAnEnemyWhereThereIsNone) {
    Ready();
    // The concrete type is needed to read the bound references; the tests that only look at
    // outcomes keep the base node pointer.
    auto *leaf = dynamic_cast<L_LightEnemySeeTarget *>(Leaf("L_LightEnemySeeTarget"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->player.Get(), player_);
    EXPECT_EQ(leaf->puppet.Get(), puppet_);
    EXPECT_EQ(leaf->enemy.Get(), enemy_);

    GameObject *bare = Make("Bare");
    SceneManager::AddToScene(bare);
    BehaviourAgent *agent = bare->AddComponent<BehaviourAgent>();
    // Made through leaves_ directly because Leaf would bind to agent_, whose object already has an
    // enemy.
    BehaviourNode *added = leaves_.Make("L_LightEnemyCheckStates", agent);
    LightEnemyCharacter *made = bare->GetComponent<LightEnemyCharacter>();
    ASSERT_NE(made, nullptr);
    // With its defaults it is asleep: the state check fails.
    EXPECT_EQ(Drive(added), NodeResult::Failure);

    // A leaf whose enemy is gone fails and touches nothing.
    BehaviourNode *hasTarget = Leaf("L_LightEnemyHasTarget");
    // The first drive has to succeed, so that the later failure can only come from the removed
    // enemy and not from a missing target.
    enemy_->targetUid = player_->uid_;
    ASSERT_EQ(Drive(hasTarget), NodeResult::Success);
    ASSERT_TRUE(enemyObject_->RemoveComponent<LightEnemyCharacter>());
    // The component is gone, so the fixture's raw pointer is cleared before anything can follow
    // it.
    enemy_ = nullptr;
    EXPECT_EQ(Drive(hasTarget), NodeResult::Failure);
}

// A row holds the leaf type, a label, what to arrange, the expected result and a check on what was
// written. The arrangement works on the fresh level from prepare, so a row states only how it
// differs from an engaged enemy with both targets in sight and cannot disturb the next one.
TEST_F(LightEnemyLeaves, EachLeafFinishesInOneDriveWithItsOutcomeAndWhatItWrites) {
    using Row = testing_support::LeafRow<LightEnemyLeaves>;
    const NodeResult S = NodeResult::Success;
    const NodeResult F = NodeResult::Failure;
    // Stands in for an arrangement as well as for a check, since both take the fixture and return
    // nothing.
    const auto none = [](LightEnemyLeaves &) {};
    const std::vector<Row> rows = {
        {"L_LightEnemySeeTarget", "both seen: the player", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.enemy_->targetUid, t.player_->uid_); }},
        {"L_LightEnemySeeTarget", "only the puppet",
         [](LightEnemyLeaves &t) { t.player_->transform_.SetPosition(Vector3D(90.0f, 0.0f, 90.0f)); }, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.enemy_->targetUid, t.puppet_->uid_); }},
        {"L_LightEnemySeeTarget", "neither", [](LightEnemyLeaves &t) { t.enemy_->aggroDistance_ = 0.5f; }, F,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.enemy_->targetUid, 777u) << "unchanged"; }},
        {"L_LightEnemyCheckStates", "engaged", none, S, none},
        {"L_LightEnemyCheckStates", "landed", [](LightEnemyLeaves &t) { t.enemy_->stateFlags = LE::LANDED; }, S, none},
        {"L_LightEnemyCheckStates", "stunned",
         [](LightEnemyLeaves &t) { t.enemy_->stateFlags = LE::ENGAGED | LE::STUNNED; }, F, none},
        {"L_LightEnemyCheckStates", "waking", [](LightEnemyLeaves &t) { t.enemy_->stateFlags = LE::WAKING; }, F, none},
        {"L_LightEnemyCheckStates", "no health", [](LightEnemyLeaves &t) { t.enemy_->currHp_ = 0.0f; }, F, none},
        {"L_LightEnemyAttack", "starts the spin", none, S,
         [](LightEnemyLeaves &t) {
             // ATTACKING is added while ENGAGED stays, so the comparison is on the whole flag
             // value. Starting the attack also uses up the permission, stops the movement, brakes
             // the body and raises the director's count.
             EXPECT_EQ(t.enemy_->stateFlags, LE::ENGAGED | LE::ATTACKING);
             EXPECT_EQ(t.enemy_->attackPhase, LE::kAnimSpinAnticipation);
             EXPECT_EQ(t.BaseClip(), LightEnemyClip::kSpinAnticipation);
             EXPECT_FALSE(t.enemy_->isMoving_);
             EXPECT_FALSE(t.enemy_->attackPermitted_);
             EXPECT_TRUE(t.enemy_->Body()->braked_);
             EXPECT_EQ(AIDirector::attackingCount, 1);
         }},
        {"L_LightEnemySeePlayer", "seen", none, S, none},
        {"L_LightEnemySeePlayer", "unseen", [](LightEnemyLeaves &t) { t.enemy_->fov_ = 0.0f; }, F, none},
        {"L_LightEnemyTargetPlayer", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.enemy_->targetUid, t.player_->uid_); }},
        {"L_LightEnemySeePuppet", "seen", none, S, none},
        {"L_LightEnemySeePuppet", "unseen", [](LightEnemyLeaves &t) { t.enemy_->aggroDistance_ = 0.0f; }, F, none},
        {"L_LightEnemyTargetPuppet", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.enemy_->targetUid, t.puppet_->uid_); }},
        {"L_LightEnemyHasTarget", "a target", none, S, none},
        {"L_LightEnemyHasTarget", "none", [](LightEnemyLeaves &t) { t.enemy_->targetUid = 0; }, F, none},
        {"L_LightEnemyIsStunned", "stunned", [](LightEnemyLeaves &t) { t.enemy_->stateFlags |= LE::STUNNED; }, S, none},
        {"L_LightEnemyIsStunned", "not", none, F, none},
        {"L_LightEnemyCanAttack", "may",
         [](LightEnemyLeaves &t) {
             // The attack is allowed with all of these together: a live target, the director's
             // permission, a cooldown that has run out and a hover distance of 10. The next row
             // sets the target alone and is refused.
             t.enemy_->targetUid = t.player_->uid_;
             t.enemy_->attackPermitted_ = true;
             t.enemy_->attackCooldownTimer = 0.0f;
             t.enemy_->hoverDist_ = 10.0f;
         },
         S, none},
        {"L_LightEnemyCanAttack", "not permitted", [](LightEnemyLeaves &t) { t.enemy_->targetUid = t.player_->uid_; },
         F, none},
        {"L_LightEnemyHover", "no target: nothing", [](LightEnemyLeaves &t) { t.enemy_->targetUid = 0; }, S,
         [](LightEnemyLeaves &t) {
             // A hover that acted would have chosen the walk or idle clip, as the ring test below
             // shows, so the untouched asleep state proves that the leaf stopped early. It still
             // reports success.
             EXPECT_FALSE(t.enemy_->isMoving_);
             EXPECT_EQ(t.enemy_->animState, LE::kAnimAsleep);
         }},
        {"L_LightEnemyMoveToTarget", "",
         [](LightEnemyLeaves &t) {
             t.enemy_->spinDestination = {5.0f, 0.5f, 6.0f};
         },
         S,
         [](LightEnemyLeaves &t) {
             EXPECT_EQ(t.enemy_->moveTarget_, Vector3D(5.0f, 0.5f, 6.0f));
             EXPECT_TRUE(t.enemy_->isMoving_);
         }},
        {"L_LightEnemyFaceTarget", "",
         [](LightEnemyLeaves &t) {
             // The check afterwards is only that the yaw is no longer 0: it shows that the enemy
             // turned, not how far or which way.
             t.enemy_->targetUid = t.player_->uid_;
             t.enemy_->rotateSpeed_ = 1.0f;
         },
         S, [](LightEnemyLeaves &t) { EXPECT_NE(t.enemyObject_->transform_.GetRotation().y, 0.0f); }},
        {"L_LightEnemyIsDoneSpinning", "a clip still plays",
         [](LightEnemyLeaves &t) { t.enemy_->SetState(LE::kAnimSpinAnticipation); }, F, none},
        {"L_LightEnemyIsDoneSpinning", "every clip ended",
         [](LightEnemyLeaves &t) {
             // The state starts the anticipation clip and 40 passes outlast it. The row before
             // sets the same state without stepping, so the clip is still playing and the leaf
             // fails.
             t.enemy_->SetState(LE::kAnimSpinAnticipation);
             t.Step(40);
         },
         S, none},
        {"L_LightEnemyStartSpinning", "",
         [](LightEnemyLeaves &t) {
             // Equal minimum and maximum leave the cooldown one possible value, so exactly 2.5 can
             // be expected. The two entries in the hit list stand for an earlier spin; they must
             // be cleared, or those targets would still count as hit in the new one.
             t.enemy_->targetUid = t.player_->uid_;
             t.enemy_->attackCooldownMin_ = t.enemy_->attackCooldownMax_ = 2.5f;
             t.enemy_->spinHitList = {1, 2};
         },
         S,
         [](LightEnemyLeaves &t) {
             EXPECT_EQ(t.enemy_->attackCooldownTimer, 2.5f);
             const Vector3D at = t.player_->transform_.GetPosition();
             // The destination takes x and z from the target but keeps the enemy's own height, so
             // a target standing higher or lower does not pull the spin off its level.
             EXPECT_EQ(t.enemy_->spinDestination, Vector3D(at.x, t.enemyObject_->transform_.GetPosition().y, at.z));
             EXPECT_TRUE(t.enemy_->spinHitList.empty());
         }},
        {"L_LightEnemyIsSpinning", "attacking", [](LightEnemyLeaves &t) { t.enemy_->stateFlags |= LE::ATTACKING; }, S,
         none},
        {"L_LightEnemyIsSpinning", "not", none, F, none},
        {"L_LightEnemyAnimWalk", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.BaseClip(), LightEnemyClip::kWalk); }},
        {"L_LightEnemyAnimIdle", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.BaseClip(), LightEnemyClip::kIdle); }},
        {"L_LightEnemyAnimSpin", "changes nothing", none, S,
         [](LightEnemyLeaves &t) {
             EXPECT_EQ(t.enemy_->animState, LE::kAnimAsleep);
             EXPECT_EQ(t.enemy_->stateFlags, LE::ENGAGED);
         }},
        {"L_LightEnemyAnimFlinch", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.BaseClip(), LightEnemyClip::kFlinch); }},
        {"L_LightEnemySoundSpin", "three footsteps listed",
         [](LightEnemyLeaves &t) { t.enemy_->numFootstepSounds_ = 3; }, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.PlayedSince(t.mark_), std::vector<unsigned>{6}); }},
        {"L_LightEnemyStopSoundSpin", "", [](LightEnemyLeaves &t) { t.sounds_->sounds[6].hasFade = true; }, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.sounds_->sounds[6].state, SoundPlayer::kFadingOut); }},
        {"L_LightEnemySoundDamaged", "", none, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.PlayedSince(t.mark_), std::vector<unsigned>{0}); }},
        {"L_LightEnemyStopSoundDamaged", "", [](LightEnemyLeaves &t) { t.sounds_->sounds[0].hasFade = true; }, S,
         [](LightEnemyLeaves &t) { EXPECT_EQ(t.sounds_->sounds[0].state, SoundPlayer::kFadingOut); }},
    };
    // Runs before a row's own arrangement. The uid 777 is a marker: a see leaf that fails must
    // leave it in place, and L_LightEnemyHasTarget succeeds with it although the row arranges no
    // target.
    const auto prepare = [this] {
        NewLevel();
        Ready();
        enemy_->targetUid = 777;
        PlaceInSight();
    };
    // Looks up agent_ when it is called, not when it is created, because prepare replaces the
    // agent for each row.
    const auto leaf = [this](const std::string &type) { return Leaf(type); };
    // The result counts distinct leaf types, not rows: several types have two or more rows. A new
    // leaf in the family needs a row and a higher number here.
    EXPECT_EQ(testing_support::RunLeafRows(*this, rows, prepare, leaf, [this] { mark_ = LogMark(); }), 24u)
        << "every light leaf";
}

// With a distance of 4 and a leeway of 1 the outer edge lies at 5. At exactly 5.0 the enemy
// stands, at 5.01 it walks, and at 2.0, nearer than the ring, it stands too instead of backing
// away.
TEST_F(LightEnemyLeaves, HoverKeepsTheRingAndWalksToNinetyFivePercentOfItsDistance) {
    const struct {
        float distance;
        bool walks;
    } cases[] = {{5.0f, false}, {5.01f, true}, {2.0f, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance);
        NewLevel();
        Ready();
        enemy_->hoverDist_ = 4.0f;
        enemy_->hoverDistLeeway_ = 1.0f;
        enemy_->moveForce_ = 3.0f;
        const Vector3D own = enemyObject_->transform_.GetPosition();
        // The player level with the enemy along -x.
        player_->transform_.SetPosition(own - Vector3D(c.distance, 0.0f, 0.0f));
        enemy_->targetUid = player_->uid_;
        BehaviourNode *hover = Leaf("L_LightEnemyHover");
        EXPECT_EQ(Drive(hover), NodeResult::Success);
        // The path goal is the target's own position even when the enemy stands still; the point
        // it walks to is moveTarget_, checked below.
        EXPECT_EQ(enemy_->pathGoal_, player_->transform_.GetPosition());
        EXPECT_EQ(enemy_->isMoving_, c.walks);
        EXPECT_EQ(BaseClip(), c.walks ? LightEnemyClip::kWalk : LightEnemyClip::kIdle);
        EXPECT_EQ(enemy_->Body()->braked_, !c.walks);
        if (c.walks) {
            // Measured from the player, who is on the -x side, so the enemy's side is +x: 4 times
            // 0.95 gives 3.8. From 5.01 away the enemy thus heads for a point 1.21 units off,
            // inside the ring and not on its edge.
            const Vector3D to = enemy_->moveTarget_ - player_->transform_.GetPosition();
            EXPECT_NEAR(to.x, 3.8f, 1e-4f) << "on the enemy's side of the target";
            EXPECT_NEAR(to.z, 0.0f, 1e-4f);
            EXPECT_FLOAT_EQ(enemy_->moveTarget_.y, own.y);
        }
    }
    // Knocked back it only turns; without a target it does nothing.
    enemy_->knockBackTimer_ = 0.5f;
    enemy_->isMoving_ = false;
    // Far outside the ring, where the enemy would otherwise walk, so only the knockback timer can
    // be holding it back.
    player_->transform_.SetPosition(Vector3D(40.0f, 0.0f, 0.0f));
    BehaviourNode *hover = Leaf("L_LightEnemyHover");
    EXPECT_EQ(Drive(hover), NodeResult::Success);
    EXPECT_FALSE(enemy_->isMoving_);
    // With the timer cleared, the missing target is the only reason left for standing still.
    enemy_->knockBackTimer_ = 0.0f;
    enemy_->targetUid = 0;
    EXPECT_EQ(Drive(hover), NodeResult::Success);
    EXPECT_FALSE(enemy_->isMoving_);
}

// Player and puppet are both in view, so the choice between them is real; prioritizePlayer_ must
// make no difference to it.
TEST_F(LightEnemyLeaves, SeeTargetTakesThePlayerWhateverThePriority) {
    for (const bool priority : {false, true}) {
        SCOPED_TRACE(priority);
        NewLevel();
        Ready();
        enemy_->prioritizePlayer_ = priority;
        BehaviourNode *see = Leaf("L_LightEnemySeeTarget");
        EXPECT_EQ(Drive(see), NodeResult::Success);
        EXPECT_EQ(enemy_->targetUid, player_->uid_);
    }
}

TEST_F(LightEnemyLeaves, ASecondAttackRestartsTheAnticipationAndCountsOnce) {
    Ready();
    BehaviourNode *attack = Leaf("L_LightEnemyAttack");
    ASSERT_EQ(Drive(attack), NodeResult::Success);
    // Moves the attack on to a later phase and grants permission again, so the second drive has
    // something to reset: the phase, the clip and the permission must all return to their values
    // at the start of an attack.
    enemy_->attackPhase = LE::kAnimSpinTransition;
    enemy_->SetState(LE::kAnimSpinTransition);
    enemy_->attackPermitted_ = true;
    EXPECT_EQ(Drive(attack), NodeResult::Success);
    EXPECT_EQ(enemy_->attackPhase, LE::kAnimSpinAnticipation);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kSpinAnticipation);
    EXPECT_FALSE(enemy_->attackPermitted_);
    // Still 1 after two attacks, because the same enemy is marked as attacking and not counted a
    // second time.
    EXPECT_EQ(AIDirector::attackingCount, 1);
    EXPECT_TRUE(AIDirector::engagedEnemies.front().attacking);
}

TEST_F(LightEnemyLeaves, WithoutThePlayerAndThePuppetTheSeeLeavesFailAndTheTargetLeavesClearTheTarget) {
    // Has to be set before Ready, whose Build leaves out the objects named here.
    skip_ = {kPlayerObjectName, kPuppetObjectName};
    Ready();
    for (const char *see : {"L_LightEnemySeePlayer", "L_LightEnemySeePuppet", "L_LightEnemySeeTarget"}) {
        SCOPED_TRACE(see);
        // A marker again: failing to see anyone must not cost the enemy the target it already has.
        enemy_->targetUid = 55;
        EXPECT_EQ(Drive(Leaf(see)), NodeResult::Failure);
        EXPECT_EQ(enemy_->targetUid, 55u);
    }
    // These leaves succeed even with nobody to target and write 0, so their success does not mean
    // that there is a target; L_LightEnemyHasTarget fails on that 0.
    for (const char *target : {"L_LightEnemyTargetPlayer", "L_LightEnemyTargetPuppet"}) {
        SCOPED_TRACE(target);
        enemy_->targetUid = 55;
        EXPECT_EQ(Drive(Leaf(target)), NodeResult::Success);
        EXPECT_EQ(enemy_->targetUid, 0u);
    }
}

} // namespace
