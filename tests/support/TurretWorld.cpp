/*
 * Sets up turrets, bullets, sounds, clips and effects in code, then lets tests drive them through
 * the game's own update. SetUp registers the shared content, AddTurret and SpawnShot put objects
 * into the scene, and Frame advances it. The recording audio layer's log is the evidence that
 * Plays counts from. Clips and prefabs are registered in the asset manager's global maps and also
 * listed in the fixture, so that TearDown can remove and delete exactly those it made.
 */
#include "tests/support/TurretWorld.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/CapturedOutput.h"

#include <sstream>

namespace testing_support {

namespace {

constexpr std::int32_t kOnce = 0;
constexpr std::int32_t kLoop = 1;
constexpr std::int32_t kHold = 3;

} // namespace

void TurretWorld::SetUp() {
    EnemyWorld::SetUp();
    // Has to exist before the first MakeSound, since the sounds made below must land in its log.
    audio_ = std::make_unique<SoundSystemScope>();
    // AssetRoot is global, so the old value is kept for TearDown to put back.
    savedRoot_ = AssetRoot;
    AssetRoot = "Root\\";
    for (int i = 0; i < 5; ++i) {
        MakeSound("turret" + std::to_string(i));
    }
    MakeSound("bullet0");
    // One length for each entry of TurretClip::kByValue, in that order; reordering either list
    // gives clips the wrong timing.
    const float lengths[12] = {2.0f,
                               1.0f,
                               kActivationSeconds,
                               kIdleSeconds,
                               kActivationSeconds,
                               kIdleSeconds,
                               kActivationSeconds,
                               kIdleSeconds,
                               kActivationSeconds,
                               kIdleSeconds,
                               kDeathSeconds,
                               kDeathSeconds};
    for (std::size_t i = 0; i < TurretClip::kByValue.size(); ++i) {
        // The first two clips loop, the last two hold and those between play once: index 0 is a 2
        // s loop, index 3 a 0.5 s clip played once, index 10 a 1.2 s clip that holds.
        const std::int32_t mode = i < 2 ? kLoop : (i >= 10 ? kHold : kOnce);
        Clip(TurretClip::kByValue[i], lengths[i], mode);
    }
    for (const char *effect : {"Hit FX", "Muzzle FX", "Destroyed FX", "Wall FX"}) {
        MakeEffect(effect);
    }

    GameObject *shot = Make("Shot");
    shot->SetTag(BulletTag::kBullet);
    shot->AddComponent<RigidBody>()->gravity_ = false;
    auto *sphere = shot->AddComponent<SphereCollider>();
    sphere->localRadius = 0.2f;
    // The world radius is set by hand to match the local one, as the shot has a scale of its own
    // only once it is placed.
    sphere->worldRadius = 0.2f;
    sphere->isTrigger = true;
    SoundPlayer *sounds = shot->AddComponent<SoundPlayer>();
    sounds->sounds.front().assetName.soundName = "bullet0";
    Bullet *bullet = shot->AddComponent<Bullet>();
    bullet->bulletLifetime_ = 5.0f;
    bullet->destroyedParticleEffectName_ = "Destroyed FX";
    bullet->wallHitParticleEffectName_ = "Wall FX";
    // The shot object is destroyed inside this call; only the prefab may be used from here on.
    MakePrefab("Shot", shot);
}

void TurretWorld::TearDown() {
    // The scene's instances go before their prefabs, and the paused sounds with the players they name.
    SceneManager::CurrentScene = nullptr;
    // Whatever the scene prints while it is deleted is captured and dropped, keeping it out of the
    // test's output.
    CaptureOutput();
    MemoryPool::Delete(scene_);
    TakeCapturedOutput();
    scene_ = nullptr;
    UIManager::ForgetPausedSounds();
    for (Prefab *prefab : prefabs_) {
        // The map entry goes first because its key is read from the prefab, which the next line
        // frees.
        AssetManager::PrefabMap.erase(prefab->uid_);
        MemoryPool::Delete(prefab);
    }
    prefabs_.clear();
    for (Animation *clip : clips_) {
        AssetManager::AnimationMap.erase(clip->uid_);
        MemoryPool::Delete(clip);
    }
    clips_.clear();
    // The audio layer goes only after the scene and the paused sounds, which may still refer to
    // its sounds.
    audio_.reset();
    AssetRoot = savedRoot_;
    EnemyWorld::TearDown();
}

// Only "turret4" gets the looping modes. The 2D form must be made before the 3D one: Plays tells
// the forms apart by that order alone.
void TurretWorld::MakeSound(const std::string &name) {
    const std::string path = "Root\\Sounds\\" + name + ".ogg";
    const bool loop = name == "turret4";
    SoundSystem::CreateSound(path, loop ? SoundSystem::kMode2DLoop : SoundSystem::kMode2D, false);
    SoundSystem::CreateSound(path, loop ? SoundSystem::kMode3DLoop : SoundSystem::kMode3D, true);
}

Animation *TurretWorld::Clip(const std::string &name, float seconds, std::int32_t mode) {
    Animation *clip = MemoryPool::New<Animation>();
    clip->name_ = name;
    clip->playMode = mode;
    clip->meshID = 9999; // no mesh: the clip keeps time and poses nothing
    clip->startingKeyFrame = 0;
    clip->endingKeyFrame = 10;
    clip->duration = seconds;
    AssetManager::AnimationMap[clip->uid_] = clip;
    clips_.push_back(clip);
    return clip;
}

Prefab *TurretWorld::MakePrefab(const std::string &name, GameObject *source) {
    // The number grows with the list, so each prefab of a test gets its own: after SetUp's four
    // effects (9300 to 9303), "Shot" gets 9304.
    Prefab *prefab = MemoryPool::New<Prefab>(name, source, 9300 + prefabs_.size());
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    prefabs_.push_back(prefab);
    // Comes after the prefab has been built from the source, and leaves the caller's pointer
    // dangling.
    GameObject::Destroy(source);
    return prefab;
}

Prefab *TurretWorld::MakeEffect(const std::string &name) {
    GameObject *effect = Make(name);
    ParticleSystem *particles = effect->AddComponent<ParticleSystem>();
    // Instances stay silent until some code plays them, so a playing effect shows that it was
    // asked for.
    particles->playOnAwake = false;
    particles->startDelay = 0.25f;
    return MakePrefab(name, effect);
}

Turret *TurretWorld::AddTurret(const std::string &name, const Vector3D &position,
                               const std::function<void(Turret &)> &configure, bool withSounds) {
    GameObject *object = Make(name, position);
    SceneManager::AddToScene(object);
    object->SetTag("Enemy");
    Animator *animator = object->AddComponent<Animator>();
    for (const char *clip : TurretClip::kByValue) {
        animator->animatorClips.push_back(AnimatorClip{clip});
    }
    object->AddComponent<VulkanRenderer>()->colorEmissive = Color(0.0f, 0.0f, 0.0f, 1.0f);
    if (withSounds) {
        SoundPlayer *sounds = object->AddComponent<SoundPlayer>();
        // Default entries are dropped so that the index in the list equals the number in the
        // sound's name.
        sounds->sounds.clear();
        for (int i = 0; i < 5; ++i) {
            SoundPlayer::SoundInstance sound;
            sound.assetName.soundName = "turret" + std::to_string(i);
            // Matches MakeSound, where number 4 is also the only loop.
            sound.type = SoundType{i == 4 ? SOUND_LOOP : SOUND_ONE_SHOT};
            sounds->sounds.push_back(sound);
        }
    }
    object->AddComponent<ShakeObject>();
    auto *box = object->AddComponent<AABBCollider3D>();
    // Gives a box 0.7 wide and deep and 1 tall that stands on the object's position instead of
    // being centred on it.
    box->negOffsets = Vector3D(-0.35f, 0.0f, -0.35f);
    box->posOffsets = Vector3D(0.35f, 1.0f, 0.35f);
    Turret *turret = object->AddComponent<Turret>();
    turret->maxHp_ = 10.0f;
    turret->currHp_ = 10.0f;
    turret->bulletPrefabName_ = "Shot";
    turret->numBullets_ = 4;
    turret->isHover = false;
    turret->particlePrefabName_ = "Hit FX";
    turret->emitterPrefabName = "Muzzle FX";
    MakeChild(object, TurretChild::kBulletSpawnPos, {0.0f, 0.7f, 0.0f});
    // Runs after the defaults and the spawn child are in place but before any set-up, so a test
    // can override every field above and the set-up still sees its values.
    if (configure) {
        configure(*turret);
    }
    // All components and the child are attached by now, so set-up code can find its siblings;
    // loading runs over the object before initialising begins.
    object->BroadcastOnLoad();
    object->BroadcastOnInit();
    return turret;
}

// Needs the "Shot" prefab that SetUp registers, as the lookup's result is used unchecked. The
// instance enters the scene before its set-up runs, and gets OnInstantiate where AddTurret's
// hand-built object gets OnLoad.
GameObject *TurretWorld::SpawnShot() {
    GameObject *shot = AssetManager::FindPrefab("Shot")->Instantiate(0);
    SceneManager::AddToScene(shot);
    shot->BroadcastOnInstantiate();
    shot->BroadcastOnInit();
    return shot;
}

void TurretWorld::Frame(float seconds) {
    DeltaTime = seconds;
    // One fixed step whatever the length: Frame(0.5f) and Frame(0.01f) both run a single one.
    FixedStepCount = 1;
    GameUpdate();
}

// Reads the log twice: first for the ids given to the sound's path when it was created, then for
// the plays of those ids. A sound that was never made gives 0.
int TurretWorld::Plays(const std::string &sound, Form form) const {
    const std::string path = "Root\\Sounds\\" + sound + ".ogg";
    const std::string create = "CreateSound " + path + " -> ";
    // MakeSound makes the 2D form first and the 3D one after it.
    std::vector<std::string> ids;
    for (const std::string &line : audio_->audio.log) {
        // rfind from position 0 is a prefix test. What follows the arrow is the id.
        if (line.rfind(create, 0) == 0) {
            ids.push_back(line.substr(create.size()));
        }
    }
    int plays = 0;
    for (const std::string &line : audio_->audio.log) {
        if (line.rfind("Play ", 0) != 0) {
            continue;
        }
        std::istringstream words(line.substr(5));
        std::string id;
        // Taking the whole first word after "Play " keeps id 1 from matching a play of id 12.
        words >> id;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Creation alternates 2D, 3D, so even places are 2D and odd ones 3D; this holds even
            // if MakeSound ran twice for the name.
            const bool threeD = i % 2 == 1;
            // For TwoD the inner comparison is false == threeD, which accepts the even places; for
            // ThreeD it accepts the odd ones.
            if (ids[i] == id && (form == Form::Either || (form == Form::ThreeD) == threeD)) {
                ++plays;
            }
        }
    }
    return plays;
}

std::vector<GameObject *> TurretWorld::Named(const std::string &name) const {
    std::vector<GameObject *> found;
    // Without a scene or a root the result is empty. Only direct children of the root are looked
    // at, so a turret's "BulletSpawnPos" is not found.
    if (scene_ == nullptr || scene_->rootTransform_ == nullptr) {
        return found;
    }
    for (Transform *child : scene_->rootTransform_->children_) {
        if (GameObject *object = child->GetGameObject(); object != nullptr && object->GetName() == name) {
            found.push_back(object);
        }
    }
    return found;
}

} // namespace testing_support
