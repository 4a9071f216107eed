// The light enemy in play: the game's own update on the manual clock at 60 passes a second, the "LightEnemy" tree read
// from its file and run by the enemy's agent, an AI director, an activator and a training dummy named and tagged
// "Player". The enemy wakes, turns, hovers at its ring and spins when the director lets it, and its hits come through
// the spin volume, one a turn; two enemies share one place; a dummy the spin volume's layer does not meet takes
// nothing; a tree without its attack never attacks.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/LightEnemyWorld.h"
#include "tests/support/TrainingDummy.h"
#include "tests/support/TreeAssets.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace light = demo::enemy::light;
using LE = LightEnemyCharacter;

class LightEnemyInPlay : public testing_support::LightEnemyWorld {
protected:
    void SetUp() override {
        LightEnemyWorld::SetUp();
        BehaviourTree::BuildPrototypeTable();
        tree_ = testing_support::ReadAssetTree(light::kTree);
        ASSERT_NE(tree_, nullptr);
        AddDirector();
    }
    void TearDown() override {
        // The agents' instances and the file's tree, as the game state frees them.
        testing_support::FreeBehaviourTrees();
        LightEnemyWorld::TearDown();
    }

    // A light enemy of the demo's tunings at the position under the name, its spin volume on its layer reaching
    // 1.2 units round it, set up with its agent. The player must be there first.
    LightEnemyCharacter *Enemy(const std::string &name, const Vector3D &at) {
        position_ = at;
        // No puppet: the enemy would take it over the player whenever it saw both.
        skip_ = {kPlayerObjectName, kPuppetObjectName};
        Build();
        enemyObject_->SetName(name);
        LE &e = *enemy_;
        e.moveForce_ = 30.0f;
        e.rotateSpeed_ = 1.0f;
        e.hoverDist_ = 3.0f;
        e.hoverDistLeeway_ = 0.5f;
        e.fov_ = 140.0f;
        e.attackCooldownMin_ = e.attackCooldownMax_ = 1.0f;
        e.spinAttackDamage_ = 5.0f;
        e.aggroDistance_ = 3.5f;
        e.goldfishMemoryDuration_ = 3.0f;
        e.attackHoldDuration_ = 0.2f;
        e.attackTimes_ = 2;
        e.numFootstepSounds_ = light::kFootstepSounds;
        e.numSpinSounds_ = light::kSpinSounds;
        spinAttack_->SetTag(kLightEnemySpinAttackTag);
        // The spin volume meets the player's layer only (its tag known now); the activator's volume the player's.
        SetMatrix({{kLightEnemySpinAttackTag, {EnemyWakeTag::kPlayer}}, {"Trigger", {EnemyWakeTag::kPlayer}}});
        AABBCollider3D *box = spinAttack_->GetComponent<AABBCollider3D>();
        box->isTrigger = true;
        box->negOffsets = Vector3D(-1.2f, -1.0f, -1.2f);
        box->posOffsets = Vector3D(1.2f, 1.0f, 1.2f);
        box->OnInit();
        box->UpdateWorldShape();
        // The prefab's speed cap, which the knock-back timer switches on.
        enemyObject_->GetComponent<RigidBody>()->maxXZ_speed = 4.0f;
        enemyObject_->GetComponent<RigidBody>()->maxY_speed = 20.0f;
        Init();
        BehaviourAgent *agent = enemyObject_->AddComponent<BehaviourAgent>();
        agent->data_ = BehaviourTreeData{light::kTree};
        agent->OnInit();
        return enemy_;
    }
    testing_support::Dummy Player(const Vector3D &at, const std::string &layer = EnemyWakeTag::kPlayer) {
        testing_support::Dummy dummy = testing_support::AddTrainingDummy(kPlayerObjectName, at, 1000.0f, layer);
        dummy.object->SetTag(layer);
        return dummy;
    }
    EnemyActivator *Activator(const std::vector<std::string> &names, const Vector3D &at) {
        return AddActivator(names, at);
    }

    BehaviourTree *tree_ = nullptr;
};

