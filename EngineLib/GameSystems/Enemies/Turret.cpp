// The turret's data, its set-up and the operations on its parts: the bullet pool, the clips, the effects, the loop
// sound, and the reset and sleep that activators, gauntlets and the boss call. What it does over time is in
// TurretFiring.cpp.
#include "EngineLib/GameSystems/Enemies/Turret.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/PooledObjects.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"

// clang-format off
PROPERTY_TABLE(Turret,
    PROPERTY_BASE(EnemyCharacter),
    PROPERTY_GROUP("$General Settings",
        PROPERTY(awake_).Text("DEBUG: To force wake up the turret"),
        PROPERTY(bulletPrefabName_).Text("Bullet prefab object"),
        PROPERTY(numBullets_).Text("Num bullets"),
        PROPERTY(isHover).Text("plays floating version of animation"),
        PROPERTY(turretEmissiveCol_).Text("emissive color"),
        PROPERTY(deathFadeOutTime_).Text("death fadeout time")),
    PROPERTY_GROUP("$Firing Settings",
        PROPERTY(bulletForce_).Text("Force to fire out bullets (Default 75.0)"),
        PROPERTY(cooldown_).Text("Cooldown of turret firing"),
        PROPERTY(firingAngleMin_).Text("Minimum firing angle for ping pong"),
        PROPERTY(firingAngleMax_).Text("Maximum firing angle for ping pong"),
        PROPERTY(barrelDirections_).Text("Directions of barrels in degrees"),
        PROPERTY(bulletEffectOffset_).Text("How far from the center of turret to spawn effect")),
    PROPERTY_GROUP("$Spawning Settings",
        PROPERTY(floatDown_),
        PROPERTY(floatHeight_),
        PROPERTY(floatDuration_)),
    PROPERTY_GROUP("$Damage Settings",
        PROPERTY(particlePrefabName_).Text("Name of particle prefab to spawn"),
        PROPERTY(emitterPrefabName).Text("Name of emitter prefab to spawn")),
    PROPERTY_GROUP("$Shake Settings",
        PROPERTY(shakeDuration_).Text("How long to shake the light enemy"),
        PROPERTY(shakeIntensity_).Text("How violently to shake the light enemy"),
        PROPERTY(shakeDelay_).Text("How long to wait before shaking the light enemy")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Turret)

namespace {

// An unknown name leaves the reference as it was, so a prefab it already named is kept rather than
// cleared.
void PointAt(ObjectRef<Prefab> &reference, const std::string &name) {
    if (Prefab *prefab = AssetManager::FindPrefab(name)) {
        reference.Set(prefab->uid_, prefab->GetName());
    }
}

} // namespace

// --- Set-up ---------------------------------------------------------------------------------------------------

void Turret::OnInit() {
    MakeBulletPool();
    BindSoundPlayer();
    BindEffects();
    BindAnimator();
    BindBulletSpawnPos();
    BindRenderer();
    BindShakeObject();
    RaiseAboveLanding();
    // Assigned directly instead of through Sleep: no clip is started here, and animState and
    // activationStarted_ keep their values.
    state = TurretState::Inactive;
}

// Without the prefab, bullets stays as it is and the rest of the set-up still runs.
void Turret::MakeBulletPool() {
    Prefab *prefab = AssetManager::FindPrefab(bulletPrefabName_);
    if (prefab == nullptr) {
        return;
    }
    CreateBullets(numBullets_, prefab);
    // MakeClones hands the bullets over switched off, and this call switches them on. It takes the
    // whole list, so bullets held before this set-up are moved into the row too.
    pooled_objects::StandInARow(bullets);
}

void Turret::BindSoundPlayer() {
    GameObject *object = owner_.Get();
    if (object == nullptr) {
        return;
    }
    SoundPlayer *sounds = Require<SoundPlayer>(object);
    if (sounds == nullptr) {
        // The turret makes its own, silent one.
        sounds = object->AddComponent<SoundPlayer>();
        if (sounds == nullptr) {
            return;
        }
        // With the list empty no sound index is valid, which is why StopLoopSound compares its
        // index with the list's size before using it.
        sounds->sounds.clear();
    }
    characters::Bind(soundPlayer, sounds);
}

void Turret::BindEffects() {
    PointAt(particlePrefab, particlePrefabName_);
    PointAt(emitterPrefab, emitterPrefabName);
}

void Turret::BindAnimator() {
    if (Animator *animator = Require<Animator>(owner_.Get())) {
        characters::Bind(animator_, animator);
    }
}

void Turret::BindBulletSpawnPos() {
    if (GameObject *spawn = FindChild(owner_.Get(), TurretChild::kBulletSpawnPos)) {
        // The child object's uid is passed twice, because SpawnTransform looks the transform up by
        // a uid together with an owner id.
        bulletSpawnPos.Set(spawn->uid_, spawn->GetName(), spawn->uid_);
    }
}

void Turret::BindRenderer() {
    if (VulkanRenderer *found = Require<VulkanRenderer>(owner_.Get())) {
        characters::Bind(renderer, found);
    }
}

void Turret::BindShakeObject() {
    if (ShakeObject *shake = Require<ShakeObject>(owner_.Get())) {
        characters::Bind(shakeObject, shake);
    }
}

void Turret::RaiseAboveLanding() {
    Transform *transform = GetTransform();
    if (!floatDown_ || transform == nullptr) {
        return;
    }
    // The landing point must be taken before the move, since Reset measures from it too. With y 2
    // and floatHeight_ 10 the turret lands at 2 and starts at 12; a reset halfway down, at 7, puts
    // it at 12 again, not 17. Running this step a second time would record 12 as the landing
    // height.
    landingPosition = transform->GetPosition();
    transform->SetPosition(landingPosition + Vector3D(0.0f, floatHeight_, 0.0f));
}

// --- Parts ----------------------------------------------------------------------------------------------------

Animator *Turret::FindAnimator() {
    // The cast gives null when the reference finds nothing and also when it finds a component of
    // another type, so the result has to be tested before use. The three finders below work the
    // same way.
    return dynamic_cast<Animator *>(animator_.Get());
}

SoundPlayer *Turret::FindSoundPlayer() {
    return dynamic_cast<SoundPlayer *>(soundPlayer.Get());
}

VulkanRenderer *Turret::FindRenderer() {
    return dynamic_cast<VulkanRenderer *>(renderer.Get());
}

ShakeObject *Turret::FindShakeObject() {
    return dynamic_cast<ShakeObject *>(shakeObject.Get());
}

Transform *Turret::SpawnTransform() {
    // Looked up each time: a transform reference keeps its pointer, and the child may be gone.
    Transform *spawn =
        bulletSpawnPos.IsSet() ? ObjectRef<Transform>::Lookup(bulletSpawnPos.uid, bulletSpawnPos.ownerId) : nullptr;
    // A turret without the child, or whose child has gone, uses its own transform, so effects then
    // appear at the turret's own position. The result is null only when the turret has no
    // transform either.
    return spawn != nullptr ? spawn : GetTransform();
}

void Turret::CreateBullets(std::uint32_t count, Prefab *prefab) {
    std::vector<ObjectRef<GameObject>> made = pooled_objects::MakeClones(prefab, count);
    // New bullets go behind the existing ones, so an index such as nextBullet keeps naming the
    // same bullet. Clones that could not be made are absent, so the size of bullets, not count,
    // tells how many there are.
    bullets.reserve(bullets.size() + made.size());
    for (ObjectRef<GameObject> &bullet : made) {
        bullets.push_back(std::move(bullet));
    }
}

void Turret::PlayState(TurretAnim anim) {
    // Compares with the last value asked for, not with what the animator is doing, so asking again
    // for a clip that has already ended does not restart it.
    if (anim == animState) {
        return;
    }
    const auto value = static_cast<std::size_t>(anim);
    // The conversion to an unsigned type turns a negative value into a very large one, so this
    // single test keeps out values on both sides of the table.
    if (value < TurretClip::kByValue.size()) {
        if (Animator *animator = FindAnimator()) {
            animator->Play(TurretClip::kByValue[value], Animator::kBaseLayer);
        }
    }
    // Stored even when no animator was found or the value has no clip, so a repeated request for
    // the same value returns early.
    animState = anim;
}

// The spawned object stays in the scene whether or not it has a particle system; nothing here
// removes it.
void Turret::SpawnParticle(Prefab *prefab) {
    Transform *at = SpawnTransform();
    if (prefab == nullptr || at == nullptr) {
        return;
    }
    GameObject *effect = pooled_objects::SpawnEffect(*prefab, at->GetPosition(), EnemyEffectName::kTurretParticle);
    if (effect == nullptr) {
        return;
    }
    // The effect's own first system, not one of its children's.
    for (Component *component : effect->components_) {
        if (auto *particles = dynamic_cast<ParticleSystem *>(component)) {
            particles->Play();
            break;
        }
    }
}

// May be called repeatedly: once the channel has been cleared, another call stops nothing and only
// asks for the paused entry to be removed again.
void Turret::StopLoopSound() {
    SoundPlayer *sounds = FindSoundPlayer();
    if (sounds == nullptr) {
        return;
    }
    // A list without a loop sound has no channel to stop; its paused-sound entry goes all the same.
    if (TurretSound::kLoop < sounds->sounds.size()) {
        SoundPlayer::SoundInstance &loop = sounds->sounds[TurretSound::kLoop];
        if (loop.channel && SoundSystem::System != nullptr) {
            SoundSystem::System->Stop(loop.channel);
        }
        // Cleared even when there was no sound system to stop it, so the old handle is not used
        // again by a later call.
        loop.channel = audio::ChannelHandle{};
    }
    // The entry is identified by the player together with the sound's index, so the same pair has
    // to be used when it is added.
    UIManager::RemovePausedSound(sounds, static_cast<int>(TurretSound::kLoop));
}

// --- Life-cycle operations of the enemy kinds ----------------------------------------------------------------------

void Turret::Reset() {
    // These two are restored even if the owner object is gone. state, animState and awake_ are not
    // touched by a reset; Sleep and Deactivate are what change them.
    grounded_ = true;
    currHp_ = maxHp_;
    GameObject *object = owner_.Get();
    if (object == nullptr) {
        return;
    }
    if (floatDown_) {
        // Raised above the landing point its set-up found, wherever it is now: a turret reset before it landed
        // does not climb.
        object->transform_.SetPosition(landingPosition + Vector3D(0.0f, floatHeight_, 0.0f));
    }
    characters::Activate(object);
    if (auto *collider = object->GetComponent<Collider>()) {
        collider->isEnabled = true;
    }
    // Lets the activation play again at the next waking. The early return above skips this when
    // there is no object.
    activationStarted_ = false;
}

void Turret::Deactivate() {
    GameObject *object = owner_.Get();
    // A turret whose object is switched off is left exactly as it is: its state, awake_ and loop
    // sound do not change.
    if (object == nullptr || !object->isActive) {
        return;
    }
    // Only the turret's behaviour is put to rest here; its object stays switched on and visible in
    // its sleeping pose.
    Sleep();
    if (VulkanRenderer *found = FindRenderer()) {
        found->colorEmissive = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (auto *collider = object->GetComponent<Collider>()) {
        collider->isEnabled = true;
    }
    StopLoopSound();
    awake_ = false;
}

// Leaves awake_ alone, which Deactivate clears itself. If the sleeping clip was the last one asked
// for, PlayState does not start it again.
void Turret::Sleep() {
    state = TurretState::Inactive;
    PlayState(TurretAnim::Inactive);
    activationStarted_ = false;
}
