/*
 * Builds a small level around one light enemy over a recording audio layer and drives the game's
 * update through it by hand. SetUp prepares the clips, the sound names and the asset root; Build
 * makes the object tree from them, minus what the two skip sets name; Init then runs the enemy's
 * own set-up. After that Frame, alone or through Step and Until, advances the game, and the
 * queries read the animator, the pause list and the audio log. Changes to the skip sets, clips or
 * sound names must come before Build to show in the tree.
 */
#include "tests/support/LightEnemyWorld.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/CapturedOutput.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <map>
#include <sstream>

namespace testing_support {

namespace {

namespace light = demo::enemy::light;

std::string SoundPath(const std::string &name) {
    return "Root\\Sounds\\" + name + ".ogg";
}

// The sound ids the recording layer gave each listed sound's two forms, to the sound's index.
std::map<std::string, unsigned> SoundIndices(const RecordingAudioSystem &audio, const SoundPlayer &player) {
    std::map<std::string, unsigned> indices;
    for (unsigned i = 0; i < player.sounds.size(); ++i) {
        const std::string create = "CreateSound " + SoundPath(player.sounds[i].assetName.soundName) + " -> ";
        for (const std::string &line : audio.log) {
            // From "CreateSound Root\Sounds\X\Hum.ogg -> 7" the text after the arrow, "7", becomes
            // the key. The scan goes on after a match, because BuildEnemyObject creates each sound
            // twice, in 2D and in 3D, and both ids must lead to the same index.
            if (line.rfind(create, 0) == 0) {
                indices[line.substr(create.size())] = i;
            }
        }
    }
    return indices;
}

} // namespace

void LightEnemyWorld::SetUp() {
    EnemyWorld::SetUp();
    audio_ = std::make_unique<SoundSystemScope>();
    soundNames_.assign(light::kSounds.begin(), light::kSounds.end());
    savedRoot_ = AssetRoot;
    AssetRoot = "Root\\";
    // The clips of the enemy's thirteen states, once clips ending and loops repeating as the content's do; the
    // walk of 32 frames a second.
    const struct {
        float seconds;
        std::int32_t mode;
        std::int32_t frames;
    } lengths[13] = {{2.0f, 1, 16}, {1.2f, 0, 24},  {1.6f, 1, 16}, {1.0f, 1, 32}, {0.5f, 0, 12},
                     {0.4f, 1, 8},  {0.3f, 0, 10},  {0.4f, 0, 16}, {0.4f, 0, 12}, {1.0f, 1, 16},
                     {0.5f, 0, 14}, {0.35f, 0, 10}, {1.2f, 3, 24}};
    // An entry's place in the table is its state: the fifth, state 4, lasts 0.5 s with 12 frames,
    // so 24 frames a second.
    for (std::size_t state = 0; state < 13; ++state) {
        Clip(LightEnemyClip::kByState[state], lengths[state].seconds, lengths[state].mode, lengths[state].frames);
    }
}

// The level is deleted while the audio layer and the clips are still there, and the current scene
// is cleared before it so that the global never points at a deleted scene. The base class, whose
// set-up ran first, is torn down last.
void LightEnemyWorld::TearDown() {
    SceneManager::CurrentScene = nullptr;
    CaptureOutput();
    MemoryPool::Delete(scene_);
    TakeCapturedOutput();
    scene_ = nullptr;
    GameObject::DeferredDestroyList().clear();
    for (Prefab *prefab : prefabs_) {
        AssetManager::PrefabMap.erase(prefab->uid_);
        MemoryPool::Delete(prefab);
    }
    prefabs_.clear();
    UIManager::ForgetPausedSounds();
    clips_.Clear();
    audio_.reset();
    AssetRoot = savedRoot_;
    EnemyWorld::TearDown();
}

Animation *LightEnemyWorld::Clip(const std::string &name, float seconds, std::int32_t mode, std::int32_t frames) {
    return clips_.Add(name, seconds, mode, frames);
}

Prefab *LightEnemyWorld::MakePrefab(const std::string &name) {
    GameObject *source = Make(name);
    // The uid counts up from 9300 with the prefabs made so far (9300, then 9301), which keeps them
    // distinct within a test, as the list is emptied only at the tear-down.
    Prefab *prefab = MemoryPool::New<Prefab>(name, source, 9300 + prefabs_.size());
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    prefabs_.push_back(prefab);
    GameObject::Destroy(source);
    return prefab;
}

// A missing parent yields a missing child, so skipping one object drops its whole branch: without
// the mesh there are no bones, and without a bone no trail.
GameObject *LightEnemyWorld::WantedChild(GameObject *parent, const std::string &name, const Vector3D &local) {
    return parent != nullptr && Wanted(name) ? MakeChild(parent, name, local) : nullptr;
}

void LightEnemyWorld::BuildPlayerAndPuppet() {
    if (Wanted(kPlayerObjectName)) {
        player_ = Make(kPlayerObjectName, {-4.0f, 0.0f, 0.0f});
        SceneManager::AddToScene(player_);
    }
    if (Wanted(kPuppetObjectName)) {
        puppet_ = Make(kPuppetObjectName, {4.0f, 1.0f, 0.0f});
        SceneManager::AddToScene(puppet_);
        if (Keeps("PlayerPuppet")) {
            puppet_->AddComponent<PlayerPuppet>();
        }
    }
}

void LightEnemyWorld::BuildEnemyObject(const std::string &name) {
    enemyObject_ = AddBodyObject(name, position_, nullptr);
    if (!Keeps("SoundPlayer")) {
        return;
    }
    sounds_ = enemyObject_->AddComponent<SoundPlayer>();
    // The list starts empty and follows soundNames_, so an index in one is the same index in the
    // other; Plays and PausedEntries rely on that.
    sounds_->sounds.clear();
    for (const std::string &sound : soundNames_) {
        SoundPlayer::SoundInstance instance;
        instance.assetName.soundName = sound;
        // The marker counts only straight after a backslash: "X\L_Hum" loops, "X\Hum" plays once.
        const bool loop = sound.find("\\L_") != std::string::npos;
        instance.type = SoundType{loop ? SOUND_LOOP : SOUND_ONE_SHOT};
        instance.hasFade = false;
        sounds_->sounds.push_back(instance);
        // Both forms are created under the path SoundIndices builds again later; a path that
        // differed here would leave the enemy's plays unrecognised in the log.
        SoundSystem::CreateSound(SoundPath(sound), SoundSystem::kMode2D, false);
        SoundSystem::CreateSound(SoundPath(sound), SoundSystem::kMode3D, true);
    }
    sounds_->OnLoad();
    sounds_->OnInit();
}

ShakeObject *LightEnemyWorld::BuildMesh(const std::string &name, const std::vector<Animation *> &clips) {
    mesh_ = WantedChild(enemyObject_, name, {0.0f, 0.0f, 0.0f});
    if (mesh_ == nullptr) {
        return nullptr;
    }
    if (Keeps("Animator")) {
        animator_ = mesh_->AddComponent<Animator>();
        for (Animation *clip : clips) {
            animator_->animatorClips.push_back(AnimatorClip{clip->name_});
        }
        // Run after the clip list is filled, so that the animator's set-up sees every listed clip.
        animator_->OnInit();
    }
    if (Keeps("MeshRenderer")) {
        renderer_ = mesh_->AddComponent<VulkanRenderer>();
    }
    return Keeps("ShakeObject") ? mesh_->AddComponent<ShakeObject>() : nullptr;
}

void LightEnemyWorld::Build() {
    // Every pointer to the tree is cleared first: after NewLevel they still refer to deleted
    // objects, and a part skipped this time would otherwise keep its old address.
    enemyObject_ = mesh_ = spinAttack_ = player_ = puppet_ = nullptr;
    enemy_ = nullptr;
    animator_ = nullptr;
    renderer_ = nullptr;
    sounds_ = nullptr;
    bones_[0] = bones_[1] = nullptr;
    lines_[0] = lines_[1] = nullptr;
    BuildPlayerAndPuppet();
    BuildEnemyObject(light::kObjectName);
    enemy_ = enemyObject_->AddComponent<LightEnemyCharacter>();
    enemy_->maxHp_ = 30.0f;
    BuildMesh(LightEnemyChild::kMesh, std::vector<Animation *>(clips_.begin(), clips_.end()));
    const char *const bones[2] = {LightEnemyChild::kLeftStringBone, LightEnemyChild::kRightStringBone};
    const char *const lines[2] = {"LeftLine", "RightLine"};
    const char *const trails[2] = {"LeftTrail", "RightTrail"};
    for (std::size_t side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.4f : 0.4f;
        bones_[side] = WantedChild(mesh_, bones[side], {x, 1.0f, 0.1f});
        if (bones_[side] != nullptr && Keeps(lines[side])) {
            lines_[side] = bones_[side]->AddComponent<LineRenderer>();
        }
        // The trail hangs from the bone, at half its sideways offset: -0.2 on the left, 0.2 on the
        // right. Skipping "LeftTrail" or "RightTrail" as a component leaves the trail's object in
        // place, bare.
        GameObject *trail = WantedChild(bones_[side], light::kTrails[side], {x * 0.5f, -0.3f, 0.0f});
        if (trail != nullptr && Keeps(trails[side])) {
            trail->AddComponent<TrailRenderer>();
        }
    }
    spinAttack_ = WantedChild(enemyObject_, LightEnemyChild::kSpinAttack, {0.0f, 3.0f, 2.0f});
    if (spinAttack_ != nullptr) {
        spinAttack_->AddComponent<AABBCollider3D>();
        spinAttack_->transform_.SetLocalScale(3.0f, 3.0f, 3.0f);
    }
}

std::string LightEnemyWorld::BaseClip() const {
    if (animator_ == nullptr) {
        return "";
    }
    auto found = animator_->layers_.find(Animator::kBaseLayer);
    if (found == animator_->layers_.end()) {
        return "";
    }
    Animation *clip = found->second.animation.Get();
    return clip != nullptr ? clip->GetName() : "";
}

void LightEnemyWorld::PlaceInSight() {
    const Vector3D own = enemyObject_->transform_.GetPosition();
    // Needs the enemy, the player and the puppet all built. The offsets are from the enemy's
    // present place: with it at (2, 0.5, 3) the player goes to (5, 0.5, 7), 5 units away, and the
    // puppet to (-1, 1, 7).
    player_->transform_.SetPosition(own + Vector3D(3.0f, 0.0f, 4.0f));
    puppet_->transform_.SetPosition(own + Vector3D(-3.0f, 0.5f, 4.0f));
}

int LightEnemyWorld::PausedEntries(int index) const {
    int entries = 0;
    for (UIManager::PausedSound &paused : UIManager::PausedSounds) {
        entries += paused.Player() == sounds_ && (index < 0 || paused.index == index) ? 1 : 0;
    }
    return entries;
}

void LightEnemyWorld::Init() {
    CaptureOutput();
    enemy_->OnInit();
    printed_ = TakeCapturedOutput();
}

void LightEnemyWorld::NewLevel() {
    SceneManager::CurrentScene = nullptr;
    CaptureOutput();
    MemoryPool::Delete(scene_);
    TakeCapturedOutput();
    // The entries refer to sound players that went with the old level. The fixture's own pointers
    // are not cleared here, so Build must run before they are used again.
    UIManager::ForgetPausedSounds();
    scene_ = MemoryPool::New<Scene>("Level");
    SceneManager::CurrentScene = scene_;
}

void LightEnemyWorld::Frame(float seconds) {
    DeltaTime = seconds;
    collected_ += seconds;
    FixedStepCount = 0;
    // Time left over carries into the next frame, and one long frame can owe several steps. The
    // small tolerance keeps rounding from delaying a step that is due: were the step 0.02 s,
    // frames of 1/60 s would owe 0, 1, 1, 1, 1 and 1 steps, the sixth using up exactly what
    // remains.
    while (collected_ + 1e-6f >= FixedTimeStep) {
        collected_ -= FixedTimeStep;
        ++FixedStepCount;
    }
    GameUpdate();
}

void LightEnemyWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Frame(1.0f / 60.0f);
    }
}

