// The heavy enemy from the content the build staged: its rig in its mesh slot with its skeleton, its eleven clips
// read from their files, the "HeavyEnemy" prefab with its four effects and the "HeavyEnemy" tree, in a level with a
// floor, an AI director, an activator and training dummies named and tagged "Player", run by the game's own update on
// the manual clock at 60 passes a second with the content's collision matrix. Nothing is tuned here: the prefab's
// values, the clips' lengths and the volume's damage are the content's. The disguised enemy wakes, turns, closes in,
// winds up and slams: the dummy inside its "AttackCollider" takes the volume's damage once and is thrown away from
// the enemy, a second dummy within reach but outside the volume takes nothing; the pause menu's stop and resume
// during the wind-up play each listed loop once again.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LightEnemyWorld.h"
#include "tests/support/StagedContent.h"
#include "tests/support/StagedContentReaders.h"
#include "tests/support/TrainingDummy.h"
#include "tests/support/TreeAssets.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace heavy = demo::enemy::heavy;
using HE = HeavyEnemy;

constexpr float kStep = 1.0f / 60.0f;

fs::path StagedAssets() {
    return fs::path(std::getenv("LUMENWICK_STAGE")) / "Assets";
}

// The level is the light enemy's world (the scene, the headless window, the recording audio layer and the frame of
// the game's update) with the heavy enemy's staged content loaded into it.
class HeavyEnemyFromContent : public testing_support::LightEnemyWorld {
protected:
    void SetUp() override {
        LightEnemyWorld::SetUp();
        BehaviourTree::BuildPrototypeTable();
        ASSERT_TRUE(testing_support::LoadStagedMesh(heavy::kMesh)) << "the heavy rig in its slot";

        std::string printed;
        testing_support::CaptureOutput();
        for (const char *name : heavy::kClips) {
            std::ifstream in(StagedAssets() / "Animations" / (std::string(name) + ".ani"), std::ios::binary);
            Animation *clip = Animation::Load(in);
            ASSERT_NE(clip, nullptr) << name;
            AssetManager::AnimationMap[clip->uid_] = clip;
            clips_.push_back(clip);
        }
        std::ifstream treeFile(StagedAssets() / "BehaviourTrees" / (std::string(heavy::kTree) + ".bht"),
                               std::ios::binary);
        ASSERT_NE(Serializer::ReadBehaviourTree(treeFile), nullptr);
        for (const char *name :
             {heavy::kPrefab, heavy::kHitEffect, heavy::kHeavyHitEffect, heavy::kSlamEffect, heavy::kSlamSwipeEffect}) {
            Prefab *prefab = Prefab::LoadFromFile((StagedAssets() / "Prefabs" / (std::string(name) + ".pfb")).string());
            ASSERT_NE(prefab, nullptr) << name;
            prefabs_.push_back(prefab);
        }
        printed += testing_support::TakeCapturedOutput();
        std::map<std::string, std::vector<std::string>> matrix =
            testing_support::ReadCollisionMatrix(StagedAssets(), printed);
        ASSERT_EQ(printed, "") << "the staged content reads without a word";
        SetMatrix({matrix.begin(), matrix.end()});

        // Both forms of each of the enemy's sounds, made through the recording layer as the level's loading does.
        soundNames_.assign(heavy::kSounds.begin(), heavy::kSounds.end());
        for (const std::string &name : soundNames_) {
            const bool loop = name.find("\\L_") != std::string::npos;
            const std::string path = "Root\\Sounds\\" + name + ".ogg";
            SoundSystem::CreateSound(path, loop ? SoundSystem::kMode2DLoop : SoundSystem::kMode2D, false);
            SoundSystem::CreateSound(path, loop ? SoundSystem::kMode3DLoop : SoundSystem::kMode3D, true);
        }

        // A floor the enemy's body stands on, the camera it shakes and the director it reports its attacks to.
        AABBCollider3D *floor = MakeCollider<AABBCollider3D>("Floor", "Floor", {0.0f, -0.5f, 0.0f});
        floor->negOffsets = Vector3D(-40.0f, -0.5f, -40.0f);
        floor->posOffsets = Vector3D(40.0f, 0.5f, 40.0f);
        floor->UpdateWorldShape();
        SceneManager::AddToScene(floor->owner_.Get());
        GameObject *camera = Make("Camera", {0.0f, 8.0f, -10.0f});
        SceneManager::AddToScene(camera);
        camera->AddComponent<ShakeObject>();
        AddDirector();
    }
    void TearDown() override {
        testing_support::FreeBehaviourTrees();
        for (Prefab *prefab : prefabs_) {
            MemoryPool::Delete(prefab);
        }
        for (Animation *clip : clips_) {
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        testing_support::ForgetMeshes();
        LightEnemyWorld::TearDown();
    }

    // The enemy from its prefab, standing on the floor at the ground point, set up as the scene's set-up runs an
    // instance; the player must be there first.
    HeavyEnemy *Enemy(const Vector3D &ground) {
        testing_support::CaptureOutput();
        enemyObject_ = AssetManager::FindPrefab(heavy::kPrefab)->Instantiate(0);
        SceneManager::AddToScene(enemyObject_);
        // The object is the capsule's centre, half its height and its radius above its foot (the local radius is a
        // diameter).
        const CapsuleCollider *capsule = enemyObject_->GetComponent<CapsuleCollider>();
        const float centre = capsule != nullptr ? 0.5f * (capsule->localHeight + capsule->localRadius) : 0.0f;
        enemyObject_->transform_.SetPosition(ground + Vector3D(0.0f, centre, 0.0f));
        enemyObject_->BroadcastOnInstantiate();
        enemyObject_->BroadcastOnInit();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "the instance sets up without a word";
        sounds_ = enemyObject_->GetComponent<SoundPlayer>();
        attackCollider_ = FindChild(enemyObject_, HeavyEnemyChild::kAttackCollider);
        animator_ = RequireChild<Animator>(enemyObject_, HeavyEnemyChild::kMesh);
        return enemyObject_->GetComponent<HeavyEnemy>();
    }
    testing_support::Dummy Dummy(const std::string &name, const Vector3D &at) {
        testing_support::Dummy dummy = testing_support::AddTrainingDummy(name, at, 1000.0f, EnemyWakeTag::kPlayer);
        dummy.object->SetTag(EnemyWakeTag::kPlayer);
        return dummy;
    }
    // The content's activator layer, a box two units wide round the point, waking the named enemies once.
    void Activator(const std::vector<std::string> &names, const Vector3D &at) {
        GameObject *volume = AddBox("EnemyActivator", demo::enemy::kActivatorLayer, at, true);
        SceneManager::AddToScene(volume);
        EnemyActivator *activator = volume->AddComponent<EnemyActivator>();
        activator->enemiesToActivate_ = names;
        activator->maxEngagements_ = 1;
        activator->OnInit();
    }
    // Frames until the condition holds or the seconds run out; whether it holds.
    template <class Condition> bool Until(float seconds, Condition condition) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !condition(); ++frame) {
            Frame(kStep);
        }
        return condition();
    }

    std::vector<Animation *> clips_;
    std::vector<Prefab *> prefabs_;
    GameObject *attackCollider_ = nullptr;
};

