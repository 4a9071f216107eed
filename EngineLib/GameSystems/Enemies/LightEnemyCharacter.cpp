/*
 * Lists the light enemy's tunables for the property system, copies an enemy from another and sets
 * it up for play. OnInit runs the binding steps in a fixed order: they look up collaborators in
 * the owner's tree, among the assets or in the scene and keep them as references in members. Small
 * accessors turn some of those references into typed pointers, or null. The sleeping state, the
 * dark fade and the straightened strings come after the binding, because they work on what it
 * found. The home is stored near the end, since an enemy that floats down is then lifted above it
 * and hidden.
 */
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/EnemySetUp.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <cmath>
#include <cstddef>

// clang-format off
PROPERTY_TABLE(LightEnemyCharacter,
    PROPERTY_BASE(EnemyCharacter),
    PROPERTY_GROUP("$Movement Settings",
        PROPERTY(hoverDist_).Text("Distance to maintain from target"),
        PROPERTY(hoverDistLeeway_).Text("Enemy can hover within (hoverDist_ +- hoverDistLeeway_)")),
    PROPERTY_GROUP("$Attack Settings",
        PROPERTY(fov_).Text("FOV to aggro this character"),
        PROPERTY(attackCooldownMin_).Text("Min time between attacks"),
        PROPERTY(attackCooldownMax_).Text("Max time between attacks"),
        PROPERTY(spinAttackDamage_).Text("Damage done per hit"),
        PROPERTY(aggroDistance_).Text("Aggro distance of enemy"),
        PROPERTY(prioritizePlayer_).Text("Prioritize player over puppet?"),
        PROPERTY(goldfishMemoryDuration_).Text("How long before the enemy forgets about the player?"),
        PROPERTY(trailRendererNames_).Text("Trail renderer obj names to activate when atk")),
    PROPERTY_GROUP("$Health Settings",
        PROPERTY(bodyEmissiveCol_).Text("Colour of enemy body"),
        PROPERTY(stringHealthyEmissiveCol_).Text("Emissive colour of string when alive"),
        PROPERTY(stringDeadEmissiveCol_).Text("Emissive colour of string when dead"),
        PROPERTY(deathFadeOutTime_).Text("Time for enemy to fade out"),
        PROPERTY(attackHoldDuration_).Text("How long to hold the attack pose before spinning"),
        PROPERTY(attackTimes_).Text("How many rotations to make in one attack"),
        PROPERTY(puppetStringNumSegments_).Text("Number of line segments in the string"),
        PROPERTY(puppetStringUpdateTick_).Text("How often to update the string"),
        PROPERTY(segmentSize_).Text("Size of each string segment"),
        PROPERTY(stringLerp_).Text("Lerp value")),
    PROPERTY_GROUP("$Wake Up Settings",
        PROPERTY(floatDown_).Text("Float down animation?"),
        PROPERTY(floatHeight_).Text("How high up to start floating down"),
        PROPERTY(floatDuration_).Text("How long to float down for")),
    PROPERTY_GROUP("$Particle Settings",
        PROPERTY(lightDamageThreshold_).Text("Light damage threshold, any damage above this will play heavy effect"),
        PROPERTY(lightDmgParticlePrefabName_).Text("Name of particle prefab to spawn"),
        PROPERTY(heavyDmgParticlePrefabName_).Text("Name of particle prefab to spawn")),
    PROPERTY_GROUP("$Stun Settings",
        PROPERTY(stunThreshold_).Text("How much damage to take before being stunned"),
        PROPERTY(stunDiminish_).Text("How much to reduce the damage counter per second"),
        PROPERTY(stunDelayBeforeDiminish_).Text("How long to wait before diminishing stun counter"),
        PROPERTY(stunDamageCounter_).Flags(property::flags::kSetRefused),
        PROPERTY(timeSinceLastDamaged_).Flags(property::flags::kSetRefused)),
    PROPERTY_GROUP("$Shake Settings",
        PROPERTY(shakeDuration_).Text("How long to shake the light enemy"),
        PROPERTY(shakeIntensity_).Text("How violently to shake the light enemy"),
        PROPERTY(shakeDelay_).Text("How long to wait before shaking the light enemy")),
    PROPERTY_GROUP("$Sound Settings",
        PROPERTY(numFootstepSounds_).Text("How many footstep sounds there are"),
        PROPERTY(footstepFrames_).Text("Which frame of the animation to play the footstep sounds"),
        PROPERTY(numSpinSounds_).Text("How many spin sounds there are")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(LightEnemyCharacter)

namespace {

using characters::WatchedRef;

// The spin volume a set-up finds is sized to the enemy; the one it makes is a box of this world scale.
const Vector3D kFoundSpinScale(1.25f, 1.0f, 1.25f);
const Vector3D kMadeSpinScale(2.0f, 2.0f, 2.0f);
// The start-up fade of the body to black.
constexpr float kStartFadeSeconds = 0.5f;

} // namespace

// Copies the settings and the memory timer by hand, so a new tunable has to be added to this list
// or a copy silently gets its default. What is left out takes the header's initial values: a copy
// has no target, no state flags, a stun counter of 0 and animState at kAnimNone. Its references to
// the spin volume, the strings and the other collaborators are empty as well, so it does not share
// the source's; its own OnInit has to bind them.
LightEnemyCharacter::LightEnemyCharacter(const LightEnemyCharacter &source)
    : EnemyCharacter(source), hoverDist_(source.hoverDist_), hoverDistLeeway_(source.hoverDistLeeway_),
      fov_(source.fov_), attackCooldownMin_(source.attackCooldownMin_), attackCooldownMax_(source.attackCooldownMax_),
      spinAttackDamage_(source.spinAttackDamage_), aggroDistance_(source.aggroDistance_),
      prioritizePlayer_(source.prioritizePlayer_), goldfishMemoryDuration_(source.goldfishMemoryDuration_),
      trailRendererNames_(source.trailRendererNames_), bodyEmissiveCol_(source.bodyEmissiveCol_),
      stringHealthyEmissiveCol_(source.stringHealthyEmissiveCol_),
      stringDeadEmissiveCol_(source.stringDeadEmissiveCol_), deathFadeOutTime_(source.deathFadeOutTime_),
      attackHoldDuration_(source.attackHoldDuration_), attackTimes_(source.attackTimes_),
      puppetStringNumSegments_(source.puppetStringNumSegments_),
      puppetStringUpdateTick_(source.puppetStringUpdateTick_), segmentSize_(source.segmentSize_),
      stringLerp_(source.stringLerp_), floatDown_(source.floatDown_), floatHeight_(source.floatHeight_),
      floatDuration_(source.floatDuration_), lightDamageThreshold_(source.lightDamageThreshold_),
      lightDmgParticlePrefabName_(source.lightDmgParticlePrefabName_),
      heavyDmgParticlePrefabName_(source.heavyDmgParticlePrefabName_), stunThreshold_(source.stunThreshold_),
      stunDiminish_(source.stunDiminish_), stunDelayBeforeDiminish_(source.stunDelayBeforeDiminish_),
      shakeDuration_(source.shakeDuration_), shakeIntensity_(source.shakeIntensity_), shakeDelay_(source.shakeDelay_),
      numFootstepSounds_(source.numFootstepSounds_), footstepFrames_(source.footstepFrames_),
      numSpinSounds_(source.numSpinSounds_), memoryTimer(source.memoryTimer) {}

LightEnemyCharacter::~LightEnemyCharacter() = default;

// The cast gives null both when the reference does not resolve and when it holds another kind of
// component, so callers need a single null check.
Animator *LightEnemyCharacter::AnimatorOf() {
    return dynamic_cast<Animator *>(animator_.Get());
}

// Side 0 is the left forearm's string and side 1 the right one's, in the order BindStrings lists
// the bones.
LineRenderer *LightEnemyCharacter::StringRenderer(std::size_t side) {
    return enemies::StringRendererOf(*this, side);
}

// The reference is kept as a plain Component, so the type is checked on each call; null means
// there is nothing to shake.
ShakeObject *LightEnemyCharacter::MeshShake() {
    return dynamic_cast<ShakeObject *>(meshShake.Get());
}

bool LightEnemyCharacter::IsPuppetDown() {
    return enemies::PuppetDownFor(*this);
}

void LightEnemyCharacter::OnInit() {
    GameCharacter::OnInit();
    DrawFirstCooldown();
    BindSpinAttack();
    BindSoundPlayer();
    BindModel();
    BindParticlePrefabs();
    BindMeshRenderer();
    BindPlayerAndPuppet();
    BindStrings();
    BindTrails();
    // animState is still kAnimNone on a new enemy, so SetState does not refuse this as the state
    // it is already in.
    SetState(kAnimAsleep);
    // The body starts dark.
    colourFadeTarget = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Timer and duration are equal, which puts the fade at its beginning with the whole half
    // second to run.
    colourFadeTimer = kStartFadeSeconds;
    colourFadeDuration = kStartFadeSeconds;
    // Needs the renderers that BindStrings has bound above.
    StraightenStrings();
    // Must come before HideAboveHome: that step moves the enemy up from homePosition, and the
    // raised spot would otherwise be remembered as its home.
    enemies::RememberHome(*this);
    if (floatDown_) {
        HideAboveHome();
    }
}

// Gives a new enemy a cooldown before its first attack too, so with a minimum above zero it cannot
// strike on its first frame.
void LightEnemyCharacter::DrawFirstCooldown() {
    DrawCooldown();
}

// Ends with spinAttackObject set to a switched-off volume centred on the enemy, either the
// prefab's own child or a new one. If the new one cannot be allocated, the reference stays unset
// and the rest of the set-up goes on.
void LightEnemyCharacter::BindSpinAttack() {
    GameObject *owner = owner_.Get();
    if (GameObject *found = FindChild(owner, LightEnemyChild::kSpinAttack)) {
        // The prefab's own volume, sized to the enemy at its centre.
        found->SetActive(false, true);
        // A local scale multiplies with the enemy's own: on an enemy of scale 2 the volume becomes
        // 2.5 wide in x and z and 2 high.
        found->transform_.SetLocalScale(kFoundSpinScale);
        found->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
        found->transform_.SetLocalRotation(0.0f, 0.0f, 0.0f);
        // Kept as a reference to be resolved at each use, not as a raw pointer.
        spinAttackObject = WatchedRef(found);
        return;
    }
    // None in the prefab: a trigger box on the spin's layer, made in the scene and then put at the enemy's centre.
    // The set-up broadcast reaches the box's collider as it walks on to the enemy's children.
    GameObject *made = MemoryPool::New<GameObject>(LightEnemyChild::kSpinAttack, Vector3D(0.0f, 0.0f, 0.0f),
                                                   Vector3D(0.0f, 0.0f, 0.0f), kMadeSpinScale);
    if (made == nullptr) {
        return;
    }
    // Starts switched off, as the found volume does; SetSpinAttackActive is what switches it on.
    made->SetActive(false, true);
    made->SetTag(kLightEnemySpinAttackTag);
    if (AABBCollider3D *box = made->AddComponent<AABBCollider3D>()) {
        // A trigger reports what it touches without pushing it away, which is what OnTrigger needs
        // to count the spin's hits.
        box->isTrigger = true;
    }
    SceneManager::AddToScene(made);
    owner->transform_.AddChild(&made->transform_);
    // Set after AddChild, because a local position is measured from the parent: zero now means the
    // enemy's centre, while before it meant the scene's origin.
    made->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    spinAttackObject = WatchedRef(made);
}

void LightEnemyCharacter::BindSoundPlayer() {
    enemies::BindSoundPlayer(*this);
}

void LightEnemyCharacter::BindModel() {
    enemies::BindModel(*this, LightEnemyChild::kMesh);
}

// Looks up both hit particles by name once, so that a hit only has to resolve a reference.
void LightEnemyCharacter::BindParticlePrefabs() {
    // Pairs each name with the member it fills. Both are held as C++ references, so setting an
    // entry writes to the enemy's own member even though the table is const.
    const struct {
        const std::string &name;
        ObjectRef<Prefab> &reference;
    } prefabs[] = {{lightDmgParticlePrefabName_, lightDmgParticlePrefab},
                   {heavyDmgParticlePrefabName_, heavyDmgParticlePrefab}};
    for (const auto &entry : prefabs) {
        // A name without a prefab leaves its reference as it was, and the other name is still
        // tried.
        if (Prefab *prefab = AssetManager::FindPrefab(entry.name)) {
            // Stores the prefab's uid and name rather than its pointer.
            entry.reference.Set(prefab->uid_, prefab->GetName());
        }
    }
}

// Looks under the same child name as BindModel, so renaming the mesh object affects both steps.
void LightEnemyCharacter::BindMeshRenderer() {
    enemies::BindMeshRenderer(*this, LightEnemyChild::kMesh);
}

// Passes targetUid along with the two references, so the first target is chosen here. It has to
// run before HideAboveHome, which reads the puppet.
void LightEnemyCharacter::BindPlayerAndPuppet() {
    enemies::BindPlayerAndPuppet(player, puppet, targetUid);
}

void LightEnemyCharacter::BindStrings() {
    // Left first: the position in this array is the side that StringRenderer takes, so swapping
    // the names would swap the strings.
    const char *const bones[2] = {LightEnemyChild::kLeftStringBone, LightEnemyChild::kRightStringBone};
    enemies::BindStrings(owner_.Get(), bones, stringRenderers, puppetStringNumSegments_, segmentSize_);
}

// Assigns a whole new list, so running the set-up again does not add the trails twice. If the
// second of three names has no trail, only the first trail is kept, even when the third exists.
void LightEnemyCharacter::BindTrails() {
    // In list order, up to the first name without a trail.
    trailRenderers = enemies::FindTrails(owner_.Get(), trailRendererNames_);
}

// Puts the enemy in its waiting place for the descent: raised, unseen and with its rigid body off.
// The renderer and the body both have to be enabled again before it can be seen and take part in
// physics.
void LightEnemyCharacter::HideAboveHome() {
    SetState(kAnimDescend);
    // Measured from homePosition and not from the current position, so repeated calls do not lift
    // it further: a home at height 2 with a floatHeight_ of 10 gives 12 each time. homePosition
    // itself is unchanged.
    owner_.Get()->transform_.SetPosition(homePosition + Vector3D(0.0f, floatHeight_, 0.0f));
    if (VulkanRenderer *renderer = meshRenderer.Get()) {
        renderer->isEnabled = false;
    }
    // Renderer and body are checked separately, so an enemy that lacks one still has the other
    // switched off.
    if (RigidBody *body = Body()) {
        body->isEnabled = false;
    }
    // A puppet that resolves becomes the target whatever was chosen before; without one the
    // earlier target stays.
    if (GameObject *puppetObject = puppet.Get()) {
        targetUid = puppetObject->uid_;
    }
}
