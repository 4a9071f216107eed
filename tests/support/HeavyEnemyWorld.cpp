/*
 * Assembles a heavy enemy's scene piece by piece so that a test can leave parts out. SetUp
 * prepares the sound names and clips, Build creates the objects and components, and Init runs the
 * enemy's OnInit on the result. Wanted, WantedChild and Keeps decide which parts are made, and the
 * members left null show which are absent. RunUntilClipChanges then advances frames until the
 * animation moves on.
 */
#include "tests/support/HeavyEnemyWorld.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "tests/support/CapturedOutput.h"
#include "tools/demo_scenes/EnemyContent.h"

namespace testing_support {

namespace heavy = demo::enemy::heavy;

void HeavyEnemyWorld::SetUp() {
    LightEnemyWorld::SetUp();
    // Assigned after the base SetUp, so this list replaces any names the base class put there.
    soundNames_.assign(heavy::kSounds.begin(), heavy::kSounds.end());
    // The clips of the enemy's eleven states, the loops repeating and the rest ending as the content's do; the walk
    // of 32 frames a second. The death holds its last frame.
    const struct {
        // Seconds and frames together set the playing rate: the fourth row, 32 frames in 1.0 s, is
        // the walk.
        float seconds;
        std::int32_t mode;
        std::int32_t frames;
    } lengths[11] = {{2.0f, 1, 16}, {1.0f, 0, 24}, {1.6f, 1, 16}, {1.0f, 1, 32},  {0.5f, 0, 12}, {0.4f, 0, 10},
                     {0.5f, 0, 12}, {0.4f, 0, 10}, {0.3f, 0, 8},  {0.35f, 0, 10}, {1.2f, 3, 24}};
    heavyClips_.clear();
    for (std::size_t state = 0; state < 11; ++state) {
        // Rows pair with kByState by index, so reordering either one alone would give states the
        // wrong lengths and modes.
        heavyClips_.push_back(
            Clip(HeavyEnemyClip::kByState[state], lengths[state].seconds, lengths[state].mode, lengths[state].frames));
    }
}

void HeavyEnemyWorld::Build() {
    // Everything is nulled before the build helpers run, because they fill some of these members.
    // A part left out then reads as null instead of pointing at an object from an earlier Build.
    heavy_ = nullptr;
    enemyObject_ = mesh_ = player_ = puppet_ = attackCollider_ = camera_ = nullptr;
    animator_ = nullptr;
    renderer_ = nullptr;
    sounds_ = nullptr;
    volume_ = nullptr;
    cameraShake_ = meshShake_ = nullptr;
    bones_[0] = bones_[1] = nullptr;
    lines_[0] = lines_[1] = nullptr;
    BuildPlayerAndPuppet();
    if (Wanted("Camera")) {
        camera_ = Make("Camera", {0.0f, 8.0f, -10.0f});
        SceneManager::AddToScene(camera_);
        // A camera can exist without its shake; cameraShake_ then stays null.
        if (Keeps("CameraShake")) {
            cameraShake_ = camera_->AddComponent<ShakeObject>();
        }
    }

    BuildEnemyObject(heavy::kObjectName);
    heavy_ = enemyObject_->AddComponent<HeavyEnemy>();
    // Set while the enemy is still uninitialised; OnInit waits for Init, when the children below
    // exist and a test has had its chance to change them.
    heavy_->maxHp_ = 30.0f;
    meshShake_ = BuildMesh(HeavyEnemyChild::kMesh, heavyClips_);
    const char *const bones[2] = {HeavyEnemyChild::kLeftStringBone, HeavyEnemyChild::kRightStringBone};
    const char *const lines[2] = {"LeftLine", "RightLine"};
    for (std::size_t side = 0; side < 2; ++side) {
        // Side 0 is the left bone at x -0.6, side 1 the right at 0.6, matching the order of both
        // name arrays.
        const float x = side == 0 ? -0.6f : 0.6f;
        bones_[side] = WantedChild(mesh_, bones[side], {x, 1.5f, 0.1f});
        if (bones_[side] != nullptr && Keeps(lines[side])) {
            lines_[side] = bones_[side]->AddComponent<LineRenderer>();
        }
    }
    // The trail hangs from the right bone, so it must come after the loop that fills bones_[1].
    GameObject *trail = WantedChild(bones_[1], heavy::kTrails[0], {0.0f, -0.4f, 0.0f});
    if (trail != nullptr && Keeps("Trail")) {
        trail->AddComponent<TrailRenderer>();
    }
    attackCollider_ = WantedChild(enemyObject_, HeavyEnemyChild::kAttackCollider, {0.0f, 1.0f, 2.0f});
    if (attackCollider_ != nullptr) {
        if (AABBCollider3D *box = attackCollider_->AddComponent<AABBCollider3D>()) {
            box->isTrigger = true;
        }
        // The volume goes on the same object as the trigger box, and is added after it.
        if (Keeps("KnockbackVolume")) {
            volume_ = attackCollider_->AddComponent<KnockbackVolume>();
        }
    }
    WantedChild(enemyObject_, HeavyEnemyChild::kSlamParticlePosition, {0.0f, 0.0f, 2.5f});
    WantedChild(enemyObject_, HeavyEnemyChild::kSlamSwipeParticlePosition, {1.0f, 2.0f, 1.0f});
    WantedChild(enemyObject_, HeavyEnemyChild::kDamagedParticlePosition, {0.0f, 2.5f, 0.0f});
}

void HeavyEnemyWorld::Init() {
    CaptureOutput();
    // Output printed during OnInit is kept in printed_ for tests to examine.
    heavy_->OnInit();
    printed_ = TakeCapturedOutput();
}

int HeavyEnemyWorld::RunUntilClipChanges(int frames) {
    // Taken before the first frame, so a change in that frame counts and returns 1.
    const std::string start = BaseClip();
    for (int i = 1; i <= frames; ++i) {
        Frame(1.0f / 60.0f);
        if (BaseClip() != start) {
            return i;
        }
    }
    // Running out of frames gives the same number as a change on the last one; a caller who must
    // tell them apart has to compare the clip.
    return frames;
}

} // namespace testing_support
