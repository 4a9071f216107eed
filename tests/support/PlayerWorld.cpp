/*
 * Builds a playable arena around a player character and its puppet, and runs the game's update on
 * it one frame at a time. SetUp makes the window, input, scene, animation clips and sounds that
 * the arena refers to by name. A test then calls BuildScene, adjusts fields or adds a floor, calls
 * LoadAndInit and advances with Pass. Started and BaseClip report which sounds and which animation
 * resulted. TearDown takes the shared asset maps and mesh slot back to where they were before the
 * pool is checked.
 */
#include "tests/support/PlayerWorld.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/PuppetEssentials.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Longer than the last key frame of every clip below (at most 32), so no clip reads past the
// table.
constexpr std::int32_t kTableFrames = 64;

// The clips every player plays. The walks are 32-frame loops of one second.
struct FixtureClip {
    const char *name;
    std::int32_t mode;
    std::int32_t last;
    float seconds;
};
const FixtureClip kClips[] = {
    {PlayerClip::kIdle, ANIMATION_LOOP, 8, 1.0f},        {PlayerClip::kWalkFront, ANIMATION_LOOP, 32, 1.0f},
    {PlayerClip::kWalkBack, ANIMATION_LOOP, 32, 1.0f},   {PlayerClip::kWalkLeft, ANIMATION_LOOP, 32, 1.0f},
    {PlayerClip::kWalkRight, ANIMATION_LOOP, 32, 1.0f},  {PlayerClip::kPreJump, ANIMATION_ONCE, 4, 0.1f},
    {PlayerClip::kJumpRising, ANIMATION_HOLD, 4, 0.2f},  {PlayerClip::kJumpHighest, ANIMATION_ONCE, 4, 0.1f},
    {PlayerClip::kJumpFalling, ANIMATION_HOLD, 4, 0.2f}, {PlayerClip::kJumpLanding, ANIMATION_ONCE, 4, 0.2f},
};

} // namespace

void PlayerWorld::SetUp() {
    SoundWorld::SetUp();
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    Input::InitKeyStates();
    Input::InitActionBindings();
    FixedTimeStep = kFrame60;
    DeltaTime = kFrame60;
    SceneRunning = 1;
    scene_ = MemoryPool::New<Scene>("Arena");
    SceneManager::CurrentScene = scene_;
    // One matrix a frame is enough: the clips need a table to index, not a real skeleton.
    std::vector<std::vector<Matrix4x4>> frames(kTableFrames, std::vector<Matrix4x4>(1, Matrix4x4()));
    MeshSlots[kMesh].animationFrames = frames;
    for (const FixtureClip &entry : kClips) {
        AddClip(entry.name, entry.mode, entry.last, entry.seconds);
    }
    // BuildScene lists the same names, S0 upwards, in the player's sound list.
    for (int i = 0; i < kSoundCount; ++i) {
        MakeSound("S" + std::to_string(i));
    }
}

void PlayerWorld::TearDown() {
    // The scene goes first, while the clips and prefabs its objects may refer to still exist.
    SceneManager::CurrentScene = nullptr;
    MemoryPool::Delete(scene_);
    for (Prefab *prefab : prefabs_) {
        // The map entry is erased first, since its key is read from the prefab that is about to be
        // deleted.
        AssetManager::PrefabMap.erase(prefab->uid_);
        MemoryPool::Delete(prefab);
    }
    for (Animation *clip : clips_) {
        AssetManager::AnimationMap.erase(clip->uid_);
        MemoryPool::Delete(clip);
    }
    MeshSlots[kMesh].animationFrames.clear();
    TimeScale = 1.0f;
    // The key states and the window's token come from the pool, which must be empty at the end.
    Input::FreeKeyStates();
    Window::Reset();
    SoundWorld::TearDown();
}

// Without a parent the object goes under the scene's root, so the broadcasts in LoadAndInit can
// reach it.
GameObject *PlayerWorld::Add(const std::string &name, const Vector3D &position, GameObject *parent) {
    GameObject *object = MemoryPool::New<GameObject>(name, position, Vector3D(), Vector3D(1, 1, 1));
    if (parent != nullptr) {
        parent->transform_.AddChild(&object->transform_);
    } else {
        scene_->rootTransform_->AddRootChild(&object->transform_);
    }
    return object;
}

// Turns a scene object into a registered prefab. The source is taken out of the scene, handed to
// the prefab's constructor and then destroyed, so the caller's pointer is dead on return.
void PlayerWorld::MakePrefab(const std::string &name, GameObject *source) {
    source->transform_.DetachFromParent();
    scene_->rootTransform_->RemoveChild(&source->transform_, false);
    // The list only grows during a test, so the ids are distinct: 9000, then 9001 and so on.
    Prefab *prefab = MemoryPool::New<Prefab>(name, source, 9000 + prefabs_.size());
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    prefabs_.push_back(prefab);
    GameObject::Destroy(source);
}

