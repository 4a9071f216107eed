// The AI director and its registry of engaged enemies: the attack places handed out by distance, the frozen
// permissions while every place is taken, the count of attacks under way kept equal to the flagged entries whatever
// order the reports come in, the calm and combat music through a recording audio layer, the log lines, enemies that
// vanish while listed, and the list emptied when a scene unloads.
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class AIDirectorTest : public testing_support::SoundWorld {
protected:
    void SetUp() override {
        SoundWorld::SetUp();
        DebugLog::History = {};
        BGMController::MusicPlayer = ObjectRef<SoundPlayer>();
        BGMController::CurrentTrack = MUSIC_NONE;
        BGMController::PreviousTrack = MUSIC_NONE;
    }
    void TearDown() override {
        BGMController::MusicPlayer = ObjectRef<SoundPlayer>();
        BGMController::CurrentTrack = MUSIC_NONE;
        BGMController::PreviousTrack = MUSIC_NONE;
        SoundWorld::TearDown();
    }

    // A level's director with that many places, set up.
    AIDirector *Director(int places) {
        AIDirector *director = Object("Director")->AddComponent<AIDirector>();
        director->defaultMaxEngagements_ = places;
        director->OnInit();
        return director;
    }
    // A plain enemy on an object of its own.
    EnemyCharacter *Enemy(const std::string &name) { return Object(name)->AddComponent<EnemyCharacter>(); }
    // Enemies listed in order, each at its squared distance.
    std::vector<EnemyCharacter *> Engaged(const std::vector<float> &distances) {
        std::vector<EnemyCharacter *> enemies;
        for (float distance : distances) {
            enemies.push_back(Enemy("Enemy" + std::to_string(enemies.size() + 1)));
            AIDirector::AddEngagedEnemy(enemies.back());
            AIDirector::engagedEnemies.back().distanceSq = distance;
        }
        return enemies;
    }
    static std::vector<bool> Permissions(const std::vector<EnemyCharacter *> &enemies) {
        std::vector<bool> permitted;
        for (const EnemyCharacter *enemy : enemies) {
            permitted.push_back(enemy->attackPermitted_);
        }
        return permitted;
    }
    static int FlaggedEntries() {
        int flagged = 0;
        for (const AIDirector::EngagedEnemy &entry : AIDirector::engagedEnemies) {
            flagged += entry.attacking ? 1 : 0;
        }
        return flagged;
    }

    // The level's music player (calm, combat, puppet down, an unused slot, the three boss tracks) with its controller,
    // on the calm track; half a second on, every track plays on a channel of the recording layer.
    void StartMusic() {
        music_ = Player({{"Music\\L_Calm", SOUND_MUSIC},
                         {"Music\\L_Combat", SOUND_MUSIC},
                         {"Music\\L_PuppetDown", SOUND_MUSIC},
                         {"", SOUND_ONE_SHOT},
                         {"Music\\L_BossFight", SOUND_MUSIC},
                         {"Music\\L_BossTierTwo", SOUND_MUSIC},
                         {"Music\\L_BossTierThree", SOUND_MUSIC}});
        BGMController *controller = music_->owner_.Get()->AddComponent<BGMController>();
        controller->OnInit();
        for (int i = 0; i < 31; ++i) {
            controller->OnUpdate();
            Frame(music_);
        }
        ASSERT_EQ(BGMController::CurrentTrack, MUSIC_CALM);
        ASSERT_TRUE(music_->sounds[MUSIC_CALM].channel && music_->sounds[MUSIC_COMBAT].channel);
    }
    // The volume the recording layer holds for the track's channel, after that many frames of the music player.
    float VolumeAfter(int track, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame(music_);
        }
        return Audio().Find(music_->sounds[static_cast<std::size_t>(track)].channel)->volume;
    }
    static const Strings &DebugLines() { return DebugLog::History[DebugLog::SYSTEM_DEBUG]; }

    SoundPlayer *music_ = nullptr;
};

