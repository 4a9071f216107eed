// The heavy enemy's prefab as tools/demo_scenes writes it into Assets/Prefabs, read back through the engine's prefab
// reader without a word: the object named and tagged as the enemy code and the collision matrix expect, its body and
// capsule, its sounds in the order of the indices its code plays, its tree, the model with the eleven clips, the
// forearm bones with their strings, the fist trail, the "AttackCollider" knock-back volume on the attack layer and
// the three particle places.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EnemyPrefabChecks.h"
#include "tests/support/SceneComponents.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::ExpectEnemyModel;

namespace heavy = demo::enemy::heavy;

// The fixture builds on the scene world and hands the prefab reader the component types it may
// create. The test then loads the heavy enemy's prefab file and walks the result from the root
// inward: identity, body, sounds, tree, tunables, model, attack volume and particle places. Each
// pointer is asserted before it is used, so a missing part stops the test there, while a wrong
// value is recorded and the walk goes on.
class HeavyEnemyContent : public testing_support::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // The reader's type list is filled from the registry here, before the test body loads
        // anything.
        Serializer::ReaderComponentTypes() = ComponentRegistry::ComponentTypeList();
    }
};

TEST_F(HeavyEnemyContent, ThePrefabReadsBackSilentlyWithEverythingTheEnemyBinds) {
    // LUMENWICK_SOURCE_DIR must be set in the environment, because getenv's result goes straight
    // into the path.
    const std::filesystem::path file = std::filesystem::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "Assets" /
                                       "Prefabs" / (std::string(heavy::kPrefab) + ".pfb");
    testing_support::CaptureOutput();
    Prefab *prefab = Prefab::LoadFromFile(file.string());
    // The captured text is taken before the null check, so the capture is closed even when the
    // load fails and the next line ends the test.
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "the reader says nothing";
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->GetName(), heavy::kPrefab);
    GameObject *root = prefab->root_;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), heavy::kObjectName);
    EXPECT_EQ(root->tag_.name, demo::enemy::kBodyLayer);
    EXPECT_NE(root->GetComponent<RigidBody>(), nullptr);
    EXPECT_NE(root->GetComponent<CapsuleCollider>(), nullptr);

    SoundPlayer *sounds = root->GetComponent<SoundPlayer>();
    ASSERT_NE(sounds, nullptr);
    std::vector<std::string> names;
    for (const SoundPlayer::SoundInstance &sound : sounds->sounds) {
        names.push_back(sound.assetName.soundName);
        // The loop has no index, so an entry's place is found by comparing addresses, which works
        // because the variable is a reference into the contiguous list. With ten sounds, entries 8
        // and 9 must loop and 0 to 7 must not.
        const bool loop = &sound >= &sounds->sounds[sounds->sounds.size() - 2];
        EXPECT_EQ(sound.type.value == SOUND_LOOP, loop) << names.back() << ": the last two loop";
    }
    // Comparing whole lists checks the count and the order as well as the names.
    EXPECT_EQ(names, std::vector<std::string>(heavy::kSounds.begin(), heavy::kSounds.end()));

    BehaviourAgent *agent = root->GetComponent<BehaviourAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->data_.treeName, heavy::kTree);
    HeavyEnemy *enemy = root->GetComponent<HeavyEnemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->chasePlayer_);
    EXPECT_GT(enemy->maxHp_, 0.0f);
    // The footstep count is a tunable in the prefab, so it must move together with the sound list:
    // with 2 footsteps the list needs 6 + 2 + 2 = 10 names.
    EXPECT_EQ(enemy->numFootstepSounds_ + 8, heavy::kSounds.size()) << "six fixed sounds, the footsteps, two loops";
    EXPECT_EQ(enemy->trailRendererNames_, std::vector<std::string>(heavy::kTrails.begin(), heavy::kTrails.end()));
    EXPECT_EQ(enemy->lightDamagedParticlePrefabName_, heavy::kHitEffect);
    EXPECT_EQ(enemy->heavyDamagedParticlePrefabName_, heavy::kHeavyHitEffect);
    EXPECT_EQ(enemy->slamParticlePrefabName_, heavy::kSlamEffect);
    EXPECT_EQ(enemy->slamSwipeParticlePrefabName_, heavy::kSlamSwipeEffect);

    // A fatal assertion inside the helper returns only from the helper; the wrapper ends this test
    // too.
    ASSERT_NO_FATAL_FAILURE(ExpectEnemyModel(root, HeavyEnemyChild::kMesh, heavy::kClips, heavy::kMesh,
                                             {HeavyEnemyChild::kLeftStringBone, HeavyEnemyChild::kRightStringBone},
                                             heavy::kTrails));
    GameObject *attack = FindChild(root, HeavyEnemyChild::kAttackCollider);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->tag_.name, demo::enemy::kAttackLayer);
    AABBCollider3D *box = attack->GetComponent<AABBCollider3D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    KnockbackVolume *volume = attack->GetComponent<KnockbackVolume>();
    ASSERT_NE(volume, nullptr);
    // Damage and force are only required to be above zero, so both can be retuned without touching
    // this test.
    EXPECT_GT(volume->damageAmount_, 0.0f);
    EXPECT_GT(volume->knockbackForce_, 0.0f);
    for (const char *place : {HeavyEnemyChild::kSlamParticlePosition, HeavyEnemyChild::kSlamSwipeParticlePosition,
                              HeavyEnemyChild::kDamagedParticlePosition}) {
        EXPECT_NE(FindChild(root, place), nullptr) << place;
    }
}

} // namespace
