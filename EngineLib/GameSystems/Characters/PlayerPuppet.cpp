/*
 * Binds the puppet to the player, camera, hitboxes, effects and sounds at set-up and then steps
 * its state frame by frame. Set-up is a chain of steps in OnInit in which later ones use what
 * earlier ones bound; a collaborator it cannot do without ends the process, while optional ones
 * stay unbound and are tested at use. OnUpdate steps slow motion and the hand-touch pose, then
 * runs combat, the end of a broken-off pull or the menu idle, and last the blink and movement
 * input. OnLateUpdate places the ground markers and the charge bar. MountPlayer and DismountPlayer
 * switch between the two states told apart by isDeployed_.
 */
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SegmentHit.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <type_traits>
#include <utility>

// A value entry whose key is not the member's name: an element of a member array, a field of a member record or a
// member shown under a display name.
#define PUPPET_KEY(key, member)                                                                                        \
    ::property::MakeMemberEntry<std::remove_cvref_t<decltype(std::declval<Self &>().member)>>(                         \
        key, static_cast<std::int64_t>(offsetof(Self, member)))

// clang-format off
PROPERTY_TABLE(PlayerPuppet,
    PROPERTY_BASE(GameCharacter),
    PROPERTY_GROUP("$Movement Stuff",
        PROPERTY(followSpeed_).Text("Max speed of puppet when deployed"),
        PROPERTY(undeployedSpeed_).Text("Max speed of puppet when undeployed"),
        PROPERTY(distanceOffsetToLookInfront_).Text("Amount to look infront indicator visual")),
    PROPERTY_GROUP("$Sendout, Callback & Indicator Stuff",
        PROPERTY(minDistFromPlayer_).Text("Min distance to send puppet out"),
        PROPERTY(maxDistFromPlayer_).Text("Max distance of the puppet to player"),
        PROPERTY(indicatorMoveSpeed_).Text("Indicator move speed"),
        PROPERTY(pullPlayerSpeed_).Text("Speed that player is pulled to puppet"),
        PROPERTY(dashSpeed_).Text("Speed that puppet dashes out"),
        PROPERTY(returnSpeed_).Text("Speed of pulling puppet back"),
        PROPERTY(sendOutWait_).Text("Time to wait before sending out puppet"),
        PROPERTY(pullBackWait_).Text("Time to wait before pulling back puppet"),
        PROPERTY(minTetherDistDuringRegen_).Text("Minimum distance of tethering when dead"),
        PROPERTY(nameOfObjToPullTo_).Text("Name of object to pull to for pull explosion")),
    PROPERTY_GROUP("$Attack Stuff",
        PROPERTY(heavyAttackSlamDownSpeed_).Text("Speed that puppet goes down when performing heavy attack"),
        PROPERTY(mountedAttackSlamDownSpeed_).Text("Speed that puppet goes down when performing mounted attack"),
        PROPERTY_GROUP("$Damage",
            PUPPET_KEY("Light Attack 1 Damage", attacksDamage_[0]).Text("Damage done by light attack 1"),
            PUPPET_KEY("Light Attack 2 Damage", attacksDamage_[1]).Text("Damage done by light attack 2"),
            PUPPET_KEY("Light Attack 3 Damage", attacksDamage_[2]).Text("Damage done by light attack 3"),
            PUPPET_KEY("Light Attack 4 Damage", attacksDamage_[3]).Text("Damage done by light attack 4"),
            PUPPET_KEY("Heavy Attack 1 Damage", attacksDamage_[4]).Text("Damage done by heavy attack 1"),
            PUPPET_KEY("Heavy Attack 2 Damage", attacksDamage_[5]).Text("Damage done by heavy attack 2"),
            PUPPET_KEY("Mounted Attack Damage", attacksDamage_[6]).Text("Damage done by mounted attack"),
            PUPPET_KEY("Dash Attack Damage", attacksDamage_[7]).Text("Damage done by dash attack"),
            PROPERTY(callbackExplosionDamage_).Text("Callback explosion damage"),
            PROPERTY(pullPlayerExplosionDamage_).Text("Pull player explosion damage"),
            PROPERTY(pullPlayerExplosionRequiredGauge_).Text("Min combo gauge to activate pull player explosion"),
            PROPERTY(dashingKnockbackDamage_).Text("Damage done by dash knockback"),
            PROPERTY(reviveExplosionDamage_).Text("Revive explosion damage")),
        PROPERTY_GROUP("$Hit Times",
            PUPPET_KEY("Light Attack 1 Hit Time", hitTimes_[0]).Text("Hit time of light attack 1"),
            PUPPET_KEY("Light Attack 2 Hit Time", hitTimes_[1]).Text("Hit time of light attack 2"),
            PUPPET_KEY("Light Attack 3 Hit Time", hitTimes_[2]).Text("Hit time of light attack 3"),
            PUPPET_KEY("Light Attack 4 Hit Time", hitTimes_[3]).Text("Hit time of light attack 4"),
            PUPPET_KEY("Heavy Attack 1 Hit Time", hitTimes_[4]).Text("Hit time of heavy attack 1"),
            PUPPET_KEY("Heavy Attack 2 Hit Time", hitTimes_[5]).Text("Hit time of heavy attack 2"),
            PUPPET_KEY("Mounted Hit Time", hitTimes_[6]).Text("Hit time of mounted attack"),
            PUPPET_KEY("Dash Hit Time", hitTimes_[7]).Text("Hit time of dash attack"),
            PUPPET_KEY("Cancel Delay Time", originalCancelDelayTime_).Text("Delay after hit time before allowed to combo")),
        PROPERTY_GROUP("$Explosion Time",
            PROPERTY(callbackExplosionTime_).Text("Time that callback explosion is active"),
            PROPERTY(pullPlayerExplosionTime_).Text("Time that pull player explosion is active"),
            PUPPET_KEY("reviveExplosionTimer_", reviveExplosionTime_).Text("Time that revive explosion is active")),
        PROPERTY_GROUP("$Combo Charge",
            PUPPET_KEY("Light attack 1 combo charge", comboCharge_[0]).Text("Amount of combo charge for light attack 1"),
            PUPPET_KEY("Light attack 2 combo charge", comboCharge_[1]).Text("Amount of combo charge for light attack 2"),
            PUPPET_KEY("Light attack 3 combo charge", comboCharge_[2]).Text("Amount of combo charge for light attack 3"),
            PUPPET_KEY("Light attack 4 combo charge", comboCharge_[3]).Text("Amount of combo charge for light attack 4"),
            PUPPET_KEY("Heavy attack 1 combo charge", comboCharge_[4]).Text("Amount of combo charge for heavy attack 1"),
            PUPPET_KEY("Heavy attack 2 charge", comboCharge_[5]).Text("Amount of combo charge for heavy attack 2"),
            PUPPET_KEY("Dash attack charge", comboCharge_[7]).Text("Amount of combo charge for dash attack")),
        PROPERTY_GROUP("$Knockback Stuff",
            PROPERTY(dashingForwardForce_).Text("Forward force of dash knockback"),
            PROPERTY(dashingUpwardForce_).Text("Upward force of dash knockback"),
            PROPERTY(dashingOutwardForce_).Text("Outward force of dash knockback"),
            PROPERTY(heavyAttack1UpwardForce_).Text("Upward force of heavy attack first hit"),
            PROPERTY(heavyAttack2UpwardForce_).Text("Upward force of heavy attack second hit"),
            PROPERTY(heavyAttack2OutwardForce_).Text("Outward force of heavy attack second hit"),
            PROPERTY(pullPlayerUpwardForce_).Text("Upward force of pulling player explosion"),
            PROPERTY(pullPlayerOutwardForce_).Text("Outward force of pulling player explosion"),
            PROPERTY(mountedAttackUpwardForce_).Text("Upward force of mounted attack"),
            PROPERTY(mountedAttackOutwardForce_).Text("Outward force of mounted attack"),
            PROPERTY(callbackInwardForce_).Text("Inward force of callback explosion"),
            PROPERTY(callbackUpwardForce_).Text("Upward force of callback explosion"),
            PROPERTY(lightAttackUpwardForce_).Text("Upward force of light attack"),
            PROPERTY(lightAttackOutwardForce_).Text("Outward force of light attack"),
            PROPERTY(distToNotKnockEnemies_).Text("Distance of dash from end that enemies won't get knocked back"),
            PROPERTY(killingBlowUpwardForce_).Text("Upward force of killing blow"),
            PROPERTY(killingBlowOutwardForce_).Text("Outward force of killing blow"),
            PROPERTY(reviveExplosionUpwardForce_).Text("Upward force of revive explosion"),
            PROPERTY(reviveExplosionOutwardForce_).Text("Outward force of revive explosion"),
            PROPERTY(outwardVecRotationL1_).Text("Light attack 1 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL2_).Text("Light attack 2 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL3_).Text("Light attack 3 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL4_).Text("Light attack 4 outward vector rotation (90 = left, -90 = right)")),
        PROPERTY_GROUP("$Knockback Stun",
            PROPERTY(dashingKnockbackDuration_).Text("Duration of dash knockback before re-capping velocity"),
            PROPERTY(mountedAttackKnockbackDuration_)
                .Text("Duration of mounted attack knockback before re-capping velocity"),
            PROPERTY(callbackKnockbackDuration_).Text("Duration of callback knockback before re-capping velocity"),
            PROPERTY(pullPlayerKnockbackDuration_).Text("Duration of player knockback before re-capping velocity"),
            PROPERTY(heavyAttackKnockbackDuration_)
                .Text("Duration of heavy attack knockback before re-capping velocity"),
            PROPERTY(lightAttackKnockbackDuration_)
                .Text("Duration of light attack knockback before re-capping velocity"),
            PROPERTY(reviveExplosionKnockbackDuration_)
                .Text("Duration of revive explosion knockback before re-capping velocity")),
        PROPERTY(callbackExplosionHealing_).Text("Callback explosion healing")),
    PROPERTY_GROUP("$Effects",
        PROPERTY(lightDamageThreshold_).Text("Any damage above this will play the heavy damage effect"),
        PROPERTY_GROUP("$Prefab Stuff",
            PROPERTY(callbackExplosionPrefabName_).Text("Name of callback explosion prefab"),
            PROPERTY(pullPlayerExplosionPrefabName_).Text("Name of pulling player explosion prefab"),
            PROPERTY(lightDamagedParticleEffectName_).Text("Name of puppet light damaged particle effect prefab"),
            PROPERTY(heavyDamagedParticleEffectName_).Text("Name of puppet heavy damaged particle effect prefab"),
            PROPERTY(damagedParticleEffectYOffset_).Text("Y offset for damaged particle effect"),
            PROPERTY(comboGaugePSPrefabName_).Text("Name of combo gauge particle effect prefab"),
            PROPERTY(comboGaugeParticleEffectYOffset_).Text("Y offset (local) for combo gauge particle effect"),
            PROPERTY(heavyAttackSlamPSPrefabName_).Text("Name of heavy attack slam particle effect prefab"),
            PROPERTY(mountedAttackSlamPSPrefabName_).Text("Name of mounted attack slam particle effect prefab"),
            PROPERTY(dashPSPrefabName_).Text("Name of dash particle effect prefab"),
            PROPERTY(deathPSPrefabName_).Text("Name of death particle effect prefab"),
            PUPPET_KEY("Light Attack 1 Effect Name", lightAttack1EffectPrefabName_)
                .Text("Name of light attack 1 effect prefab"),
            PUPPET_KEY("Light Attack 2 Effect Name", lightAttack2EffectPrefabName_)
                .Text("Name of light attack 2 effect prefab"),
            PUPPET_KEY("Light Attack 3 Effect Name", lightAttack3EffectPrefabName_)
                .Text("Name of light attack 3 effect prefab"),
            PUPPET_KEY("Light Attack 4 Effect Name", lightAttack4EffectPrefabName_)
                .Text("Name of light attack 4 effect prefab"),
            PUPPET_KEY("Heavy Attack 1 Effect Name", heavyAttack1EffectPrefabName_)
                .Text("Name of heavy attack 1 effect prefab"),
            PUPPET_KEY("Heavy Attack 2 Effect Name", heavyAttack2EffectPrefabName_)
                .Text("Name of heavy attack 2 effect prefab"),
            PUPPET_KEY("Dash Attack Effect Name", dashAttackEffectPrefabName_).Text("Name of dash attack effect prefab"),
            PUPPET_KEY("Cancel Attack Effect Name", cancelAttackEffectPrefabName_)
                .Text("Name of cancel attack effect prefab"),
            PROPERTY(recoveryEffectPrefabName_).Text("Recovery Effect Name"),
            PROPERTY(recoverySuckInParticleSpeed_).Text("Recovery Effect Suck Back Speed"),
            PROPERTY(nameOfObjToSuckParticlesTo_).Text("Name of Object to Suck Recovery Effect To"),
            PROPERTY(chargingEffectPrefabName_).Text("Name of charging particle effect prefab"),
            PROPERTY(callbackLandingEffectPrefabName_).Text("Name of callback landing particle effect prefab"),
            PROPERTY(postRecoveryEffectPrefabName_).Text("Name of post recovery particle effect prefab"),
            PROPERTY(reviveExplosionPrefabName_).Text("Name of revive explosion particle effect prefab"),
            PROPERTY(hi5TouchEffectPrefabName_).Text("Name of hi 5 touch particle effect prefab"),
            PROPERTY(movingSmokeEffectPrefabName_).Text("Moving smoke particle effect prefab"),
            PROPERTY(groundCrackEffectPrefabName_).Text("Ground crack particle effect prefab"),
            PROPERTY(pullForwardExplosionReadyEffectPrefabName_)
                .Text("Pull forward explosion ready particle effect prefab")),
        HEALTH_GLOW_ROWS,
        PROPERTY_GROUP("$Combo Gauage",
            PUPPET_KEY("comboPSValues_.scale", comboPSValues_.scale).Text("Combo gauge particle min/max scale"),
            PUPPET_KEY("comboPSValues_.lifetime", comboPSValues_.lifetime).Text("Combo gauge particle min/max lifetime"),
            PUPPET_KEY("comboPSValues_.delay", comboPSValues_.delay).Text("Combo gauge particle min/max delay"),
            PUPPET_KEY("comboPSValues_.minColor", comboPSValues_.minColor).Text("Combo gauge particle color A"),
            PUPPET_KEY("comboPSValues_.endColorAtPullExplosion", comboPSValues_.endColorAtPullExplosion)
                .Text("Combo gauge particle color B"),
            PUPPET_KEY("comboPSValues_.startColorAtPullExplosion", comboPSValues_.startColorAtPullExplosion)
                .Text("Combo gauge particle color C"),
            PUPPET_KEY("comboPSValues_.maxColor", comboPSValues_.maxColor).Text("Combo gauge particle color D"),
            PUPPET_KEY("comboPSValues_.maxAlpha", comboPSValues_.maxAlpha).Text("Max alpha value"),
            PROPERTY(objectToDelayName_).Text("Name of object to set delay time"),
            PROPERTY(nameOfObjToAttachComboGaugePS_).Text("Name of object to attach combo gauge effect to")),
        PROPERTY_GROUP("$Screen Shake",
            PROPERTY(pullPlayerScreenShakeDuration_).Text("Pull player screen shake duration"),
            PROPERTY(pullPlayerScreenShakeIntensity_).Text("Pull player screen shake intensity"),
            PROPERTY(mountedAttackScreenShakeDuration_).Text("Mounted attack screen shake duration"),
            PROPERTY(mountedAttackScreenShakeIntensity_).Text("Mounted attack screen shake intensity"),
            PROPERTY(heavyAttackScreenShakeDuration_).Text("Heavy attack screen shake duration"),
            PROPERTY(heavyAttackScreenShakeIntensity_).Text("Heavy attack screen shake intensity")),
        PROPERTY_GROUP("$Hand Trails",
            PUPPET_KEY("Light Attack 1", handTrailObjNamesL1_).Text("Light Attack 1 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 2", handTrailObjNamesL2_).Text("Light Attack 2 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 3", handTrailObjNamesL3_).Text("Light Attack 3 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 4", handTrailObjNamesL4_).Text("Light Attack 4 Hand Trail Object Names"),
            PUPPET_KEY("Heavy Attack 1", handTrailObjNamesH1_).Text("Heavy Attack 1 Hand Trail Object Names"),
            PUPPET_KEY("Heavy Attack 2", handTrailObjNamesH2_).Text("Heavy Attack 2 Hand Trail Object Names"),
            PUPPET_KEY("Mounted Attack", handTrailObjNamesM_).Text("Mounted Attack Hand Trail Object Names"),
            PUPPET_KEY("Dash Attack", handTrailObjNamesD_).Text("Dash Attack Hand Trail Object Names")),
        PROPERTY_GROUP("$Sound",
            PUPPET_KEY("Min Swipe Pitch", minSwipePitch_).Text("Minimum pitch of swipe"),
            PUPPET_KEY("Max Swipe Pitch", maxSwipePitch_).Text("Maximum pitch of swipe"))),
    PROPERTY_GROUP("$Slow Mo",
        SLOW_MOTION_DEATH_ROWS,
        PROPERTY(pullSlowMoTime_).Text("Time in game that slow mo is active (pulling player)"),
        PROPERTY(pullSlowMoSpeed_).Text("Time scale during slow mo (pulling player)"),
        PROPERTY(pullSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (pulling player)"),
        PROPERTY(pullSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (pulling player)"),
        PROPERTY(distToStartPullSlowMo_).Text("Distance between player and puppet to start pulling player slow mo"),
        PROPERTY(hi5poseTime_).Text("Time that puppet and player are in frame where their hands touch"),
        PROPERTY(camYOffsetInHi5Pose_).Text("Camera y offset when in hi 5 pose"),
        PROPERTY(hi5poseRotLerpInSpeed_).Text("Hi 5 pose rotation lerp in speed"),
        PROPERTY(hi5poseRotLerpOutSpeed_).Text("Hi 5 pose rotation lerp out speed")),
    PROPERTY_GROUP("$Deprecated",
        PROPERTY(numOfDashSpots_).Text("Number of fixed positions that puppet can be sent out to"),
        PROPERTY(mountedAttackLightDamage_).Text("Damage of small kicks of mounted attack"),
        PROPERTY(mountedAttackHeavyDamage_).Text("Damage of last kick of mounted attack")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerPuppet)

PlayerPuppet::PlayerPuppet() : HealthGlow(0.0f, 0.0f, 0.0f), SlowMotion(0.0f, 0.0f, 0.0f, 0.0f) {}

PlayerPuppet::PlayerPuppet(const PlayerPuppet &source) = default;

PlayerPuppet::~PlayerPuppet() = default;

// One flag for the whole class, so it outlives any single puppet; the reset registered below puts
// it back to false at the World stage, or a new world would start with the old value.
bool PlayerPuppet::LandingFired = false;
const StateReset kLandingFiredReset(ResetStage::World, "PlayerPuppet::LandingFired",
                                    [] { PlayerPuppet::LandingFired = false; });

namespace {

using namespace puppet_support;

using characters::Bind;
using characters::BreadthFirst;
using characters::InMenu;
using characters::NewInstance;
using characters::RefTo;
using characters::Spawn;
using characters::WatchedRef;
using characters::WindowFocused;

constexpr const wchar_t *kSourcePath = L"EngineLib\\GameSystems\\Characters\\PlayerPuppet";
// What the checks of this file have in common in their report; NeededAt adds the text of the
// condition that failed.
constexpr ErrorLog::ReportText kSetUpReport{L"false", kSourcePath, {}};

constexpr float kMountDistance = 1.5f; // an interrupted pull closer than this ends on the puppet
// Stands in when the scene has no PlayerCinematics to give the distance.
constexpr float kDefaultMenuDistance = 10.0f;
// A virtual-key code, used by KeyDown as an index into the key state arrays.
constexpr int kDebugCtrlKey = 0x11;
constexpr int kDebugFillKey = 0x31; // '1'

// Indexed by attack like PuppetChild::kHitboxes, hitTimes_ and attacksDamage_: 0 to 3 are the
// light attacks, 4 and 5 the heavy ones, 6 the mounted and 7 the dash attack. The order must match
// in all of them, or a failed check names the wrong child.
const char *const kMissingHitbox[PlayerPuppet::kAttackCount] = {
    "PlayerPuppet no LightAttack1 child",  "PlayerPuppet no LightAttack2 child", "PlayerPuppet no LightAttack3 child",
    "PlayerPuppet no LightAttack4 child",  "PlayerPuppet no HeavyAttack1 child", "PlayerPuppet no HeavyAttack2 child",
    "PlayerPuppet no MountedAttack child", "PlayerPuppet no DashAttack child",
};
// While one of these plays, IsPlayingTransitionClip answers true and MountPlayer does not cut it
// off with the defence idle. A new in-between clip that must play to its end on mounting belongs
// in this list.
const char *const kTransitionClips[] = {
    PuppetClip::kLightAttack1ToIdle, PuppetClip::kLightAttack2EndToIdle,
    PuppetClip::kDashAttackToIdle,   PuppetClip::kIdleToPullback,
    PuppetClip::kPullbackToIdle,     PuppetClip::kFlinchDefense,
    PuppetClip::kFlinchOffense,      PuppetClip::kWarpBack,
    PuppetClip::kWarpAway,           PuppetClip::kDeath,
    PuppetClip::kPullForwardStart,   PuppetClip::kPullForwardEnd,
    PuppetClip::kEntranceIdleLook,
};

// A collaborator the puppet cannot do without (the message says which): when it is missing the process ends
// through the critical report, which names the check's condition, its message, this file and the line of the check.
// Needed(condition, message) passes the condition's text.
void NeededAt(bool present, const wchar_t *condition, const char *message, std::uint32_t line) {
    if (!present) {
        // The file name may be taken here because the callers are in this same file. The line may
        // not: it has to come in as an argument, or each report would give the line of this call.
        ErrorLog::Critical(false, message, kSetUpReport.WithExpression(condition), __builtin_FILE(), line);
    }
}
// A macro, since the text of the condition and the line of the check can only be taken where the
// check is written. Joining the text to a wide literal makes the whole of it wide, as NeededAt
// takes it.
#define Needed(present, message) NeededAt((present), L"" #present, (message), __builtin_LINE())

// Makes a pooled object at the origin, unrotated and at scale one. It is neither given a parent
// nor added to a scene here; the caller does what it needs of that, as BindModel does for the
// light and PlaceChargeBar for the bar.
GameObject *NewObject(const std::string &name) {
    return MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                       Vector3D(1.0f, 1.0f, 1.0f));
}

// Appends to the list without clearing it first. The entries are references and not owners, so
// whoever walks the list later has to test each one for null, as UpdateComboGaugeEffect does.
void CollectParticles(GameObject *root, std::vector<ObjectRef<ParticleSystem>> &into) {
    for (GameObject *object : BreadthFirst(root)) {
        if (ParticleSystem *system = object->GetComponent<ParticleSystem>()) {
            into.push_back(RefTo<ParticleSystem>(system));
        }
    }
}

bool KeyDown(const std::uint8_t *state, int key) {
    // Without a state array no key counts as down. The threshold ignores the low four bits of the
    // entry: a value of 1 is not a press, 128 is.
    return state != nullptr && state[key] > 15;
}

} // namespace

// The order of the steps matters. TakeDefenceStance reads the scale of the player that BindPlayer
// found, and the steps that take the animator need BindModel. PlaceChargeBar needs the bar from
// BindBarAndSounds and the height that BindIndicators sets. The pointers can be dereferenced
// without a test because a failed check ends the process before they are returned.
void PlayerPuppet::OnInit() {
    GameCharacter::OnInit();
    BindCamera();
    PlayerCharacter *character = BindPlayer();
    BindHitboxesAndExplosions();
    BindIndicators();
    ProgressBarController *bar = BindBarAndSounds();
    Animator *animator = BindModel();
    PlaceComboGaugeAndTrails();
    TakeDefenceStance(*animator);
    PlaceChargeBar(*bar);
    DefaultRegenTether();
    DeriveSlamTimes(*animator);
    AttachCarriedEffects();
    BindCameraPivotAndFlash();
    // Comes after the defence stance because it overrides it: the stance sets the distance to the
    // player to zero and turns gravity on, and the menu pose gives a real distance and turns
    // gravity off.
    if (InMenu()) {
        PoseOnMainMenu(*character);
    }
    sendOutAllowed_ = true;
    // Needs soundPlayer_, so it cannot come before BindBarAndSounds. StopMovingSound silences this
    // same sound.
    UIManager::AddPausedSound(soundPlayer_.Get(), static_cast<int>(kMovingSound));
}

void PlayerPuppet::BindCamera() {
    // The camera, and its shake when it has one.
    GameObject *cameraObject = ObjectRegistry::FindByName("Camera");
    Needed(cameraObject != nullptr, "PlayerPuppet could not find Camera object in scene");
    VulkanCamera *camera = cameraObject->GetComponent<VulkanCamera>();
    Needed(camera != nullptr, "PlayerPuppet could not find VulkanCamera component on Camera object");
    Bind(camera_, camera);
    // A camera without a shake is no error: cameraShake_ then stays unbound and has to be tested
    // before use.
    if (ShakeObject *shake = cameraObject->GetComponent<ShakeObject>()) {
        Bind(cameraShake_, shake);
    }
}

// Finds the player object, his character, his animator and his body, and ends the process when one
// of them is absent. The character is handed back for the menu pose, which needs it as its own
// type.
PlayerCharacter *PlayerPuppet::BindPlayer() {
    // The player, seated at his offsets.
    GameObject *playerObject = ObjectRegistry::FindByName(kPlayerObjectName);
    Needed(playerObject != nullptr, "PlayerPuppet could not find Player object in scene");
    player_ = WatchedRef(playerObject);
    PlayerCharacter *character = playerObject->GetComponent<PlayerCharacter>();
    Needed(character != nullptr, "PlayerPuppet could not find PlayerCharacter component on Player object");
    Bind(playerCharacter_, character);
    GameObject *playerAnimatorObject = FindChild(playerObject, PlayerChild::kAnimator);
    Needed(playerAnimatorObject != nullptr, "PlayerPuppet could not find Animator child of Player object");
    Animator *playerAnimator = playerAnimatorObject->GetComponent<Animator>();
    // The model's own animator comes first. Only without one is the character's reference asked,
    // and should that give none either, the check that follows ends the process.
    if (playerAnimator == nullptr) {
        // The player's set-up makes itself an animator when its model has none: the puppet reads that one.
        playerAnimator = AnimatorOf(character->animator_);
    }
    Needed(playerAnimator != nullptr, "PlayerPuppet could not find Animator component on Player's Animator child");
    Bind(playerAnimator_, playerAnimator);
    RigidBody *playerBody = playerObject->GetComponent<RigidBody>();
    Needed(playerBody != nullptr, "PlayerPuppet could not find RigidBody component on Player object");
    // The player's speed limit and friction as they stand at set-up, kept so that they are still
    // known after his body has been given other values.
    playerMaxXZSpeed_ = playerBody->maxXZ_speed;
    playerFriction_ = playerBody->frictionCoefficient_;
    // These are local coordinates, counted from whatever the player hangs on: centred sideways,
    // with the character's own offsets for height and depth.
    playerObject->transform_.SetLocalPosition(0.0f, character->yoffset, character->backoffset);
    return character;
}

// Hitboxes are looked up among the puppet's children, so they move with it. The explosions are
// looked up by name in the whole registry and have to be placed by the code that sets them off, as
// UpdateHi5Pose does. Both kinds start switched off, so nothing is struck before an attack or
// explosion begins.
void PlayerPuppet::BindHitboxesAndExplosions() {
    GameObject *owner = owner_.Get();
    // The hitboxes in attack-index order, at the puppet's centre and switched off.
    for (int i = 0; i < kAttackCount; ++i) {
        GameObject *hitbox = FindChild(owner, PuppetChild::kHitboxes[i]);
        Needed(hitbox != nullptr, kMissingHitbox[i]);
        hitbox->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
        hitbox->SetActive(false, true);
        hitboxes_[i] = WatchedRef(hitbox);
    }

    // Ties a name and its error message to the member that receives the object. The member is held
    // by reference, so the loop below writes straight into the puppet's own field.
    struct Explosion {
        const char *name;
        const char *missing;
        ObjectRef<GameObject> &reference;
    };
    const Explosion explosions[] = {
        {PuppetChild::kCallbackExplosion, "PlayerPuppet could not find CallbackExplosion object in scene",
         callbackExplosion_},
        {PuppetChild::kPullPlayerExplosion, "PlayerPuppet could not find PullPlayerExplosion object in scene",
         pullPlayerExplosion_},
        {PuppetChild::kReviveExplosion, "PlayerPuppet could not find ReviveExplosion object in scene",
         reviveExplosion_},
    };
    // Another explosion object needs just a row in the table above; it is then found, checked,
    // switched off and remembered like the rest.
    for (const Explosion &explosion : explosions) {
        GameObject *object = ObjectRegistry::FindByName(explosion.name);
        Needed(object != nullptr, explosion.missing);
        object->SetActive(false, true);
        explosion.reference = WatchedRef(object);
    }
}

void PlayerPuppet::BindIndicators() {
    GameObject *visuals = ObjectRegistry::FindByName("PuppetIndicatorVisuals");
    Needed(visuals != nullptr, "PlayerPuppet could not find PuppetIndicatorVisuals object in scene");
    // Read by LayChargeBar as the height of the charge bar, so it must be set before
    // PlaceChargeBar runs.
    indicatorHeight_ = 0.5f;
    indicatorVisuals_ = WatchedRef(visuals);
    GameObject *indicator = ObjectRegistry::FindByName("PuppetIndicator");
    Needed(indicator != nullptr, "PlayerPuppet could not find PuppetIndicator object in scene");
    indicator_ = WatchedRef(indicator);
}

// Does not return null, since the check ends the process first; OnInit relies on that when it
// dereferences the result for PlaceChargeBar.
ProgressBarController *PlayerPuppet::BindBarAndSounds() {
    ProgressBarController *bar = Require<ProgressBarController>(owner_.Get());
    Needed(bar != nullptr, "PlayerPuppet no ProgressBarController component");
    Bind(progressBar_, bar);
    SoundPlayer *sounds = Require<SoundPlayer>(owner_.Get());
    Needed(sounds != nullptr, "PlayerPuppet no soundplayer component");
    Bind(soundPlayer_, sounds);
    return bar;
}

// Binds the animator, light and renderer. The first must exist in the puppet's tree, while the
// light and the renderer are made when absent, so the puppet can glow whatever its prefab holds.
Animator *PlayerPuppet::BindModel() {
    GameObject *owner = owner_.Get();
    Transform &own = owner->transform_;
    GameObject *animatorObject = FindChild(owner, PuppetChild::kAnimator);
    Needed(animatorObject != nullptr, "PlayerPuppet no Animator child");
    Animator *animator = animatorObject->GetComponent<Animator>();
    Needed(animator != nullptr, "PlayerPuppet no animator component");
    Bind(animator_, animator);
    // A flag left set would make IsPlayingTransitionClip report a transition, and MountPlayer
    // would then leave out the defence idle.
    animator->crossFading_ = false;

    // The light, created when the puppet has none, in the colour of full health.
    PointLight *light = RequireChild<PointLight>(owner, PuppetChild::kPointLight);
    if (light == nullptr) {
        GameObject *lightObject = NewObject(PuppetChild::kPointLight);
        light = lightObject->AddComponent<PointLight>();
        own.AddChild(&lightObject->transform_);
        lightObject->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f); // at the puppet, not at the world's origin
    }
    Bind(light_, light);
    light->color = maxHpEmissiveColor_;

    VulkanRenderer *renderer = FindOrAdd<VulkanRenderer>(animatorObject);
    Bind(animatorRenderer_, renderer);
    // Light and model start in the same colour. UpdateLowHpBlink later changes only the alpha of
    // this one, on the renderer.
    renderer->colorEmissive = maxHpEmissiveColor_;
    return animator;
}

// The gauge effect is placed only when both its prefab and the object to hang it on exist.
// Otherwise nothing is added to comboGaugeEffects_ and the puppet goes on without the effect.
void PlayerPuppet::PlaceComboGaugeAndTrails() {
    // The combo-gauge effect under the object it follows.
    GameObject *gaugeParent = ObjectRegistry::FindByName(nameOfObjToAttachComboGaugePS_);
    if (AssetManager::FindPrefab(comboGaugePSPrefabName_) != nullptr && gaugeParent != nullptr) {
        if (GameObject *instance = NewInstance(comboGaugePSPrefabName_)) {
            gaugeParent->transform_.AddChild(&instance->transform_);
            // Set once the parent is known, so that zero means the centre of the parent and not
            // the world's origin.
            instance->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
            CollectParticles(instance, comboGaugeEffects_);
        }
    }

    // The hand trails of every attack, quiet until the attack starts.
    BindHandTrails();
    // Fills in the attackEffectPrefabNames_ that EnableHitbox looks up by attack index.
    NameAttackEffects();
}

void PlayerPuppet::TakeDefenceStance(Animator &animator) {
    // Half the difference of the two heights, taking the y scale as the height. With a puppet of 3
    // and a player of 2 it is 0.5, which is how much higher the puppet's centre lies when both
    // stand on the same ground.
    heightOffset_ = (owner_.Get()->transform_.GetScale().y - player_.Get()->transform_.GetScale().y) * 0.5f;
    distToPlayer_ = 0.0f;
    if (RigidBody *body = Body()) {
        // The same speed limit and gravity that MountPlayer sets: the puppet begins undeployed,
        // with the player on it.
        body->maxXZ_speed = undeployedSpeed_;
        body->SetGravity(true);
    }
    animator.Play(PuppetClip::kIdleDefense, Animator::kBaseLayer);
}

void PlayerPuppet::PlaceChargeBar(ProgressBarController &bar) {
    GameObject *owner = owner_.Get();
    // The bar sprite: the progress bar's own, else an object of its name, created when missing.
    GameObject *barObject = nullptr;
    // A renderer already linked to the progress bar wins over a search by name, so the sprite that
    // is laid out is the one the bar itself uses.
    if (Component *linked = bar.GetBarRendererRef().Get()) {
        barObject = linked->owner_.Get();
    } else {
        barObject = ObjectRegistry::FindByName(bar.barObjectName_);
        if (barObject == nullptr) {
            barObject = NewObject(bar.barObjectName_);
            // A new bar belongs to the puppet and also has to be added to the scene; one found by
            // name keeps the parent it has.
            barObject->transform_.SetParent(owner);
            SceneManager::AddToScene(barObject);
        }
        // Covers both cases of this branch, the object just made and the one found by name that
        // may have no sprite renderer yet.
        FindOrAdd<SpriteRenderer>(barObject);
    }
    // Built by hand from the object's identifier and name, since the transform is a member of the
    // object and is reached through it. OnLateUpdate uses this reference to move the bar along.
    barSprite_ = ObjectRef<Transform>(barObject->uid_, barObject->GetName(), barObject->uid_);
    LayChargeBar(barObject->transform_);
}

// Hangs the charging and the smoke effect on the puppet so that they travel with it. A prefab that
// gives no instance is passed over, and its list gains no particle systems.
void PlayerPuppet::AttachCarriedEffects() {
    Transform &own = owner_.Get()->transform_;
    if (GameObject *instance = NewInstance(chargingEffectPrefabName_)) {
        own.AddChild(&instance->transform_);
        instance->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
        // The charging effect is also turned to face as the puppet does. The smoke below gets no
        // such line and keeps the rotation of its prefab.
        instance->transform_.SetLocalRotation(0.0f, 0.0f, 0.0f);
        CollectParticles(instance, chargingEffects_);
    }
    if (GameObject *instance = NewInstance(movingSmokeEffectPrefabName_)) {
        own.AddChild(&instance->transform_);
        instance->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
        CollectParticles(instance, movingSmokeEffects_);
    }
}

// Both are optional. The references are cast to their real type where they are used, and
// UpdateHi5Pose leaves out the camera turn or the flash when the cast gives null.
void PlayerPuppet::BindCameraPivotAndFlash() {
    if (GameObject *pivotObject = ObjectRegistry::FindByName("CameraPivot")) {
        if (CameraPivot *pivot = pivotObject->GetComponent<CameraPivot>()) {
            Bind(cameraPivot_, pivot);
        }
    }
    if (GameObject *flashObject = ObjectRegistry::FindByName("ScreenFlashEffect")) {
        if (ScreenFlashEffect *flash = flashObject->GetComponent<ScreenFlashEffect>()) {
            Bind(screenFlash_, flash);
        }
    }
}

void PlayerPuppet::PoseOnMainMenu(PlayerCharacter &character) {
    // On the main menu the player stands off the puppet, idling, the puppet out in front of him.
    player_.Get()->BroadcastOnInit();
    DismountPlayer();
    if (Animator *idle = AnimatorOf(character.animator_)) {
        idle->Restart(PlayerClip::kIdle, Animator::kBaseLayer);
    }
    float distance = kDefaultMenuDistance;
    if (GameObject *cinematicsObject = ObjectRegistry::FindByName("PlayerCinematics")) {
        if (PlayerCinematics *cinematics = cinematicsObject->GetComponent<PlayerCinematics>()) {
            // The cinematics' distance replaces the default, so that the menu pose and the
            // cinematics work with the same number.
            distance = cinematics->puppetDistFromPlayer_;
        }
    }
    // Tether and distance are set to the same value, so the puppet starts at the very end of its
    // string. DismountPlayer sets neither of them.
    tetherLength_ = distance;
    distToPlayer_ = distance;
}

void PlayerPuppet::LayChargeBar(Transform &bar) {
    Transform &own = owner_.Get()->transform_;
    // Flat on the ground, its length the longest string. The quad's +x end, the one its cut-off hides first,
    // points away from the puppet: the bar fills from the puppet outwards as the charge grows.
    bar.SetLocalRotation(90.0f, -90.0f, 0.0f);
    // The longest string is the bar's scale along x, so a quad one unit wide comes out exactly as
    // long as the string can get.
    bar.SetLocalScale(maxDistFromPlayer_, 1.0f, 1.0f);
    // A quad is placed by its centre, hence the half length. With a longest string of 10 the
    // centre lies 5 in front of the puppet and the bar reaches from 0 to 10.
    Vector3D position = own.GetPosition() + own.GetForward() * (maxDistFromPlayer_ / 2.0f);
    position.y += indicatorHeight_;
    bar.SetPosition(position);
}

// Starts the attack with this index. It is marked active but not yet live, and its timer is set to
// the time at which it should strike; the hitbox object itself is not switched on here. The trails
// and the attack's effect do start at once, ahead of the strike.
void PlayerPuppet::EnableHitbox(unsigned index) {
    // One comparison is enough for both ends: a negative number turned into unsigned becomes very
    // large (-1 gives 4294967295) and is refused here as well.
    if (index >= static_cast<unsigned>(kAttackCount)) {
        return;
    }
    if (GameObject *hitbox = hitboxes_[index].Get()) {
        // Back to the puppet's centre, wherever an earlier use of this hitbox has left it.
        hitbox->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    }
    hitboxActive_[index] = true;
    hitboxLive_[index] = false;
    hitDelayTimers_[index] = hitTimes_[index];
    // The list is shared by all attacks. Emptying it lets the new attack hit the targets the last
    // one has already struck, and without this they would be passed over.
    attackHitList_.clear();
    // Counted from the start of the attack, not from the strike. With a hit time of 0.3 and a
    // delay of 0.2 the timer starts at 0.5, so the next attack in a combo waits until after the
    // blow.
    cancelDelayTimer_ = hitTimes_[index] + originalCancelDelayTime_;
    EmitHandTrails(index, true);
    GameObject *owner = owner_.Get();
    if (owner != nullptr && AssetManager::FindPrefab(attackEffectPrefabNames_[index]) != nullptr) {
        // Given the position and rotation the puppet has at this moment. It is not made a child
        // here, unlike the effects of AttachCarriedEffects.
        if (GameObject *effect = Spawn(attackEffectPrefabNames_[index], owner->transform_.GetPosition())) {
            const Vector3D rotation = owner->transform_.GetRotation();
            effect->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
        }
    }
}

// Ends the attack: object off, no longer active, trails quiet. hitboxLive_ and the delay timer are
// left as they are, because EnableHitbox sets both afresh for the next attack.
void PlayerPuppet::DisableHitbox(unsigned index) {
    if (index >= static_cast<unsigned>(kAttackCount)) {
        return;
    }
    if (GameObject *hitbox = hitboxes_[index].Get()) {
        hitbox->SetActive(false, true);
    }
    hitboxActive_[index] = false;
    EmitHandTrails(index, false);
}

void PlayerPuppet::StopMovingSound() {
    characters::SilenceSound(soundPlayer_.Get(), kMovingSound);
}

// Tells whether the animation should be left to finish. A puppet just revived counts as in
// transition whatever it plays, even without an animator; otherwise no animator means no
// transition. A running cross-fade counts too, whichever clips it joins.
bool PlayerPuppet::IsPlayingTransitionClip() {
    if (justRevived_) {
        return true;
    }
    Animator *animator = AnimatorOf(animator_);
    if (animator == nullptr) {
        return false;
    }
    if (animator->crossFading_) {
        return true;
    }
    for (const char *clip : kTransitionClips) {
        if (animator->IsPlaying(clip)) {
            return true;
        }
    }
    return false;
}

// Puts the puppet into its undeployed state: gauge, distance and tether at zero, gravity on, the
// undeployed speed limit, the player riding on the seat bone. DismountPlayer is the counterpart
// but sets less: speed limit, gauge, distance and tether are up to its callers.
void PlayerPuppet::MountPlayer(bool withEffect) {
    // An empty gauge also gives the gauge effect an alpha of zero, so the effect fades out
    // together with the lost charge.
    comboGauge_ = 0.0f;
    isDeployed_ = false;
    if (RigidBody *body = Body()) {
        body->SetGravity(true);
        body->maxXZ_speed = undeployedSpeed_;
    }
    distToPlayer_ = 0.0f;
    tetherLength_ = 0.0f;
    PlayerCharacter *character = playerCharacter_.Get();
    if (character != nullptr) {
        character->StartRiding(withEffect);
    }
    // Restarting the idle while a transition plays would cut the clip short, so the idle is left
    // out in that case.
    if (!IsPlayingTransitionClip()) {
        if (Animator *animator = AnimatorOf(animator_)) {
            animator->Restart(PuppetClip::kIdleDefense, Animator::kBaseLayer);
        }
    }
    GameObject *playerObject = player_.Get();
    // The puppet's own change of state above is already complete at this point; only the seating
    // needs the player object.
    if (playerObject == nullptr) {
        return;
    }
    Transform &playerTransform = playerObject->transform_;
    Transform *parent = playerTransform.GetParent();
    // The comparison by name keeps a player who already sits on the bone from being attached a
    // second time.
    if (parent != nullptr && parent->GetName() != PuppetChild::kSeatBone) {
        if (GameObject *seat = ObjectRegistry::FindByName(PuppetChild::kSeatBone)) {
            seat->transform_.AddChild(&playerTransform);
        } else {
            // Without the seat bone the player stays where he is rather than being lost.
            Output::Print("PlayerPuppet could not find spine_4_bone to seat the player on");
        }
    }
    // Set after the change of parent, because a local scale counts against the parent he has then.
    // It is also done when he was seated already.
    playerTransform.SetLocalScale(1.0f, 1.0f, 1.0f);
}

// Puts the puppet into its deployed state and gives the player his own physics back.
void PlayerPuppet::DismountPlayer() {
    isDeployed_ = true;
    if (RigidBody *body = Body()) {
        // Off while deployed, so the puppet does not fall while it is away from the player;
        // MountPlayer turns it on again.
        body->SetGravity(false);
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->EnablePhysics();
    }
    if (GameObject *playerObject = player_.Get()) {
        Transform *parent = playerObject->transform_.GetParent();
        // Only the seat is undone. A player who hangs on some other parent stays there.
        if (parent != nullptr && parent->GetName() == PuppetChild::kSeatBone) {
            playerObject->transform_.DetachFromParent();
        }
    }
}

// Places everything that marks the puppet's place or its aim. It runs as the late update so that
// the markers follow the position of this frame and do not trail one behind.
void PlayerPuppet::OnLateUpdate() {
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    Transform &own = owner->transform_;
    const Vector3D q = own.GetPosition();
    const Vector3D forward = own.GetForward();
    GameObject *visuals = indicatorVisuals_.Get();
    GameObject *indicator = indicator_.Get();
    if (indicatorShown_) {
        // The point at the end of the string. A puppet at (0, 1, 0) facing +z with a tether of 6
        // aims at (0, 1, 6). The visuals drop from there to the ground, and the indicator keeps
        // the aim's height less the lift.
        const Vector3D aim = q + forward * tetherLength_;
        const float ground = ProbeGround(aim);
        if (visuals != nullptr) {
            visuals->transform_.SetPosition(Vector3D(aim.x, ground, aim.z));
        }
        if (indicator != nullptr) {
            indicator->transform_.SetPosition(Vector3D(aim.x, aim.y - kGroundLift, aim.z));
        }
    } else {
        // Without an aim the ground is probed under the puppet itself, and the visuals rest there.
        const float ground = ProbeGround(q);
        if (visuals != nullptr) {
            visuals->transform_.SetPosition(Vector3D(q.x, ground, q.z));
        }
        if (indicator != nullptr) {
            GameObject *playerObject = player_.Get();
            // Out on its string, the puppet has the indicator at the spot where the player's
            // facing wants it. With the player at (2, 0, 0) facing +x and a distance of 5 that is
            // (7, 0, 0). Dead, riding, called back or pulling, it has no such spot and the
            // indicator lies beneath it.
            if (!isDead_ && isDeployed_ && !calledBack_ && !pullingPlayer_ && playerObject != nullptr) {
                Transform &playerTransform = playerObject->transform_;
                indicator->transform_.SetPosition(playerTransform.GetPosition() +
                                                  playerTransform.GetForward() * distToPlayer_);
            } else {
                indicator->transform_.SetPosition(Vector3D(q.x, ground, q.z));
            }
        }
    }
    if (Transform *bar = barSprite_.Get()) {
        // Half the longest string ahead, so the near end of the bar stays at the puppet while it
        // moves and turns.
        bar->SetPosition(q + forward * (maxDistFromPlayer_ * 0.5f));
    }
    // The flag holds for one frame only. Code that aims has to raise it again each frame, and when
    // it stops doing so the markers return to the puppet without further ado.
    indicatorShown_ = false;
    // For a dead or just revived puppet the gauge effect keeps the colour it last had.
    if (!isDead_ && !justRevived_) {
        UpdateComboGaugeEffect();
    }
}

void PlayerPuppet::UpdateComboGaugeEffect() {
    // Brings the gauge from 0 to 100 down to 0 to 1. The required gauge is compared with this
    // fraction, so it has to be given on the same scale: 0.6 is reached at a gauge of 60.
    const float g = comboGauge_ / 100.0f;
    for (ObjectRef<ParticleSystem> &reference : comboGaugeEffects_) {
        ParticleSystem *system = reference.Get();
        if (system == nullptr) {
            continue;
        }
        Color colour = g < pullPlayerExplosionRequiredGauge_
                           ? Color::Lerp(comboPSValues_.minColor, comboPSValues_.endColorAtPullExplosion, g)
                           : Color::Lerp(comboPSValues_.minColor, comboPSValues_.startColorAtPullExplosion, g);
        // Written after the mix, which would otherwise leave an alpha blended from the two
        // colours. With a gauge of 50 and a largest alpha of 0.8 it comes to 0.4, and an empty
        // gauge is invisible.
        colour.a = g * comboPSValues_.maxAlpha;
        // Start and end get the same colour, so a particle does not change its tint during its
        // life and the whole effect shows the present gauge.
        system->endColor = colour;
        system->startColor = colour;
        if (GameObject *object = system->owner_.Get()) {
            object->transform_.SetLocalPosition(0.0f, comboGaugeParticleEffectYOffset_, 0.0f);
        }
    }
}

// Drives the alpha of the model's emissive colour. Above the threshold the glow climbs back to
// full and stays there. At or below it the alpha swings between 0 and 1, resting for
// timeBetweenBlinks_ at either end.
void PlayerPuppet::UpdateLowHpBlink() {
    VulkanRenderer *renderer = animatorRenderer_.Get();
    if (renderer == nullptr) {
        return;
    }
    // A largest health of zero is read as no health left, which avoids the division and makes the
    // puppet blink.
    const float h = maxHp_ != 0.0f ? currHp_ / maxHp_ : 0.0f;
    // Scaled time, so the blink slows down with the rest of the game in slow motion.
    const float dt = TimeScale * DeltaTime;
    // A reference into the renderer's own colour: each assignment below shows on the model
    // directly.
    float &a = renderer->colorEmissive.a;
    if (h > hpToStartBlinking_) {
        if (a != 1.0f) {
            // Rises at twice the rate at which it falls. With a speed of 1 the glow returns from 0
            // to 1 in half a second and takes a full second to fade. The clamp stops it at exactly
            // 1, so this branch then has nothing more to do.
            a = std::min(a + 2.0f * emissiveLerpSpeed_ * dt, 1.0f);
        }
        return;
    }
    blinkTimer_ -= dt;
    if (blinkTimer_ > 0.0f) {
        return;
    }
    // Comparing floats exactly works here because the clamps below set the alpha to precisely 0 or
    // 1 at the ends. In between neither test holds and the direction stays as it was, so the swing
    // is not broken off halfway.
    if (a == 0.0f) {
        blinkRising_ = true;
    } else if (a == 1.0f) {
        blinkRising_ = false;
    }
    if (blinkRising_) {
        a = std::min(a + 2.0f * emissiveLerpSpeed_ * dt, 1.0f);
        if (a == 1.0f) {
            // The rest begins on arrival. The direction is turned only after it has run out, when
            // the tests above find the alpha at its end.
            blinkTimer_ = timeBetweenBlinks_;
        }
    } else {
        a = std::max(a - emissiveLerpSpeed_ * dt, 0.0f);
        if (a == 0.0f) {
            blinkTimer_ = timeBetweenBlinks_;
        }
    }
}

// False when the window has lost the focus, the camera is absent or disabled, a menu is open or a
// cinematic holds the lock. OnUpdate does more than skip input on false: it also brings a running
// pull to its end.
bool PlayerPuppet::InputReachesPuppet() {
    VulkanCamera *camera = camera_.Get();
    return WindowFocused() && camera != nullptr && camera->isEnabled && !InMenu() && !cinematicLock_;
}

void PlayerPuppet::OnUpdate() {
    // Debug: Ctrl held, then 1 pressed, fills the combo gauge.
    if (Input::InputActive && KeyDown(Input::CurrentKeyState, kDebugCtrlKey) &&
        KeyDown(Input::PreviousKeyState, kDebugCtrlKey) && KeyDown(Input::CurrentKeyState, kDebugFillKey) &&
        !KeyDown(Input::PreviousKeyState, kDebugFillKey)) {
        // Filled once per press: the 1 has to have been up in the frame before, while Ctrl must be
        // down in both.
        comboGauge_ = 100.0f;
    }
    GameCharacter::OnUpdate();
    Animator *animator = AnimatorOf(animator_);
    if (!isDead_ && animator != nullptr) {
        // Playback speed goes back to normal at the start of each frame, so whatever wants it
        // different must set it again later in the same frame. A dead puppet keeps the speed it
        // has.
        animator->multiplier = 1.0f;
    }
    // Slow motion goes first, so that the pose has the last word on the time scale and can cancel
    // the slow-motion phases just stepped.
    UpdateSlowMotion();
    UpdateHi5Pose();

    // Taken before the timer is lowered, so the frame in which it runs out is still locked. With
    // 0.01 left and a frame of 0.016 the timer drops below zero now and combat resumes in the next
    // frame.
    const bool lockedOut = inputLockOut_ > 0.0f;
    if (lockedOut) {
        inputLockOut_ -= DeltaTime;
    }
    // Asked once, so combat and the movement input further down go by the same answer even if
    // combat changes a condition in between.
    const bool inputReaches = InputReachesPuppet();
    if (inputReaches) {
        // Nested on purpose of the else branches: during a lock-out with input reaching the puppet
        // neither the interrupted pull nor the menu idle may start.
        if (!lockedOut) {
            UpdateCombat();
        }
    } else if (pullingPlayer_) {
        FinishInterruptedPull();
    } else if (InMenu() && !calledBack_) {
        UpdateMenuIdle();
    }

    UpdateRecoveryEffect();

    PlayerCharacter *character = playerCharacter_.Get();
    Animator *playerAnimator = playerAnimator_.Get();
    // Blinking and moving are for a living puppet with a living player, not just revived, and wait
    // until the player's clip after a pull has ended. A player without an animator does not hold
    // them back.
    if (!isDead_ && character != nullptr && character->currHp_ > 0.0f && !justRevived_ &&
        (playerAnimator == nullptr || !playerAnimator->IsPlaying(PlayerClip::kPullForwardToIdle))) {
        UpdateLowHpBlink();
        // The blink goes on without input; only the movement needs it.
        if (inputReaches) {
            ReadMoveInput();
        }
    }
}

void PlayerPuppet::UpdateSlowMotion() {
    // Unscaled frame time. Measured in scaled time, a ramp into slow motion would slow itself down
    // as it went.
    StepSlowMotion(DeltaTime);
}

// Does nothing outside the pose. During it the timer counts down; when it ends, the camera is
// released, time runs normally again and the pull explosion goes off at the puppet's position.
void PlayerPuppet::UpdateHi5Pose() {
    if (!inHi5Pose_) {
        return;
    }
    // All three phases are cleared in every frame of the pose, so that a slow motion begun by the
    // pull cannot go on changing the time scale while the pose holds.
    slowMoRampIn_ = false;
    slowMoHold_ = false;
    slowMoRampOut_ = false;
    // Counted in unscaled time, so the pose lasts as long as set however slow the game runs.
    hi5PoseTimer_ -= DeltaTime;
    if (hi5PoseTimer_ > 0.0f) {
        return;
    }
    // Cleared before the rest, which makes the ending below run once per pose.
    inHi5Pose_ = false;
    // Without a pivot in the scene the camera simply stays as it is.
    if (auto *pivot = dynamic_cast<CameraPivot *>(cameraPivot_.Get())) {
        pivot->RotateBy(Vector3D(0.0f, -90.0f, 0.0f), hi5poseRotLerpOutSpeed_);
        pivot->heightOffset_ = 0.0f;
    }
    // Set outright and not ramped: the phases that would have brought the speed back have just
    // been cancelled.
    TimeScale = 1.0f;
    GameObject *owner = owner_.Get();
    // Kept in one variable so that the effect, the explosion object and the remembered centre
    // share a single point even if the puppet moves on.
    const Vector3D p = owner->transform_.GetPosition();
    Spawn(pullPlayerExplosionPrefabName_, p);
    if (GameObject *explosion = pullPlayerExplosion_.Get()) {
        // The spawned prefab is a new instance; this is the object that set-up bound and switched
        // off, and it stays active for the time set below.
        explosion->SetActive(true, true);
        explosion->transform_.SetPosition(p);
    }
    pullPlayerExplosionTimer_ = pullPlayerExplosionTime_;
    // Each explosion starts with an empty list, so those struck by the last one can be struck
    // again.
    pullPlayerHitList_.clear();
    pullPlayerExplosionPos_ = p;
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(12, true, 1.0f);
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        if (SoundPlayer *playerSounds = character->soundPlayer_.Get()) {
            playerSounds->Play(18, true, 1.0f);
        }
    }
    if (auto *flash = dynamic_cast<ScreenFlashEffect *>(screenFlash_.Get())) {
        flash->SetColourIndex(3);
    }
}

// Ends a pull that has lost its input, for example when the window loses the focus or a menu
// opens. The player is stopped and restored, and then either rides or stays where he is.
void PlayerPuppet::FinishInterruptedPull() {
    if (GameObject *playerObject = player_.Get()) {
        if (RigidBody *body = playerObject->GetComponent<RigidBody>()) {
            // The largest possible brake along x and z, none along y: his sideways flight ends,
            // while a fall is left alone.
            body->Brake(Vector3D(kLargest, 0.0f, kLargest));
        }
    }
    // The pull is undone before any mounting, so that MountPlayer has the last word on the
    // player's state.
    RestorePulledPlayer();
    // At a distance of 1.2 he lands on the puppet; at exactly 1.5 or more he does not.
    if (distToPlayer_ < kMountDistance) {
        MountPlayer(true);
    }
}

void PlayerPuppet::UpdateMenuIdle() {
    Animator *animator = AnimatorOf(animator_);
    // A move or a look-around is left to play out; the idle is chosen again afterwards.
    if (animator == nullptr || animator->IsPlaying(PuppetClip::kMoveDefense) ||
        animator->IsPlaying(PuppetClip::kEntranceIdleLook)) {
        return;
    }
    // Only a remainder of 0 passes, so the chance is one in 1500 per frame, on average every 25
    // seconds at 60 frames a second. As it is drawn per frame, a higher frame rate brings the
    // look-around more often.
    if (platform::rand() % 1500 < 1) {
        animator->Play(PuppetClip::kEntranceIdleLook, Animator::kBaseLayer);
    } else if (!animator->IsPlaying(PuppetClip::kIdleOffense)) {
        // Reached only when the idle is not playing yet, so it is not asked for anew in every
        // frame.
        animator->Play(PuppetClip::kIdleOffense, Animator::kBaseLayer);
    }
}

// Waits for the recovery effect to burn out, removes it and follows it with the post-recovery
// effect. Without a recovery effect it returns at once.
void PlayerPuppet::UpdateRecoveryEffect() {
    GameObject *effect = recoveryEffect_.Get();
    if (effect == nullptr) {
        return;
    }
    // Drops the systems that have stopped or no longer exist. When none is left the effect is
    // over; an effect that had no systems at all counts as over straight away.
    std::erase_if(recoveryParticles_, [](ObjectRef<ParticleSystem> &reference) {
        ParticleSystem *system = reference.Get();
        return system == nullptr || !system->playing;
    });
    if (!recoveryParticles_.empty()) {
        return;
    }
    // Put on the deferred list instead of being destroyed here, in the middle of an update.
    GameObject::DeferredDestroyList().push_back(effect);
    // With the reference cleared the next call returns early, so the follow-up effect is spawned
    // only once.
    recoveryEffect_ = ObjectRef<GameObject>();
    GameObject *at = ObjectRegistry::FindByName(nameOfObjToSuckParticlesTo_);
    if (at == nullptr) {
        // Without the named object the follow-up effect appears at the puppet itself.
        at = owner_.Get();
    }
    Spawn(postRecoveryEffectPrefabName_, at->transform_.GetPosition());
}