TEST_F(AIDirectorTest, ThePlacesGoToTheNearestEngagedEnemies) {
    struct Row {
        const char *what;
        int places;
        std::vector<float> distances;
        std::vector<bool> attacking; // reported attacks, by entry
        std::vector<bool> before;    // permissions before the update
        std::vector<bool> after;
    };
    const Row rows[] = {
        {"one place, distances 9, 4, 16: the second", 1, {9, 4, 16}, {}, {true, false, true}, {false, true, false}},
        {"two places, 5, 5, 3: the third and the second; the first loses its place to the closer newcomer",
         2,
         {5, 5, 3},
         {},
         {true, true, true},
         {false, true, true}},
        {"one place taken by an attack: every permission stays",
         1,
         {5, 5, 3},
         {true, false, false},
         {true, false, true},
         {true, false, true}},
        {"two places, one taken: the nearest gets the other, the attacker loses its own",
         2,
         {5, 5, 3},
         {true, false, false},
         {true, true, false},
         {false, false, true}},
        {"an enemy at distance 0 (just listed, or one without a target) comes first",
         1,
         {9, 0, 4},
         {},
         {false, false, false},
         {false, true, false}},
        {"more places than enemies: all of them", 4, {1, 2}, {}, {false, false}, {true, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Director(row.places);
        const std::vector<EnemyCharacter *> enemies = Engaged(row.distances);
        for (std::size_t i = 0; i < row.attacking.size(); ++i) {
            AIDirector::SetAttacking(enemies[i], row.attacking[i]);
        }
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            enemies[i]->attackPermitted_ = row.before[i];
        }
        objects_.front()->GetComponent<AIDirector>()->OnUpdate();
        EXPECT_EQ(Permissions(enemies), row.after);
        for (GameObject *&object : objects_) {
            GameObject::Destroy(object);
        }
        objects_.clear();
    }
}

TEST_F(AIDirectorTest, TheAttackCountIsTheNumberOfFlaggedEntriesWhateverTheOrderOfTheReports) {
    AIDirector *director = Director(1);
    const std::vector<EnemyCharacter *> e = Engaged({4, 9});

    // One attack, begun and ended.
    AIDirector::SetAttacking(e[0], true);
    EXPECT_EQ(AIDirector::attackingCount, 1);
    AIDirector::SetAttacking(e[0], false);
    EXPECT_EQ(AIDirector::attackingCount, 0);
    EXPECT_FALSE(AIDirector::engagedEnemies[0].attacking);
    AIDirector::RemoveEngagedEnemy(e[0]);
    EXPECT_EQ(AIDirector::attackingCount, 0) << "the removal of an enemy not attacking";

    struct Step {
        const char *what;
        int enemy; // index into e; -1: a fresh enemy that was never listed
        enum { Start, End, Remove, Add } action;
    };
    // Sequences that drift a plain counter: an attack leaf driven twice reports one attack twice; an attack ended
    // after its enemy left the list ends it twice.
    const Step steps[] = {
        {"a re-driven attack leaf reports the start again", 1, Step::Start},
        {"", 1, Step::Start},
        {"its end", 1, Step::End},
        {"a start, then the enemy leaves in the middle of it", 1, Step::Start},
        {"", 1, Step::Remove},
        {"and the attack's end comes after", 1, Step::End},
        {"an enemy never listed reports an attack", -1, Step::Start},
        {"", -1, Step::End},
        {"re-listed, it attacks once more", 1, Step::Add},
        {"", 1, Step::Start},
    };
    EnemyCharacter *stranger = Enemy("Stranger");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        EnemyCharacter *enemy = step.enemy < 0 ? stranger : e[static_cast<std::size_t>(step.enemy)];
        switch (step.action) {
        case Step::Start:
            AIDirector::SetAttacking(enemy, true);
            break;
        case Step::End:
            AIDirector::SetAttacking(enemy, false);
            break;
        case Step::Remove:
            AIDirector::RemoveEngagedEnemy(enemy);
            break;
        case Step::Add:
            AIDirector::AddEngagedEnemy(enemy);
            break;
        }
        EXPECT_EQ(AIDirector::attackingCount, FlaggedEntries());
        EXPECT_GE(AIDirector::attackingCount, 0);
    }
    EXPECT_EQ(AIDirector::attackingCount, 1);

    // With the one place taken the permissions freeze, and the next frame after the attack ends hands them out again.
    e[1]->attackPermitted_ = false;
    director->OnUpdate();
    EXPECT_FALSE(e[1]->attackPermitted_);
    AIDirector::SetAttacking(e[1], false);
    director->OnUpdate();
    EXPECT_TRUE(e[1]->attackPermitted_) << "a counter that had drifted would keep the level frozen";
}