TEST_F(HeavyEnemyFromContent, ThePlayerWakesItAndItTurnsClosesInWindsUpAndSlamsThrowingOnlyWhoStandsInTheVolume) {
    // The player waits far off; the activator is ahead of the enemy and to its right, where it must turn to face.
    const Vector3D wakeAt(5.0f, 1.0f, 7.0f);
    testing_support::Dummy player = Dummy(kPlayerObjectName, {0.0f, 1.0f, -30.0f});
    HE *enemy = Enemy({0.0f, 0.0f, 0.0f});
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(attackCollider_, nullptr);
    ASSERT_NE(animator_, nullptr);
    KnockbackVolume *volume = attackCollider_->GetComponent<KnockbackVolume>();
    ASSERT_NE(volume, nullptr);
    Activator({heavy::kObjectName}, wakeAt);
    // The animator plays the content's clips on the heavy rig.
    ASSERT_EQ(animator_->clips_.size(), heavy::kClips.size());
    for (const auto &[name, clip] : animator_->clips_) {
        EXPECT_EQ(clip->meshID, heavy::kMesh) << name;
    }
    Step(5);
    EXPECT_EQ(enemy->stateFlags, 0u) << "disguised until the player comes";
    const float groundY = enemyObject_->transform_.GetPosition().y;
    const Vector3D startForward = enemyObject_->transform_.GetForward();

    // The player steps into the activator.
    player.object->transform_.SetPosition(wakeAt);
    Step(2);
    EXPECT_EQ(enemy->stateFlags & HE::WAKING, HE::WAKING);

    // Woken, it turns to the player, closes in to its ring and winds up.
    ASSERT_TRUE(Until(15.0f, [&] { return (enemy->stateFlags & HE::ATTACKING) != 0; })) << "it attacks";
    const Vector3D own = enemyObject_->transform_.GetPosition();
    const Vector3D target = player.object->transform_.GetPosition();
    const Vector3D forward = enemyObject_->transform_.GetForward();
    EXPECT_GT(Flat(own, Vector3D(0.0f, 0.0f, 0.0f)), 1.0f) << "it walked toward the player";
    EXPECT_LE(Flat(own, target), enemy->hoverDist_ + enemy->hoverDistLeeway_ + 0.05f) << "from its ring";
    EXPECT_NEAR(own.y, groundY, 0.05f) << "standing on the floor";
    const float toTarget = Flat(own, target);
    const float facing = (forward.x * (target.x - own.x) + forward.z * (target.z - own.z)) / toTarget;
    EXPECT_GT(facing, 0.95f) << "it turned to face the player";
    EXPECT_LT(startForward.x * forward.x + startForward.z * forward.z, facing) << "from where it first looked";
    EXPECT_TRUE(player.character->hits.empty()) << "nothing before the slam";

    // A bystander within reach at its side, outside the volume.
    const Vector3D side(forward.z, 0.0f, -forward.x);
    testing_support::Dummy bystander = Dummy("Bystander", Vector3D(own.x, 1.0f, own.z) + side * 3.0f);

    // The pause menu stops and resumes the listed loops during the wind-up: each plays once again.
    ASSERT_TRUE(Until(5.0f, [&] { return enemy->attackPhase == HE::kAnimWindUpCycle; }));
    Animation *playing = animator_->layers_[Animator::kBaseLayer].animation.Get();
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->GetName(), HeavyEnemyClip::kWindUpCycle);
    const VulkanMesh &rig = MeshSlots[heavy::kMesh];
    ASSERT_FALSE(rig.bones.empty());
    EXPECT_EQ(animator_->ComputePose().size(), rig.bones.size()) << "the wind-up poses the rig's skeleton";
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
    const unsigned n = static_cast<unsigned>(heavy::kSounds.size());
    EXPECT_EQ(resumed, (std::vector<unsigned>{n - HE::kAwakeLoopFromEnd, n - HE::kWindUpLoopFromEnd}));

    // The slam: the player takes the volume's damage once and is thrown away from the enemy.
    bool thrown = false;
    Until(5.0f, [&] { return !player.character->hits.empty() || (enemy->stateFlags & HE::ATTACKING) == 0; });
    if (!player.character->hits.empty()) {
        const Vector3D away = player.object->transform_.GetPosition() - enemyObject_->transform_.GetPosition();
        Step();
        const Vector3D v = player.body->vel_;
        thrown = v.x * away.x + v.z * away.z > 0.0f;
    }
    EXPECT_TRUE(thrown) << "thrown outward";
    ASSERT_TRUE(Until(10.0f, [&] { return (enemy->stateFlags & HE::ATTACKING) == 0; })) << "the slam ends";
    Step(30);
    ASSERT_EQ(player.character->hits.size(), 1u);
    EXPECT_EQ(player.character->hits[0].amount, volume->damageAmount_);
    EXPECT_TRUE(bystander.character->hits.empty());
    EXPECT_EQ(enemy->stateFlags & HE::ENGAGED, HE::ENGAGED);
    EXPECT_FALSE(attackCollider_->isActiveSelf) << "the volume off again";
    EXPECT_EQ(AIDirector::attackingCount, 0);
}

} // namespace