TEST_F(LightEnemyInPlay, ThePlayerWakesItAndItHoversTurnsAndSpinsHittingOnceATurnAfterEachCooldown) {
    testing_support::Dummy player = Player({0.0f, 0.5f, -20.0f});
    LE *enemy = Enemy(light::kObjectName, {0.0f, 0.5f, 0.0f});
    Activator({light::kObjectName}, {0.0f, 0.5f, 8.0f});
    Step(5);
    EXPECT_EQ(enemy->stateFlags, 0u) << "asleep until the player comes";

    // The player steps into the activator, 8 units ahead of the enemy.
    player.object->transform_.SetPosition(Vector3D(0.0f, 0.5f, 8.0f));
    Step(2);
    EXPECT_EQ(enemy->stateFlags & LE::WAKING, LE::WAKING);
    ASSERT_NE(std::find_if(AIDirector::engagedEnemies.begin(), AIDirector::engagedEnemies.end(),
                           [&](const AIDirector::EngagedEnemy &e) { return e.enemy.uid == enemy->uid_; }),
              AIDirector::engagedEnemies.end());

    // Woken, it closes in to its ring, stops, and spins; hits arrive only while the volume is on, one per turn.
    int attacks = 0;
    bool wasAttacking = false;
    std::size_t hitsAtStart = 0;
    std::vector<std::size_t> hitsPerAttack;
    int idleFramesBetween = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        const std::size_t before = player.character->hits.size();
        Step();
        const bool attacking = (enemy->stateFlags & LE::ATTACKING) != 0;
        if (player.character->hits.size() > before) {
            EXPECT_TRUE(attacking || wasAttacking) << "a hit comes from a spin, frame " << frame;
            EXPECT_EQ(enemy->attackPhase, LE::kAnimSpinCycle);
            EXPECT_EQ(player.character->hits.back().amount, 5.0f);
        }
        if (attacking && !wasAttacking) {
            ++attacks;
            hitsAtStart = player.character->hits.size();
            EXPECT_LE(Flat(enemyObject_->transform_.GetPosition(), player.object->transform_.GetPosition()), 4.0f)
                << "it attacks from within its reach";
        }
        if (!attacking && wasAttacking) {
            hitsPerAttack.push_back(player.character->hits.size() - hitsAtStart);
        }
        if (!attacking && attacks > 0) {
            ++idleFramesBetween;
        }
        wasAttacking = attacking;
    }
    EXPECT_EQ(enemy->stateFlags & LE::ENGAGED, LE::ENGAGED);
    EXPECT_GE(attacks, 2) << "it attacks again after its cooldown";
    ASSERT_FALSE(hitsPerAttack.empty());
    for (std::size_t hits : hitsPerAttack) {
        EXPECT_GE(hits, 1u);
        EXPECT_LE(hits, 2u) << "at most one a turn, two turns an attack";
    }
    EXPECT_GE(idleFramesBetween, 60) << "a second of cooldown between attacks at least";
    const float gap = Flat(enemyObject_->transform_.GetPosition(), player.object->transform_.GetPosition());
    EXPECT_LE(gap, 4.0f);
    EXPECT_EQ(AIDirector::attackingCount, (enemy->stateFlags & LE::ATTACKING) != 0 ? 1 : 0);
}

TEST_F(LightEnemyInPlay, TwoEnemiesWithOnePlaceNeverAttackTogether) {
    testing_support::Dummy player = Player({0.0f, 0.5f, 8.0f});
    LE *first = Enemy(light::kObjectName, {-2.0f, 0.5f, 0.0f});
    LE *second = Enemy("LightEnemy2", {2.0f, 0.5f, 0.0f});
    Activator({light::kObjectName, "LightEnemy2"}, {0.0f, 0.5f, 8.0f});
    int firstAttacks = 0;
    int secondAttacks = 0;
    bool firstWas = false;
    bool secondWas = false;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Step();
        const bool a = (first->stateFlags & LE::ATTACKING) != 0;
        const bool b = (second->stateFlags & LE::ATTACKING) != 0;
        ASSERT_FALSE(a && b) << "frame " << frame;
        ASSERT_LE(AIDirector::attackingCount, 1);
        firstAttacks += a && !firstWas ? 1 : 0;
        secondAttacks += b && !secondWas ? 1 : 0;
        firstWas = a;
        secondWas = b;
    }
    EXPECT_GE(firstAttacks + secondAttacks, 2);
    EXPECT_GE(player.character->hits.size(), 1u);
}

TEST_F(LightEnemyInPlay, ADummyOnALayerTheSpinDoesNotMeetTakesNothing) {
    testing_support::Dummy player = Player({0.0f, 0.5f, 6.0f}, "Enemy");
    LE *enemy = Enemy(light::kObjectName, {0.0f, 0.5f, 0.0f});
    enemy->Activate();
    int attacks = 0;
    bool was = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Step();
        const bool attacking = (enemy->stateFlags & LE::ATTACKING) != 0;
        attacks += attacking && !was ? 1 : 0;
        was = attacking;
    }
    EXPECT_GE(attacks, 1) << "it spins at the dummy";
    EXPECT_TRUE(player.character->hits.empty());
}

TEST_F(LightEnemyInPlay, ATreeWithoutItsAttackSequenceNeverAttacks) {
    // The file's tree with the "Attack" branch of its selector cut out.
    BehaviourNode *choose = tree_->root->children.front();
    const auto attack = std::find_if(choose->children.begin(), choose->children.end(),
                                     [](BehaviourNode *node) { return node->name == "Attack"; });
    ASSERT_NE(attack, choose->children.end());
    MemoryPool::Delete(*attack);
    choose->children.erase(attack);

    testing_support::Dummy player = Player({0.0f, 0.5f, 6.0f});
    LE *enemy = Enemy(light::kObjectName, {0.0f, 0.5f, 0.0f});
    enemy->Activate();
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Step();
        ASSERT_EQ(enemy->stateFlags & LE::ATTACKING, 0u) << "frame " << frame;
    }
    EXPECT_TRUE(player.character->hits.empty());
    EXPECT_LE(Flat(enemyObject_->transform_.GetPosition(), player.object->transform_.GetPosition()), 3.5f + 0.6f)
        << "it still hovers at its ring";
}

} // namespace
