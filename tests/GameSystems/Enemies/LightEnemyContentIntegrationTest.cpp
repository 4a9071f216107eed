// The light enemy's two prefabs as tools/demo_scenes writes them into Assets/Prefabs, read back through the engine's
// prefab reader without a word: the object named and tagged as the enemy code and the collision matrix expect, its
// body and capsule, its sounds in the order of the indices its code plays, its tree, the model with the thirteen
// clips, the forearm bones with their strings, the hand trails and the spin volume on its layer; the floating one
// differs only in floating down.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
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

namespace light = demo::enemy::light;

// The reader knows every component type, as the game's does.
class LightEnemyContent : public testing_support::SceneWorld {
protected:
    // The base fixture is set up first and the list assigned after it, so whatever list the base
    // may have left is replaced. This has to happen before a prefab is read, since the loads below
    // rely on it.
    void SetUp() override {
        SceneWorld::SetUp();
        Serializer::ReaderComponentTypes() = ComponentRegistry::ComponentTypeList();
    }
};

TEST_F(LightEnemyContent, BothPrefabsReadBackSilentlyWithEverythingTheEnemyBinds) {
    const struct {
        const char *prefab;
        bool floats;
    } cases[] = {{light::kPrefab, false}, {light::kFloatingPrefab, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefab);
        const std::filesystem::path file = std::filesystem::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "Assets" /
                                           "Prefabs" / (std::string(c.prefab) + ".pfb");
        testing_support::CaptureOutput();
        Prefab *prefab = Prefab::LoadFromFile(file.string());
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "the reader says nothing";
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(prefab->GetName(), c.prefab);
        GameObject *root = prefab->root_;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), kLightEnemyObjectName);
        EXPECT_EQ(root->tag_.name, demo::enemy::kBodyLayer);
        EXPECT_NE(root->GetComponent<RigidBody>(), nullptr);
        EXPECT_NE(root->GetComponent<CapsuleCollider>(), nullptr);

        SoundPlayer *sounds = root->GetComponent<SoundPlayer>();
        ASSERT_NE(sounds, nullptr);
        std::vector<std::string> names;
        for (const SoundPlayer::SoundInstance &sound : sounds->sounds) {
            names.push_back(sound.assetName.soundName);
            EXPECT_EQ(sound.type.value == SOUND_LOOP, &sound == &sounds->sounds.back()) << names.back();
        }
        EXPECT_EQ(names, std::vector<std::string>(light::kSounds.begin(), light::kSounds.end()));

        BehaviourAgent *agent = root->GetComponent<BehaviourAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->data_.treeName, light::kTree);
        LightEnemyCharacter *enemy = root->GetComponent<LightEnemyCharacter>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->floatDown_, c.floats);
        EXPECT_GT(enemy->maxHp_, 0.0f);
        EXPECT_EQ(enemy->numFootstepSounds_ + enemy->numSpinSounds_ + 6, light::kSounds.size())
            << "five fixed sounds, the footsteps, the spins and the loop";
        EXPECT_EQ(enemy->trailRendererNames_, std::vector<std::string>(light::kTrails.begin(), light::kTrails.end()));
        EXPECT_EQ(enemy->lightDmgParticlePrefabName_, light::kHitEffect);
        EXPECT_EQ(enemy->heavyDmgParticlePrefabName_, light::kHeavyHitEffect);

        ASSERT_NO_FATAL_FAILURE(ExpectEnemyModel(root, LightEnemyChild::kMesh, light::kClips, light::kMesh,
                                                 {LightEnemyChild::kLeftStringBone, LightEnemyChild::kRightStringBone},
                                                 light::kTrails));
        GameObject *spin = FindChild(root, LightEnemyChild::kSpinAttack);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->tag_.name, kLightEnemySpinAttackTag);
        AABBCollider3D *volume = spin->GetComponent<AABBCollider3D>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
    }
}

} // namespace
