// The heavy enemy in play: the game's own update on the manual clock at 60 passes a second, the "HeavyEnemy" tree read
// from its file and run by the enemy's agent, an AI director, an activator and a training dummy named and tagged
// "Player". The disguised enemy wakes, turns, closes in, winds up and slams: the dummy inside its "AttackCollider"
// takes the volume's damage once and is thrown away from the enemy, a second dummy within reach but outside the volume
// takes nothing; the pause menu's stop and resume during the wind-up play each listed loop once again.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/HeavyEnemyWorld.h"
#include "tests/support/TrainingDummy.h"
#include "tests/support/TreeAssets.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace heavy = demo::enemy::heavy;
using HE = HeavyEnemy;

class HeavyEnemyInPlay : public testing_support::HeavyEnemyWorld {
protected:
    void SetUp() override {
        HeavyEnemyWorld::SetUp();
        BehaviourTree::BuildPrototypeTable();
        tree_ = testing_support::ReadAssetTree(heavy::kTree);
        ASSERT_NE(tree_, nullptr);
        AddDirector();
    }
    void TearDown() override {
        testing_support::FreeBehaviourTrees();
        HeavyEnemyWorld::TearDown();
    }

    // A heavy enemy of the demo's tunings at the position, its attack volume on its layer reaching 1.25 units round a
    // point 2 ahead, set up with its agent. The player must be there first.
    HeavyEnemy *Enemy(const Vector3D &at) {
        position_ = at;
        // No puppet: the enemy would take it over the player whenever it saw both.
        skip_ = {kPlayerObjectName, kPuppetObjectName};
        Build();
        HE &e = *heavy_;
        e.moveForce_ = 40.0f;
        e.rotateSpeed_ = 1.0f;
        e.chasePlayer_ = true;
        e.hoverDist_ = 2.5f;
        e.hoverDistLeeway_ = 0.5f;
        e.fov_ = 120.0f;
        e.aggroDistance_ = 3.5f;
        e.goldfishMemoryDuration_ = 4.0f;
        e.attackCooldownMin_ = e.attackCooldownMax_ = 0.5f;
        e.attackAnticipationSpinCount_ = 1;
        e.slamHitTime_ = 0.2f;
        e.stunThreshold_ = 1000.0f;
        e.numFootstepSounds_ = heavy::kFootstepSounds;
        e.trailRendererNames_ = {heavy::kTrails[0]};
        attackCollider_->SetTag(demo::enemy::kAttackLayer);
        SetMatrix({{demo::enemy::kAttackLayer, {EnemyWakeTag::kPlayer}}, {"Trigger", {EnemyWakeTag::kPlayer}}});
        AABBCollider3D *box = attackCollider_->GetComponent<AABBCollider3D>();
        box->negOffsets = Vector3D(-1.25f, -1.0f, -1.25f);
        box->posOffsets = Vector3D(1.25f, 1.0f, 1.25f);
        box->OnInit();
        box->UpdateWorldShape();
        volume_->damageAmount_ = 15.0f;
        volume_->knockbackForce_ = 12.0f;
        volume_->stunDuration_ = 0.5f;
        volume_->sameTargetKnockbackInterval_ = 0.5f;
        volume_->OnInit();
        enemyObject_->GetComponent<RigidBody>()->maxXZ_speed = 2.5f;
        Init();
        BehaviourAgent *agent = enemyObject_->AddComponent<BehaviourAgent>();
        agent->data_ = BehaviourTreeData{heavy::kTree};
        agent->OnInit();
        return heavy_;
    }
    testing_support::Dummy Dummy(const std::string &name, const Vector3D &at) {
        testing_support::Dummy dummy = testing_support::AddTrainingDummy(name, at, 1000.0f, EnemyWakeTag::kPlayer);
        dummy.object->SetTag(EnemyWakeTag::kPlayer);
        return dummy;
    }
    EnemyActivator *Activator(const std::vector<std::string> &names, const Vector3D &at) {
        return AddActivator(names, at);
    }