TEST_F(AIDirectorTest, TheFirstEnemyStartsTheCombatTrackFromCalmAndTheLastBringsCalmBack) {
    StartMusic();
    Director(1);
    const float calmBefore = VolumeAfter(MUSIC_CALM, 0);
    EnemyCharacter *first = Enemy("First");
    AIDirector::AddEngagedEnemy(first);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    const float combatEarly = VolumeAfter(MUSIC_COMBAT, 10);
    EXPECT_GT(combatEarly, 0.0f) << "the combat channel fades in";
    EXPECT_GT(VolumeAfter(MUSIC_COMBAT, 10), combatEarly);
    EXPECT_LT(VolumeAfter(MUSIC_CALM, 0), calmBefore) << "and the calm one out";

    // A second enemy changes nothing; the first to leave does not end the fight.
    EnemyCharacter *second = Enemy("Second");
    AIDirector::AddEngagedEnemy(second);
    AIDirector::RemoveEngagedEnemy(first);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    AIDirector::RemoveEngagedEnemy(second);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_CALM);
    const float calmEarly = VolumeAfter(MUSIC_CALM, 10);
    EXPECT_GT(VolumeAfter(MUSIC_CALM, 10), calmEarly) << "the calm channel fades back in";

    // While the puppet is down the first registration leaves its track; the last removal ends it.
    BGMController::SetTrack(MUSIC_PUPPET_DOWN);
    AIDirector::AddEngagedEnemy(first);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_PUPPET_DOWN);
    AIDirector::RemoveEngagedEnemy(first);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_CALM);

    // Removing an enemy that is not listed still brings calm back from another track when the list is empty.
    BGMController::SetTrack(MUSIC_BOSS_FIGHT);
    AIDirector::RemoveEngagedEnemy(second);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_CALM);
}

TEST_F(AIDirectorTest, EveryRegistrationAndRemovalLogsTheNewCountAndDoubleRegistrationIsIgnored) {
    Director(2);
    EnemyCharacter *a = Enemy("A");
    EnemyCharacter *b = Enemy("B");
    AIDirector::AddEngagedEnemy(a);
    ASSERT_EQ(AIDirector::engagedEnemies.size(), 1u);
    EXPECT_EQ(AIDirector::engagedEnemies[0].enemy.uid, a->uid_);
    EXPECT_EQ(AIDirector::engagedEnemies[0].enemy.ownerId, a->owner_.Get()->uid_);
    EXPECT_FALSE(AIDirector::engagedEnemies[0].attacking);
    EXPECT_EQ(AIDirector::engagedEnemies[0].distanceSq, 0.0f);
    AIDirector::AddEngagedEnemy(a);
    AIDirector::AddEngagedEnemy(b);
    AIDirector::AddEngagedEnemy(nullptr);
    AIDirector::RemoveEngagedEnemy(a);
    AIDirector::RemoveEngagedEnemy(a);
    AIDirector::RemoveEngagedEnemy(b);
    EXPECT_EQ(DebugLines(),
              (Strings{"[SYSTEM_DEBUG] Added enemy, new count: 1", "[SYSTEM_DEBUG] Added enemy, new count: 2",
                       "[SYSTEM_DEBUG] Removed enemy, new count: 1", "[SYSTEM_DEBUG] Removed enemy, new count: 1",
                       "[SYSTEM_DEBUG] Removed enemy, new count: 0"}));
    EXPECT_TRUE(AIDirector::engagedEnemies.empty());
}

