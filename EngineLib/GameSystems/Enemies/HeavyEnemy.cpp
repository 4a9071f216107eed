/*
 * Exposes the heavy enemy's tunables as properties, copies them from one enemy to another and
 * connects an enemy to the objects it works with. OnInit runs the Bind steps in turn, and what
 * they find is kept as object references. Short accessors turn several of those references back
 * into typed pointers, or null, whenever the frame or the slam needs them. The binding has to come
 * first, because the clip, the fade and the strings set at the end of OnInit work on what the
 * steps found. A step that finds nothing leaves its reference empty, so users of the accessors
 * check for null.
 */
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"

#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/EnemySetUp.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cstddef>

// clang-format off
PROPERTY_TABLE(HeavyEnemy,
    PROPERTY_BASE(EnemyCharacter),
    PROPERTY_GROUP("$Movement Settings",
        PROPERTY(chasePlayer_).Text("Whether this heavy enemy chases the player"),
        PROPERTY(hoverDist_).Text("Distance to maintain from target"),
        PROPERTY(hoverDistLeeway_).Text("Enemy can hover within (hoverDist_ +- hoverDistLeeway_)")),
    PROPERTY_GROUP("$Attack Settings",
        PROPERTY_GROUP("$Slam Attack",
            PROPERTY(attackDamage_).Text("Damage done per hit"),
            PROPERTY(attackAnticipationSpinCount_).Text("How many times to spin arm before slamming"),
            PROPERTY(slamHitTime_).Text("How long before activating slam attack")),
        PROPERTY_GROUP("$Aggro",
            PROPERTY(fov_).Text("FOV to aggro this character"),
            PROPERTY(aggroDistance_).Text("Aggro distance of enemy"),
            PROPERTY(prioritizePlayer_).Text("Prioritize player over puppet?"),
            PROPERTY(goldfishMemoryDuration_).Text("How long before the enemy forgets about the player?")),
        PROPERTY_GROUP("$Cooldown",
            PROPERTY(attackCooldownMin_).Text("Min time between attacks"),
            PROPERTY(attackCooldownMax_).Text("Max time between attacks"))),
    PROPERTY_GROUP("$Health Settings",
        PROPERTY(bodyEmissiveCol_).Text("Colour of enemy body"),
        PROPERTY(stringHealthyEmissiveCol_).Text("Emissive colour of string when alive"),
        PROPERTY(stringDeadEmissiveCol_).Text("Emissive colour of string when dead"),
        PROPERTY(deathFadeOutTime_).Text("Time for enemy to fade out"),
        PROPERTY(puppetStringNumSegments_).Text("Number of line segments in the string"),
        PROPERTY(puppetStringUpdateTick_).Text("How often to update the string"),
        PROPERTY(segmentSize_).Text("Size of each string segment"),
        PROPERTY(stringLerp_).Text("Lerp value")),
    PROPERTY_GROUP("$Effects",
        PROPERTY_GROUP("$Particle Effects",
            PROPERTY(lightDamageThreshold_).Text("Light damage threshold, any damage above this will play heavy effect"),
            PROPERTY(lightDamagedParticlePrefabName_).Text("Name of particle prefab to spawn"),
            PROPERTY(heavyDamagedParticlePrefabName_).Text("Name of particle prefab to spawn"),
            PROPERTY(slamParticlePrefabName_).Text("Name of particle prefab to spawn"),
            PROPERTY(slamSwipeParticlePrefabName_).Text("Name of swipe particle prefab to spawn")),
        PROPERTY_GROUP("$Trail Renderers",
            PROPERTY(trailRendererNames_).Text("Trail renderer obj names to activate when atk"))),
    PROPERTY_GROUP("$Stun Settings",
        PROPERTY(stunThreshold_).Text("How much damage to take before being stunned"),
        PROPERTY(stunDiminish_).Text("How much to reduce the damage counter per second"),
        PROPERTY(stunDelayBeforeDiminish_).Text("How long to wait before diminishing stun counter"),
        PROPERTY(stunDamageCounter_).Flags(property::flags::kSetRefused),
        PROPERTY(timeSinceLastDamaged_).Flags(property::flags::kSetRefused)),
    PROPERTY_GROUP("$Shake Settings",
        PROPERTY_GROUP("$Slam Attack Shake",
            PROPERTY(slamShakeDuration_).Text("How long to shake the camera"),
            PROPERTY(slamShakeIntensity_).Text("How violently to shake the camera"),
            PROPERTY(slamShakeDelay_).Text("How long to wait before shaking the camera")),
        PROPERTY_GROUP("$Damaged Shake",
            PROPERTY(shakeDuration_).Text("How long to shake the heavy enemy"),
            PROPERTY(shakeIntensity_).Text("How violently to shake the heavy enemy"),
            PROPERTY(shakeDelay_).Text("How long to wait before shaking the heavy enemy")),
        PROPERTY_GROUP("$Death Shake",
            PROPERTY(deathCameraShakeDuration_).Text("How violently to shake the camera upon death"),
            PROPERTY(deathCameraShakeIntensity_).Text("How intense to shake the camera upon death"))),
    PROPERTY_GROUP("$Sound Settings",
        PROPERTY(numFootstepSounds_).Text("How many footstep sounds there are"),
        PROPERTY(footstepFrames_).Text("Which frame of the animation to play the footstep sounds")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(HeavyEnemy)

namespace {

using characters::Bind;

// The share of the death clip after which the death thud sounds.
constexpr float kDeathThudShare = 0.8125f;
// The start-up fade of the body to black.
constexpr float kStartFadeSeconds = 0.5f;

// A transform is a part of its object, so the reference carries the uid and the name of the object
// itself. The object is dereferenced at once and must not be null; BindParticlePlaces checks it
// before the call.
ObjectRef<Transform> PlaceRef(GameObject *object) {
    ObjectRef<Transform> reference;
    reference.Set(object->uid_, object->GetName());
    return reference;
}

} // namespace

// The list is written out by hand, so a new tunable has to be added here too, or a copy silently
// starts with the default from the class. Object references, stateFlags, targetUid and the stun
// counter are left out on purpose of the list: a copy starts unbound, without a target and in
// kAnimNone, and its own OnInit has to find its own children. Copied references would point at the
// source's mesh, strings and attack volume.
HeavyEnemy::HeavyEnemy(const HeavyEnemy &source)
    : EnemyCharacter(source), chasePlayer_(source.chasePlayer_), hoverDist_(source.hoverDist_),
      hoverDistLeeway_(source.hoverDistLeeway_), attackDamage_(source.attackDamage_),
      attackAnticipationSpinCount_(source.attackAnticipationSpinCount_), slamHitTime_(source.slamHitTime_),
      fov_(source.fov_), aggroDistance_(source.aggroDistance_), prioritizePlayer_(source.prioritizePlayer_),
      goldfishMemoryDuration_(source.goldfishMemoryDuration_), attackCooldownMin_(source.attackCooldownMin_),
      attackCooldownMax_(source.attackCooldownMax_), bodyEmissiveCol_(source.bodyEmissiveCol_),
      stringHealthyEmissiveCol_(source.stringHealthyEmissiveCol_),
      stringDeadEmissiveCol_(source.stringDeadEmissiveCol_), deathFadeOutTime_(source.deathFadeOutTime_),
      puppetStringNumSegments_(source.puppetStringNumSegments_),
      puppetStringUpdateTick_(source.puppetStringUpdateTick_), segmentSize_(source.segmentSize_),
      stringLerp_(source.stringLerp_), lightDamageThreshold_(source.lightDamageThreshold_),
      lightDamagedParticlePrefabName_(source.lightDamagedParticlePrefabName_),
      heavyDamagedParticlePrefabName_(source.heavyDamagedParticlePrefabName_),
      slamParticlePrefabName_(source.slamParticlePrefabName_),
      slamSwipeParticlePrefabName_(source.slamSwipeParticlePrefabName_),
      trailRendererNames_(source.trailRendererNames_), stunThreshold_(source.stunThreshold_),
      stunDiminish_(source.stunDiminish_), stunDelayBeforeDiminish_(source.stunDelayBeforeDiminish_),
      slamShakeDuration_(source.slamShakeDuration_), slamShakeIntensity_(source.slamShakeIntensity_),
      slamShakeDelay_(source.slamShakeDelay_), shakeDuration_(source.shakeDuration_),
      shakeIntensity_(source.shakeIntensity_), shakeDelay_(source.shakeDelay_),
      deathCameraShakeDuration_(source.deathCameraShakeDuration_),
      deathCameraShakeIntensity_(source.deathCameraShakeIntensity_), numFootstepSounds_(source.numFootstepSounds_),
      footstepFrames_(source.footstepFrames_), lastFootstepIndex(source.lastFootstepIndex),
      deathTimerLength(source.deathTimerLength), slamHitCountdown(source.slamHitCountdown),
      attackColliderTimer(source.attackColliderTimer), memoryTimer(source.memoryTimer) {}

HeavyEnemy::~HeavyEnemy() = default;

// The reference is resolved again on each call and cast to the concrete type, so an empty
// reference and a component of another type both come out as null. Callers test the result each
// time instead of keeping the pointer.
Animator *HeavyEnemy::AnimatorOf() {
    return dynamic_cast<Animator *>(animator_.Get());
}

LineRenderer *HeavyEnemy::StringRenderer(std::size_t side) {
    return enemies::StringRendererOf(*this, side);
}

ShakeObject *HeavyEnemy::MeshShake() {
    return dynamic_cast<ShakeObject *>(meshShake.Get());
}

ShakeObject *HeavyEnemy::CameraShake() {
    return dynamic_cast<ShakeObject *>(cameraShake.Get());
}

// The volume component also leads to the object that is switched on and off, through its owner_;
// without it a slam still runs through its phases but has no volume to switch on.
KnockbackVolume *HeavyEnemy::AttackVolume() {
    return dynamic_cast<KnockbackVolume *>(attackCollider.Get());
}

bool HeavyEnemy::IsPuppetDown() {
    return enemies::PuppetDownFor(*this);
}

// The steps before AnimatorOf fill the references and the steps after it use them: the death
// clip's length needs BindModel, and StraightenStrings needs BindStrings. Moving a use above its
// step would make it work on an empty reference. The first cooldown is drawn from the range here,
// so enemies that wake together need not strike together.
void HeavyEnemy::OnInit() {
    GameCharacter::OnInit();
    attackCooldownTimer = enemies::DrawCooldown(attackCooldownMin_, attackCooldownMax_);
    BindAttackCollider();
    BindSoundPlayer();
    BindModel();
    BindParticlePrefabs();
    BindMeshRenderer();
    BindBody();
    BindPlayerAndPuppet();
    BindStrings();
    BindTrails();
    BindParticlePlaces();
    BindCameraShake();
    Animator *animator = AnimatorOf();
    // Without an animator the length counts as 0, so deathTimerLength becomes 0 too.
    const float death = animator != nullptr ? animator->GetClipLength(HeavyEnemyClip::kDeath) : 0.0f;
    // The thud comes shortly before the clip ends: a death clip of 2 seconds gives 2 * 0.8125 =
    // 1.625 seconds. The lower bound keeps a negative length from reaching the timer.
    deathTimerLength = std::max(0.0f, death * kDeathThudShare);
    // SetState refuses the state the enemy is already in. A new enemy stands in kAnimNone, so the
    // disguise counts as a change and its clip does start.
    SetState(kAnimDisguise);
    // The body starts dark.
    FadeBodyTo(Color(0.0f, 0.0f, 0.0f, 1.0f), kStartFadeSeconds);
    // Needs the string renderers that BindStrings found, and gives the strings a straight start
    // before the first frame relaxes them.
    StraightenStrings();
    // The placement at this moment becomes the home of every later restart, so the object has to
    // stand at its starting place before OnInit runs. The owner must exist, since its transform is
    // read without a check.
    enemies::RememberHome(*this);
}

void HeavyEnemy::BindAttackCollider() {
    GameObject *volume = FindChild(owner_.Get(), HeavyEnemyChild::kAttackCollider);
    // With no such child attackCollider stays empty, and SetAttackVolumeActive then does nothing.
    if (volume == nullptr) {
        return;
    }
    // Off until a slam comes down.
    volume->SetActive(false, true);
    // The child is already off by now, so one that lacks the component stays off for good: later
    // switching goes through the bound component and cannot reach it.
    if (KnockbackVolume *knockback = Require<KnockbackVolume>(volume)) {
        Bind(attackCollider, knockback);
    }
}

void HeavyEnemy::BindSoundPlayer() {
    enemies::BindSoundPlayer(*this);
}

void HeavyEnemy::BindModel() {
    enemies::BindModel(*this, HeavyEnemyChild::kMesh);
}

// Each row pairs a name from the tunables with the reference it fills. The rows hold references to
// the members, so setting an entry writes straight into this enemy.
void HeavyEnemy::BindParticlePrefabs() {
    const struct {
        const std::string &name;
        ObjectRef<Prefab> &reference;
    } prefabs[] = {{lightDamagedParticlePrefabName_, lightDamagedParticlePrefab},
                   {heavyDamagedParticlePrefabName_, heavyDamagedParticlePrefab},
                   {slamParticlePrefabName_, slamParticlePrefab},
                   {slamSwipeParticlePrefabName_, slamSwipeParticlePrefab}};
    // In this order, up to the first that is missing: the ones after it stay unbound even when they exist.
    for (const auto &entry : prefabs) {
        Prefab *prefab = AssetManager::FindPrefab(entry.name);
        // The return leaves the whole method, not just this entry. If the slam prefab is missing,
        // the light and heavy damage prefabs are bound, while the slam and the swipe both stay
        // empty. Changing the order of the rows therefore changes which effects survive a missing
        // prefab.
        if (prefab == nullptr) {
            return;
        }
        entry.reference.Set(prefab->uid_, prefab->GetName());
    }
}

void HeavyEnemy::BindMeshRenderer() {
    enemies::BindMeshRenderer(*this, HeavyEnemyChild::kMesh);
}

// The body is added when the object has none, unlike the model's parts, which are only looked up.
void HeavyEnemy::BindBody() {
    Bind(rigidBody_, FindOrAdd<RigidBody>(owner_.Get()));
}

void HeavyEnemy::BindPlayerAndPuppet() {
    // Fills all three members, so targetUid can already name the puppet before the enemy has seen
    // anything. UpdateTarget leaves it alone while a living enemy is not yet engaged.
    enemies::BindPlayerAndPuppet(player, puppet, targetUid);
}

void HeavyEnemy::BindStrings() {
    // The order fixes the side numbers used by StringRenderer: index 0 is the left bone and index
    // 1 the right. The segment count and size are handed over from the tunables as they stand at
    // set-up.
    const char *const bones[2] = {HeavyEnemyChild::kLeftStringBone, HeavyEnemyChild::kRightStringBone};
    enemies::BindStrings(owner_.Get(), bones, stringRenderers, puppetStringNumSegments_, segmentSize_);
}

void HeavyEnemy::BindTrails() {
    // The whole list is replaced, so running the set-up again does not add the same trails twice.
    // BeginSpins and UpdateSlam switch this list on and off as one.
    trailRenderers = enemies::FindTrails(owner_.Get(), trailRendererNames_);
}

void HeavyEnemy::BindParticlePlaces() {
    GameObject *owner = owner_.Get();
    const struct {
        const char *name;
        ObjectRef<Transform> &reference;
    } places[] = {{HeavyEnemyChild::kSlamParticlePosition, slamParticlePosition},
                  {HeavyEnemyChild::kSlamSwipeParticlePosition, slamSwipeParticlePosition},
                  {HeavyEnemyChild::kDamagedParticlePosition, damagedParticlePosition}};
    // Each place is looked up on its own: a missing one is skipped and the others are still bound,
    // unlike the prefabs, where the first gap ends the step.
    for (const auto &entry : places) {
        if (GameObject *place = FindChild(owner, entry.name)) {
            entry.reference = PlaceRef(place);
        }
    }
}

void HeavyEnemy::BindCameraShake() {
    // The camera is looked up by name among all objects, not below the enemy, so it has to be
    // registered before this enemy is set up. Enemies that find the same camera shake the same
    // ShakeObject.
    if (ShakeObject *shake = Require<ShakeObject>(ObjectRegistry::FindByName("Camera"))) {
        Bind(cameraShake, shake);
    }
}
