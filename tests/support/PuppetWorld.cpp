/*
 * Runs the puppet and the player in a scene built in code, on a headless window with a test sound
 * system. SetUp prepares the globals and the clips, Build makes the objects and shares the clips
 * out among the animators, Init runs the set-up of the two characters, and Frame then advances the
 * game one pass at a time. Names put in the two skip sets before Build leave out objects or
 * components. TearDown takes everything down again before the base fixture makes its own checks.
 */
#include "tests/support/PuppetWorld.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetTree.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"

#include <cstdlib>

namespace testing_support {

namespace {

// Replaces the player's sounds with count entries named prefix0, prefix1 and so on; a count of 19
// with "puppet" ends at puppet18. Each file is created in both 2D and 3D mode before OnLoad and
// OnInit run on the component. Only index 13 loops, the rest are one-shots.
void AddSounds(SoundPlayer *player, const std::string &prefix, int count) {
    player->sounds.clear();
    for (int i = 0; i < count; ++i) {
        SoundPlayer::SoundInstance instance;
        instance.assetName.soundName = prefix + std::to_string(i);
        instance.type = SoundType{i == 13 ? SOUND_LOOP : SOUND_ONE_SHOT};
        player->sounds.push_back(instance);
        const std::string path = "Root\\Sounds\\" + prefix + std::to_string(i) + ".ogg";
        SoundSystem::CreateSound(path, SoundSystem::kMode2D, false);
        SoundSystem::CreateSound(path, SoundSystem::kMode3D, true);
    }
    player->OnLoad();
    player->OnInit();
}

} // namespace

void PuppetWorld::SetUp() {
    ColliderWorld::SetUp();
    setenv("XDG_DOCUMENTS_DIR", (dir_.Path() / "Documents").c_str(), 1);
    // A page is added only when the base set-up left the pool with none.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    // A failed ASSERT returns from SetUp at once, so nothing below it runs and the test body is
    // skipped.
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    platform::headless::SetFocus(Window::Handle);
    Input::InitKeyStates();
    // The sound system has to exist before Build, because AddSounds creates sounds in it.
    audio_ = std::make_unique<SoundSystemScope>();
    savedRoot_ = AssetRoot;
    AssetRoot = "Root\\";
    FixedTimeStep = 1.0f / 60.0f;
    DeltaTime = 1.0f / 60.0f;
    TimeScale = 1.0f;
    SceneRunning = 1;
    // This flag is static and would otherwise carry over from one test to the next.
    PlayerPuppet::LandingFired = false;
    // Build picks clips out of clips_ by name prefix, so a clip that a test adds itself must be
    // made before Build to reach an animator.
    Clip(PuppetClip::kIdleDefense, 1.0f, 1);
    Clip(PuppetClip::kIdleOffense, 1.0f, 1);
    Clip(PuppetClip::kMoveOffense, 1.0f, 1);
    Clip(PuppetClip::kMoveDefense, 1.0f, 1);
    Clip(PuppetClip::kHeavyAttack1, 1.0f);
    Clip(PuppetClip::kHeavyAttack2, 2.0f);
    Clip(PuppetClip::kMountedAttack, 1.4f);
    Clip(PuppetClip::kDashAttack, 1.0f);
    Clip(PuppetClip::kWarpBack, 1.0f, 0, 30); // at 12 passes a second the clip steps from frame 2 to frame 5
    Clip(PuppetClip::kWarpAway, 1.0f);
    Clip(PuppetClip::kEntranceIdleLook, 1.0f);
    Clip(PlayerClip::kIdle, 1.0f, 1);
}

void PuppetWorld::TearDown() {
    if (scene_ != nullptr) {
        // The current-scene pointer is cleared first, so it never points at the deleted scene.
        // What the deletion prints is captured and dropped.
        SceneManager::CurrentScene = nullptr;
        CaptureOutput();
        MemoryPool::Delete(scene_);
        TakeCapturedOutput();
        scene_ = nullptr;
    }
    for (Prefab *prefab : prefabs_) {
        // The map is keyed by the prefab's own uid, so the entry is erased while the prefab can
        // still be read.
        AssetManager::PrefabMap.erase(prefab->uid_);
        MemoryPool::Delete(prefab);
    }
    prefabs_.clear();
    GameObject::DeferredDestroyList().clear();
    UIManager::ForgetPausedSounds();
    // The static reference outlives a test, so it is emptied here for the next one.
    PlayerCharacter::Instance = ObjectRef<PlayerCharacter>();
    clips_.Clear();
    audio_.reset();
    AssetRoot = savedRoot_;
    TimeScale = 1.0f;
    DeltaTime = 0.01f;
    SceneRunning = 0;
    unsetenv("XDG_DOCUMENTS_DIR");
    // The key states and the window's token are pool blocks: they go before the pool is checked.
    Input::FreeKeyStates();
    Window::Reset();
    ColliderWorld::TearDown();
}

// Uids count up from 9100 with the size of prefabs_: the first prefab gets 9100, the second 9101.
// They stay distinct because the list only grows until TearDown empties it. The source is
// destroyed once the prefab has been made from it, so the caller must not use it afterwards.
Prefab *PuppetWorld::MakePrefab(const std::string &name, GameObject *source) {
    Prefab *prefab = MemoryPool::New<Prefab>(name, source, 9100 + prefabs_.size());
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    prefabs_.push_back(prefab);
    GameObject::Destroy(source);
    return prefab;
}

Prefab *PuppetWorld::MakePrefab(const std::string &name) {
    return MakePrefab(name, Make(name));
}

Animation *PuppetWorld::Clip(const std::string &name, float seconds, std::int32_t mode, std::int32_t frames) {
    return clips_.Add(name, seconds, mode, frames);
}

// Passes a null model straight through, so a skipped model node stays skipped. Otherwise the same
// object comes back with its animator and renderer, each of which can be left out by name.
GameObject *PuppetWorld::MakePuppetModel(GameObject *model) {
    if (model == nullptr) {
        return nullptr;
    }
    if (skipComponents_.count("PuppetAnimator") == 0) {
        puppetAnimator_ = model->AddComponent<Animator>();
        for (Animation *clip : clips_) {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test. The list is filled before OnInit is called on the animator.
            if (clip->name_.rfind("Puppet_", 0) == 0) {
                puppetAnimator_->animatorClips.push_back(AnimatorClip{clip->name_});
            }
        }
        puppetAnimator_->OnInit();
    }
    if (skipComponents_.count("PuppetRenderer") == 0) {
        model->AddComponent<VulkanRenderer>();
    }
    return model;
}

// Makes the scene, then the camera and loose objects, then the puppet, then the player. Members
// such as puppet_ or seat_ are assigned only for what is really made, so a test that skips
// something must not rely on them. OnInit of the puppet and player character is left to Init,
// which lets a test change their fields in between.
void PuppetWorld::Build() {
    scene_ = MemoryPool::New<Scene>(sceneName_);
    SceneManager::CurrentScene = scene_;
    // skip_ holds object names, while skipComponents_ holds the labels used in this function and
    // in MakePuppetModel, such as "PuppetSounds".
    const auto wanted = [this](const std::string &name) { return skip_.count(name) == 0; };
    const auto component = [this](const std::string &name) { return skipComponents_.count(name) == 0; };
    // Root objects are added to the scene explicitly; children made by the next helper are only
    // attached to their parent.
    const auto inScene = [&](const std::string &name, const Vector3D &position = {}) -> GameObject * {
        if (!wanted(name)) {
            return nullptr;
        }
        GameObject *object = Make(name, position);
        SceneManager::AddToScene(object);
        return object;
    };
    // A null parent yields a null child, so skipping an object also drops everything that would
    // hang below it.
    const auto child = [&](GameObject *parent, const std::string &name, const Vector3D &local = {}) -> GameObject * {
        if (parent == nullptr || !wanted(name)) {
            return nullptr;
        }
        return MakeChild(parent, name, local);
    };

    camera_ = inScene("Camera", {0, 5, -10});
    if (camera_ != nullptr && component("Camera")) {
        camera_->AddComponent<VulkanCamera>();
    }
    inScene("RegenZone");
    inScene("PuppetIndicatorVisuals");
    inScene("PuppetIndicator");
    inScene("PuppetBar");

    puppetObject_ = inScene(kPuppetObjectName, {0, 1, 0});
    if (puppetObject_ != nullptr) {
        puppetBody_ = puppetObject_->AddComponent<RigidBody>();
        // Gravity is switched off before OnInit, so the body initialises without it.
        puppetBody_->gravity_ = false;
        puppetBody_->OnInit();
        if (component("PuppetSounds")) {
            puppetSounds_ = puppetObject_->AddComponent<SoundPlayer>();
            AddSounds(puppetSounds_, "puppet", 19);
        }
        if (component("ProgressBar")) {
            ProgressBarController *bar = puppetObject_->AddComponent<ProgressBarController>();
            // This must match the name of the object made above, as the bar is given a name and
            // not a pointer.
            bar->barObjectName_ = "PuppetBar";
        }
        puppet_ = puppetObject_->AddComponent<PlayerPuppet>();
        puppet_->maxHp_ = 100.0f;
        puppet_->rotateSpeed_ = 0.5f;
        puppet_->moveForce_ = 40.0f;
        puppet_->undeployedSpeed_ = 8.0f;
        puppet_->followSpeed_ = 12.0f;
        puppet_->minDistFromPlayer_ = 2.5f;
        puppet_->maxDistFromPlayer_ = 12.0f;
        // The puppet's tree without the hands, which no test here binds.
        float ahead = 2.0f;
        BuildPuppetTree(puppetObject_, [&](const PuppetTreeNode &node, GameObject *parent) -> GameObject * {
            switch (node.kind) {
            case PuppetNode::Hitbox:
                return child(parent, node.name, {0.5f, 0.25f, 1.0f});
            case PuppetNode::Explosion:
                // The postfix increment puts the first explosion child at z 2, the next at 3, and
                // so on, so no two share a place.
                return child(parent, node.name, {0, 0, ahead++});
            case PuppetNode::Model:
                return MakePuppetModel(child(parent, node.name));
            case PuppetNode::SeatBone:
                seat_ = child(parent, node.name, {0, 1, 0});
                return seat_;
            case PuppetNode::Hand:
                return nullptr;
            case PuppetNode::Light: {
                GameObject *light = child(parent, node.name);
                // Without the "PointLight" component the light's object is still made, which
                // separates a missing child from a missing component.
                if (light != nullptr && component("PointLight")) {
                    light->AddComponent<PointLight>();
                }
                return light;
            }
            }
            return nullptr;
        });
    }

    player_ = inScene(kPlayerObjectName, {0, 1, -1});
    if (player_ != nullptr) {
        if (component("PlayerBody")) {
            playerBody_ = player_->AddComponent<RigidBody>();
            // The speed limit is set before the body initialises. Unlike the body, the capsule and
            // the sounds below cannot be skipped.
            playerBody_->maxXZ_speed = 6.0f;
            playerBody_->OnInit();
        }
        player_->AddComponent<CapsuleCollider>();
        playerSounds_ = player_->AddComponent<SoundPlayer>();
        AddSounds(playerSounds_, "player", 25);
        if (component("PlayerCharacter")) {
            character_ = player_->AddComponent<PlayerCharacter>();
            character_->maxHp_ = 50.0f;
            character_->yoffset = 0.5f;
            character_->backoffset = -0.25f;
        }
        GameObject *model = child(player_, PlayerChild::kAnimator);
        if (model != nullptr && component("PlayerAnimator")) {
            Animator *animator = model->AddComponent<Animator>();
            for (Animation *clip : clips_) {
                // Only clips starting with "MC_" go to the player's animator; the puppet's model
                // takes those starting with "Puppet_".
                if (clip->name_.rfind("MC_", 0) == 0) {
                    animator->animatorClips.push_back(AnimatorClip{clip->name_});
                }
            }
            animator->OnInit();
        }
    }
}

// Initialises the player character before the puppet, passing over whichever was not built.
// Anything printed meanwhile is discarded, so a test cannot inspect it.
void PuppetWorld::Init() {
    CaptureOutput();
    if (character_ != nullptr) {
        character_->OnInit();
    }
    if (puppet_ != nullptr) {
        puppet_->OnInit();
    }
    TakeCapturedOutput();
}

// Runs one game pass of the given length and keeps its output in printed_. Time that does not fill
// a fixed step is carried over in collected_. With steps of 1/60 s and nothing carried,
// Frame(0.04) gives 2 steps and leaves about 0.0067; a second gives 2 and leaves 0.0133; a third
// gives 3.
void PuppetWorld::Frame(float seconds) {
    DeltaTime = seconds;
    collected_ += seconds;
    FixedStepCount = 0;
    // The small tolerance counts a step when float rounding leaves the sum just short of it; a
    // pass of exactly one step would otherwise sometimes run none.
    while (collected_ + 1e-6f >= FixedTimeStep) {
        collected_ -= FixedTimeStep;
        ++FixedStepCount;
    }
    CaptureOutput();
    GameUpdate();
    printed_ = TakeCapturedOutput();
}

// Call this after Build with the puppet present, since the flash is bound to a field of puppet_.
// The sprite renderer and the four stay times of 0.5 are in place before the flash's OnInit runs.
ScreenFlashEffect *PuppetWorld::AddScreenFlash() {
    GameObject *object = Make("ScreenFlashEffect");
    SceneManager::AddToScene(object);
    object->AddComponent<SpriteRenderer>();
    ScreenFlashEffect *flash = object->AddComponent<ScreenFlashEffect>();
    flash->stayTime_.assign(4, 0.5f);
    flash->OnInit();
    characters::Bind(puppet_->screenFlash_, flash);
    return flash;
}

// Takes the bare sound name, such as "puppet13", and rebuilds the path AddSounds registered; the
// two must keep the same form or the count will not match.
int PuppetWorld::Plays(const std::string &sound) const {
    return audio_->audio.PlaysOf("Root\\Sounds\\" + sound + ".ogg");
}

} // namespace testing_support