// Only puts the objects together; nothing is loaded or initialised until LoadAndInit, so a test
// can still change fields in between. Without withSounds or withZone, sounds_ or zone_ is not
// assigned here.
void PlayerWorld::BuildScene(bool withSounds, bool withZone) {
    camera_ = Add("Camera", {0, 5, -10})->AddComponent<VulkanCamera>();
    if (withZone) {
        zone_ = Add("RegenZone", {3, 0, 3});
        Add("Glow", {}, zone_);
    }
    playerObject_ = Add("Player", {0, 0.5f, 0});
    playerObject_->SetTag("Player");
    body_ = playerObject_->AddComponent<RigidBody>();
    body_->gravity_ = false;
    body_->maxXZ_speed = 3.0f;
    body_->maxY_speed = 20.0f;
    box_ = playerObject_->AddComponent<AABBCollider3D>();
    // The capsule is present but disabled, which leaves the box as the player's enabled collider.
    playerObject_->AddComponent<CapsuleCollider>()->isEnabled = false;
    if (withSounds) {
        sounds_ = playerObject_->AddComponent<SoundPlayer>();
        sounds_->sounds.clear();
        for (int i = 0; i < kSoundCount; ++i) {
            SoundPlayer::SoundInstance instance;
            instance.assetName.soundName = "S" + std::to_string(i);
            // Entries 4 and 21 loop and the rest play once. An entry's index equals the number in
            // its sound name, so Started(4) counts the sound of entry 4.
            instance.type = SoundType{i == 4 || i == 21 ? SOUND_LOOP : SOUND_ONE_SHOT};
            instance.hasFade = false;
            sounds_->sounds.push_back(instance);
        }
    }
    player_ = playerObject_->AddComponent<PlayerCharacter>();
    player_->moveForce_ = 30.0f;
    player_->jumpForce_ = 100.0f;
    GameObject *model = Add("Model", {}, playerObject_);
    GameObject *animatorObject = Add(PlayerChild::kAnimator, {}, model);
    animator_ = animatorObject->AddComponent<Animator>();
    // The animator gets the clips known at this moment; one made with AddClip after BuildScene
    // must be added to it separately.
    for (Animation *clip : clips_) {
        animator_->animatorClips.push_back(AnimatorClip{clip->name_});
    }
    modelRenderer_ = animatorObject->AddComponent<VulkanRenderer>();
    light_ = Add("Light", {}, playerObject_)->AddComponent<PointLight>();
    player_->yoffset = 0.5f; // the puppet's set-up seats the player at his offsets: here where he stands

    // The puppet after the player, so that the player's own set-up is the one to refuse a scene, with what its
    // set-up needs: hitboxes, explosions, model, sounds, bar and indicators.
    GameObject *puppetObject = Add("Puppet", {0, 0, 0});
    testing_support::AddPuppetEssentials(
        puppetObject, [&](const std::string &name, GameObject *parent) { return Add(name, {}, parent); });
    puppet_ = puppetObject->AddComponent<PlayerPuppet>();
    puppet_->maxHp_ = 40.0f;
    puppet_->tetherLength_ = 100.0f;
}

void PlayerWorld::LoadAndInit() {
    // The whole tree is loaded before any object is initialised, so an OnInit can rely on other
    // objects having loaded.
    scene_->root_->BroadcastOnLoad();
    scene_->root_->BroadcastOnInit();
}

// Call it before LoadAndInit, or the floor misses the broadcasts. A unit box scaled to height 1
// and centred at y = -0.5 has its top at y = 0, half a unit below the player's starting centre.
void PlayerWorld::AddFloor() {
    PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
    GameObject *floor = Add("Floor", {0, -0.5f, 0});
    floor->SetTag("Floor");
    floor->transform_.SetScale({40, 1, 40});
    floor->AddComponent<AABBCollider3D>();
}

void PlayerWorld::Pass(float seconds) {
    DeltaTime = seconds;
    // One fixed step is requested however long the frame is: Pass(0.5f) gives a frame of half a
    // second but asks for a single step of FixedTimeStep.
    FixedStepCount = 1;
    GameUpdate();
}

// Counts the channels in the recording audio layer that carry this sound. Each sound is looked up
// under two keys, its 2D and its 3D form, and a channel of either counts. The lookup throws if the
// sound was never made, so index must be below kSoundCount unless the test made more.
int PlayerWorld::Started(int index) {
    const audio::SoundHandle handles[] = {
        SoundSystem::SoundMap.at("Root\\Sounds\\S" + std::to_string(index) + ".ogg2d"),
        SoundSystem::SoundMap.at("Root\\Sounds\\S" + std::to_string(index) + ".ogg3d")};
    int count = 0;
    for (const auto &[id, channel] : Audio().channels) {
        count += channel.sound == handles[0].id || channel.sound == handles[1].id;
    }
    return count;
}

std::string PlayerWorld::BaseClip() {
    auto it = animator_->layers_.find(Animator::kBaseLayer);
    // An empty string means that the base layer does not exist yet or that its animation reference
    // is null.
    if (it == animator_->layers_.end() || it->second.animation.Get() == nullptr) {
        return "";
    }
    return it->second.animation.Get()->GetName();
}

// Registers the clip in AnimationMap under its own uid and in clips_, from which TearDown erases
// and deletes it; the caller must not delete it.
Animation *PlayerWorld::AddClip(const std::string &name, std::int32_t mode, std::int32_t last, float seconds) {
    Animation *clip = MemoryPool::New<Animation>();
    clip->name_ = name;
    clip->playMode = mode;
    clip->meshID = kMesh;
    clip->startingKeyFrame = 0;
    clip->endingKeyFrame = last;
    clip->duration = seconds;
    AssetManager::AnimationMap[clip->uid_] = clip;
    clips_.push_back(clip);
    return clip;
}

} // namespace testing_support
