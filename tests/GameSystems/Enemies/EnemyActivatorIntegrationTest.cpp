// Enemy activators in a level with the player and the puppet, reached only through the trigger contacts the real
// collision passes deliver on the game's own update: who wakes a group and who does not, the sleep volume of the
// activator's tree, the attack places of the last activator to fire, the group cleared once its enemies are out of
// play, the respawn list, and names that match nothing.
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kFrame60 = 1.0f / 60.0f;

// An enemy that counts how often it is woken and put to sleep, and joins and leaves the AI director's registry as
// the light and heavy kinds do.
class CountingEnemy : public EnemyCharacter {
    COMPONENT_TYPE(CountingEnemy);

public:
    int activations = 0;
    int deactivations = 0;

    CountingEnemy() = default;
    CountingEnemy(const CountingEnemy &source) = default;

    void Activate() override {
        ++activations;
        AIDirector::AddEngagedEnemy(this);
    }
    void Deactivate() override {
        ++deactivations;
        AIDirector::RemoveEngagedEnemy(this);
    }
};

class EnemyActivators : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        DebugLog::History = {};
        Start();
        SetMatrix({{"Trigger", {EnemyWakeTag::kPlayer, EnemyWakeTag::kPuppet, EnemyWakeTag::kPulledPlayer, "Prop"}}});
        puppetBody_->SetGravity(false);
        puppetObject_->SetTag(EnemyWakeTag::kPuppet);
        player_->SetTag(EnemyWakeTag::kPlayer);
        puppetObject_->AddComponent<CapsuleCollider>()->OnInit();
        // The player walks on his own, away from the puppet's seat, so that each enters the volumes alone.
        character_->EnablePhysics();
        player_->transform_.DetachFromParent();
        playerBody_->SetGravity(false);
        player_->GetComponent<CapsuleCollider>()->OnInit();
        Away(player_);
        Away(puppetObject_);
        const Vector3D still(0.0f, 0.0f, 0.0f);
        prop_ = MakeCollider<AABBCollider3D>("Crate", "Prop", {0.0f, 60.0f, 0.0f}, &still);
        SceneManager::AddToScene(prop_->owner_.Get());

        GameObject *director = Make("AI Director");
        SceneManager::AddToScene(director);
        director->AddComponent<AIDirector>()->OnInit();
        for (const char *name : {"Grunt1", "Grunt2"}) {
            GameObject *object = Make(name, {40.0f, 0.0f, 40.0f});
            SceneManager::AddToScene(object);
            grunts_.push_back(object->AddComponent<CountingEnemy>());
        }
    }

    // A trigger box two units wide on the trigger layer at the position.
    GameObject *Volume(const std::string &name, const Vector3D &at, GameObject *parent = nullptr) {
        AABBCollider3D *box = MakeCollider<AABBCollider3D>(name, "Trigger", at);
        box->isTrigger = true;
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        GameObject *object = box->owner_.Get();
        if (parent != nullptr) {
            parent->transform_.AddChild(&object->transform_);
            object->transform_.SetPosition(at);
        } else {
            SceneManager::AddToScene(object);
        }
        box->UpdateWorldShape();
        return object;
    }
    // An activator at the origin for the named enemies, with a sleep volume "EastDeactivator" of its tree at x = 10.
    EnemyActivator *Activator(const std::vector<std::string> &names, int places, const Vector3D &at = {}) {
        GameObject *object = Volume("EnemyActivator", at);
        Volume("EastDeactivator", at + Vector3D(10.0f, 0.0f, 0.0f), object);
        EnemyActivator *activator = object->AddComponent<EnemyActivator>();
        activator->enemiesToActivate_ = names;
        activator->maxEngagements_ = places;
        activator->OnInit();
        return activator;
    }
    static void Place(GameObject *object, const Vector3D &at) {
        object->transform_.SetPosition(at);
        if (RigidBody *body = object->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
    }
    static void Away(GameObject *object) { Place(object, {0.0f, -40.0f, 0.0f}); }
    // A few passes with the object inside the volume at the position, then it leaves.
    void Visit(GameObject *object, const Vector3D &at) {
        Place(object, at);
        Frame(kFrame60);
        Frame(kFrame60);
        Away(object);
        Frame(kFrame60);
    }
    std::vector<int> Activations() const { return {grunts_[0]->activations, grunts_[1]->activations}; }
    std::vector<int> Deactivations() const { return {grunts_[0]->deactivations, grunts_[1]->deactivations}; }

    AABBCollider3D *prop_ = nullptr;
    std::vector<CountingEnemy *> grunts_;
};