int LightEnemyWorld::Until(const std::function<bool()> &condition, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        Frame(1.0f / 60.0f);
        // Tested only after a frame has run, so a condition that already holds still costs one
        // frame and returns 1; a limit of 0 runs none and returns -1.
        if (condition()) {
            return frame;
        }
    }
    return -1;
}

int LightEnemyWorld::Plays(unsigned index) const {
    int plays = 0;
    for (unsigned played : PlayedSince(0)) {
        plays += played == index ? 1 : 0;
    }
    return plays;
}

std::vector<unsigned> LightEnemyWorld::PlayedSince(std::size_t mark) const {
    std::vector<unsigned> played;
    if (sounds_ == nullptr) {
        return played;
    }
    // Ids are looked up over the whole log, not just from the mark, since the sounds are usually
    // created before it. Plays of ids that are not the enemy's are dropped.
    const std::map<std::string, unsigned> indices = SoundIndices(Audio(), *sounds_);
    const std::vector<std::string> &log = Audio().log;
    for (std::size_t i = mark; i < log.size(); ++i) {
        if (log[i].rfind("Play ", 0) != 0) {
            continue;
        }
        std::istringstream words(log[i].substr(5));
        std::string id;
        words >> id;
        if (const auto found = indices.find(id); found != indices.end()) {
            played.push_back(found->second);
        }
    }
    return played;
}

} // namespace testing_support