    BehaviourTree *tree_ = nullptr;
};

TEST_F(HeavyEnemyInPlay, ThePlayerWakesItAndItClosesInWindsUpAndSlamsThrowingOnlyWhoStandsInTheVolume) {
    testing_support::Dummy player = Dummy(kPlayerObjectName, {0.0f, 0.5f, -20.0f});
    HE *enemy = Enemy({0.0f, 0.5f, 0.0f});
    Activator({heavy::kObjectName}, {0.0f, 0.5f, 8.0f});
    Step(5);
    EXPECT_EQ(enemy->stateFlags, 0u) << "disguised until the player comes";

    // The player steps into the activator, 8 units ahead of the enemy.
    player.object->transform_.SetPosition(Vector3D(0.0f, 0.5f, 8.0f));
    Step(2);
    EXPECT_EQ(enemy->stateFlags & HE::WAKING, HE::WAKING);

    // Woken, it closes in to its ring and winds up.
    int frames = 0;
    while ((enemy->stateFlags & HE::ATTACKING) == 0 && frames < 60 * 10) {
        Step();
        ++frames;
    }
    ASSERT_NE(enemy->stateFlags & HE::ATTACKING, 0u) << "it attacks";
    const Vector3D own = enemyObject_->transform_.GetPosition();
    EXPECT_LT(own.z, 6.0f) << "it walked toward the player";
    EXPECT_LE(Flat(own, player.object->transform_.GetPosition()), 3.5f) << "from within its reach";
    EXPECT_TRUE(player.character->hits.empty()) << "nothing before the slam";

    // A bystander within reach at its side, outside the volume.
    const Vector3D forward = enemyObject_->transform_.GetForward();
    const Vector3D side(forward.z, 0.0f, -forward.x);
    testing_support::Dummy bystander = Dummy("Bystander", own + side * 3.0f);

    // The pause menu stops and resumes the listed loops during the wind-up: each plays once again.
    while (enemy->attackPhase != HE::kAnimWindUpCycle && frames < 60 * 12) {
        Step();
        ++frames;
    }
    ASSERT_EQ(enemy->attackPhase, HE::kAnimWindUpCycle);
    std::set<std::pair<std::uint64_t, int>> entries;
    for (UIManager::PausedSound &paused : UIManager::PausedSounds) {
        EXPECT_TRUE(entries.insert({paused.playerUid, paused.index}).second) << "no entry twice";
    }
    EXPECT_EQ(entries.size(), 2u) << "the awake loop and the wind-up loop";
    UIManager::StopPausedSounds();
    const std::size_t mark = LogMark();
    UIManager::ResumePausedSounds();
    std::vector<unsigned> resumed = PlayedSince(mark);
    std::sort(resumed.begin(), resumed.end());
    EXPECT_EQ(resumed, (std::vector<unsigned>{8, 9}));

    // The slam: the player takes the volume's damage once and is thrown away from the enemy.
    for (int frame = 0; frame < 60 * 4 && (enemy->stateFlags & HE::ATTACKING) != 0; ++frame) {
        Step();
        if (player.character->hits.size() == 1 && frame < 60 * 4) {
            const Vector3D away = player.object->transform_.GetPosition() - enemyObject_->transform_.GetPosition();
            Step();
            const Vector3D v = player.body->vel_;
            EXPECT_GT(v.x * away.x + v.z * away.z, 0.0f) << "thrown outward";
            break;
        }
    }
    while ((enemy->stateFlags & HE::ATTACKING) != 0 && frames < 60 * 20) {
        Step();
        ++frames;
    }
    ASSERT_EQ(player.character->hits.size(), 1u);
    EXPECT_EQ(player.character->hits[0].amount, 15.0f);
    EXPECT_TRUE(bystander.character->hits.empty());
    EXPECT_EQ(enemy->stateFlags & HE::ENGAGED, HE::ENGAGED);
    EXPECT_FALSE(attackCollider_->isActiveSelf);
    EXPECT_EQ(AIDirector::attackingCount, 0);
}

} // namespace