TEST_F(EnemyActivators, WhoEntersTheVolumeWakesTheGroupOrDoesNot) {
    struct Row {
        const char *what;
        std::function<GameObject *()> visitor; // brought into the volume, prepared
        bool wakes;
    };
    const Row rows[] = {
        {"the puppet the player rides",
         [this] {
             puppet_->isDeployed_ = false;
             return puppetObject_;
         },
         true},
        {"the puppet out on its own",
         [this] {
             puppet_->isDeployed_ = true;
             return puppetObject_;
         },
         false},
        {"the player on foot",
         [this] {
             player_->SetTag(EnemyWakeTag::kPlayer);
             return player_;
         },
         true},
        {"the player pulled along the strings",
         [this] {
             player_->SetTag(EnemyWakeTag::kPulledPlayer);
             return player_;
         },
         true},
        {"a crate", [this] { return prop_->owner_.Get(); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EnemyActivator *activator = Activator({"Grunt1", "Grunt2"}, 3);
        AIDirector::maxAttacking = 1;
        for (CountingEnemy *grunt : grunts_) {
            grunt->activations = 0;
        }
        GameObject *visitor = row.visitor();
        const std::string tag = visitor->tag_.name;
        Visit(visitor, {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(visitor->tag_.name, tag) << "it kept its tag while it was inside";
        EXPECT_EQ(activator->activated_, row.wakes);
        EXPECT_EQ(Activations(), row.wakes ? (std::vector<int>{1, 1}) : (std::vector<int>{0, 0}))
            << "once each, in one contact of several passes";
        EXPECT_EQ(AIDirector::maxAttacking, row.wakes ? 3 : 1);
        GameObject::Destroy(activator->owner_.Get(), true);
        puppet_->isDeployed_ = false;
        player_->SetTag(EnemyWakeTag::kPlayer);
    }
}

TEST_F(EnemyActivators, TheSleepVolumePutsTheAwakeGroupToSleepWhoeverEntersAndASecondContactIsANoOp) {
    EnemyActivator *activator = Activator({"Grunt1", "Grunt2"}, 2);
    // Asleep, the sleep volume does nothing.
    Visit(player_, {10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(activator->activated_);
    EXPECT_EQ(Deactivations(), (std::vector<int>{0, 0}));

    Visit(player_, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(activator->activated_);
    EXPECT_EQ(AIDirector::maxAttacking, 2);
    EXPECT_EQ(AIDirector::engagedEnemies.size(), 2u);
    EXPECT_TRUE(grunts_[0]->attackPermitted_ && grunts_[1]->attackPermitted_)
        << "the level's director gave both places in the frames since";
    // Awake, another contact neither wakes the group again nor resets the places.
    AIDirector::maxAttacking = 4;
    Visit(puppetObject_, {0.0f, 0.0f, 0.0f});
    Visit(player_, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Activations(), (std::vector<int>{1, 1}));
    EXPECT_EQ(AIDirector::maxAttacking, 4);

    // A crate in the sleep volume puts the whole group to sleep; the group wakes again, dead or alive.
    Visit(prop_->owner_.Get(), {10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(activator->activated_);
    EXPECT_EQ(Deactivations(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(AIDirector::engagedEnemies.empty());
    Visit(player_, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(activator->activated_);
    EXPECT_EQ(Activations(), (std::vector<int>{2, 2}));
}

TEST_F(EnemyActivators, TheLastActivatorToFireSetsTheAttackPlaces) {
    EnemyActivator *west = Activator({"Grunt1"}, 2, {-20.0f, 0.0f, 0.0f});
    EnemyActivator *east = Activator({"Grunt2"}, 5, {20.0f, 0.0f, 0.0f});
    Visit(player_, {-20.0f, 0.0f, 0.0f});
    EXPECT_EQ(AIDirector::maxAttacking, 2);
    Visit(player_, {20.0f, 0.0f, 0.0f});
    EXPECT_EQ(AIDirector::maxAttacking, 5);
    Visit(player_, {-20.0f, 0.0f, 0.0f});
    EXPECT_EQ(AIDirector::maxAttacking, 5) << "the west group was awake already";
    EXPECT_TRUE(west->activated_ && east->activated_);

    // Without an active director the places are left alone.
    AIDirector::ResetGlobals();
    EnemyActivator *north = Activator({"Grunt1"}, 7, {0.0f, 0.0f, 20.0f});
    Visit(player_, {0.0f, 0.0f, 20.0f});
    EXPECT_TRUE(north->activated_);
    EXPECT_EQ(AIDirector::maxAttacking, 2);
}

TEST_F(EnemyActivators, TheGroupIsClearedOnTheUpdateAfterItsLastEnemyGoesOutOfPlay) {
    EnemyActivator *activator = Activator({"Grunt1", "Grunt2"}, 1);
    Frame(kFrame60);
    EXPECT_FALSE(activator->isCleared_) << "a sleeping group is not cleared";
    Visit(player_, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(activator->activated_);
    EXPECT_FALSE(activator->AreAllEnemiesInactive());

    grunts_[0]->currHp_ = 5.0f;
    grunts_[0]->TakeDamage(5.0f, nullptr);
    ASSERT_FALSE(grunts_[0]->owner_.Get()->isActive);
    Frame(kFrame60);
    EXPECT_FALSE(activator->isCleared_);
    // The second goes with its object: a reference that no longer resolves counts as out of play.
    GameObject *second = grunts_[1]->owner_.Get();
    GameObject::Destroy(second);
    EXPECT_FALSE(activator->isCleared_);
    Frame(kFrame60);
    EXPECT_TRUE(activator->isCleared_);
    EXPECT_TRUE(activator->AreAllEnemiesInactive());

    // Woken again, the vanished enemy is passed over and the living one woken.
    activator->activated_ = false;
    Visit(player_, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(grunts_[0]->activations, 2);
}

TEST_F(EnemyActivators, TheGroupIsResolvedOnceAndTheActivatorListedOnceForTheRespawn) {
    EnemyActivator *activator = Activator({"Grunt2", "Nobody", "Grunt1"}, 1);
    ASSERT_EQ(activator->enemies_.size(), 2u);
    EXPECT_EQ(activator->enemies_[0].uid, grunts_[1]->uid_) << "in the order of the names";
    EXPECT_EQ(activator->enemies_[0].ownerId, grunts_[1]->owner_.Get()->uid_);
    EXPECT_EQ(activator->enemies_[1].uid, grunts_[0]->uid_);
    activator->OnInit();
    EXPECT_EQ(activator->enemies_.size(), 2u);
    ASSERT_EQ(Respawner::ActivatorsToReset.size(), 1u);
    EXPECT_EQ(Respawner::ActivatorsToReset[0].uid, activator->uid_);
    EXPECT_EQ(Respawner::ActivatorsToReset[0].ownerId, activator->owner_.Get()->uid_);
}

TEST_F(EnemyActivators, AGroupWhoseNamesMatchNothingWakesNothingAndSaysNothing) {
    EnemyActivator *activator = Activator({"Nobody", "Nor this one"}, 3);
    EXPECT_TRUE(activator->enemies_.empty());
    activator->OnInit();
    EXPECT_EQ(Respawner::ActivatorsToReset.size(), 1u) << "set up again, it is still listed once";
    const std::vector<std::string> debugBefore = DebugLog::History[DebugLog::SYSTEM_DEBUG];
    Place(player_, {0.0f, 0.0f, 0.0f});
    Frame(kFrame60);
    EXPECT_EQ(Printed(), "");
    Frame(kFrame60);
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG], debugBefore);
    EXPECT_TRUE(activator->activated_) << "it fires, with nobody to wake";
    EXPECT_EQ(Activations(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(activator->AreAllEnemiesInactive());
}

} // namespace