TEST_F(AIDirectorTest, BeforeAnyDirectorEveryRegistryCallIsIgnored) {
    StartMusic();
    EnemyCharacter *enemy = Enemy("Early");
    AIDirector::AddEngagedEnemy(enemy);
    AIDirector::SetAttacking(enemy, true);
    AIDirector::RemoveEngagedEnemy(enemy);
    EXPECT_TRUE(AIDirector::engagedEnemies.empty());
    EXPECT_EQ(AIDirector::attackingCount, 0);
    EXPECT_TRUE(DebugLines().empty());
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_CALM);
    EXPECT_EQ(AIDirector::maxAttacking, 2);

    // A director's set-up makes the registry active for good, with its places, an empty list and no attacks.
    AIDirector::engagedEnemies.push_back({EnemyCharacter::RefTo(*enemy), true, 3.0f});
    AIDirector::attackingCount = 1;
    Director(3);
    EXPECT_TRUE(AIDirector::isActive);
    EXPECT_EQ(AIDirector::maxAttacking, 3);
    EXPECT_TRUE(AIDirector::engagedEnemies.empty());
    EXPECT_EQ(AIDirector::attackingCount, 0);
}

TEST_F(AIDirectorTest, AnEnemyDestroyedWhileListedIsDroppedByTheNextWalkWithoutBeingTouched) {
    AIDirector *director = Director(2);
    const std::vector<EnemyCharacter *> e = Engaged({1, 2, 3});
    AIDirector::SetAttacking(e[0], true);
    AIDirector::SetAttacking(e[2], true);
    // Both listed attackers go, with their objects.
    GameObject::Destroy(objects_[1]);
    GameObject::Destroy(objects_[3]);
    director->OnUpdate();
    ASSERT_EQ(AIDirector::engagedEnemies.size(), 1u);
    EXPECT_EQ(AIDirector::engagedEnemies[0].enemy.uid, e[1]->uid_);
    EXPECT_EQ(AIDirector::attackingCount, 0) << "their attacks went with them";
    EXPECT_TRUE(e[1]->attackPermitted_);

    // Each registry call drops what has vanished since.
    GameObject::Destroy(objects_[2]);
    EnemyCharacter *late = Enemy("Late");
    AIDirector::AddEngagedEnemy(late);
    ASSERT_EQ(AIDirector::engagedEnemies.size(), 1u);
    EXPECT_EQ(AIDirector::engagedEnemies[0].enemy.uid, late->uid_);
    EXPECT_EQ(DebugLines().back(), "[SYSTEM_DEBUG] Added enemy, new count: 1");
}

TEST_F(AIDirectorTest, AnUnloadedSceneTakesItsEnemiesOffTheListAndLeavesTheMusicAndPlaces) {
    StartMusic(); // outside the scene: the level's music player would reset the track itself when it unloads
    EngineHooks::Install();
    Scene *scene = MemoryPool::New<Scene>("Level");
    SceneManager::CurrentScene = scene;
    GameObject *directorObject = Make("Director");
    SceneManager::AddToScene(directorObject);
    AIDirector *director = directorObject->AddComponent<AIDirector>();
    director->defaultMaxEngagements_ = 3;
    director->OnInit();
    GameObject *enemyObject = Make("Enemy");
    SceneManager::AddToScene(enemyObject);
    EnemyCharacter *enemy = enemyObject->AddComponent<EnemyCharacter>();
    AIDirector::AddEngagedEnemy(enemy);
    AIDirector::SetAttacking(enemy, true);
    AIDirector::maxAttacking = 4;
    ASSERT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    const std::size_t logged = DebugLines().size();

    SceneManager::UnloadScene();
    EXPECT_TRUE(AIDirector::engagedEnemies.empty());
    EXPECT_EQ(AIDirector::attackingCount, 0);
    EXPECT_TRUE(AIDirector::isActive);
    EXPECT_EQ(AIDirector::maxAttacking, 4);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT) << "no calm track for a level that is gone";
    EXPECT_EQ(DebugLines().size(), logged) << "no removal is logged";
}

TEST_F(AIDirectorTest, ACopyOfTheDirectorKeepsItsPlaces) {
    AIDirector *director = Object("Director")->AddComponent<AIDirector>();
    director->defaultMaxEngagements_ = 5;
    Component *clone = director->Clone();
    auto *copy = dynamic_cast<AIDirector *>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->defaultMaxEngagements_, 5);
    EXPECT_EQ(AIDirector().defaultMaxEngagements_, 1);
    MemoryPool::Delete(clone);
}

} // namespace
