#pragma once
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/ComboPSValues.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/HealthGlow.h"
#include "EngineLib/GameSystems/Characters/PuppetAttacks.h"
#include "EngineLib/GameSystems/Characters/PuppetDash.h"
#include "EngineLib/GameSystems/Characters/PuppetHandTrails.h"
#include "EngineLib/GameSystems/Characters/PuppetHitEntry.h"
#include "EngineLib/GameSystems/Characters/PuppetMovement.h"
#include "EngineLib/GameSystems/Characters/PuppetPull.h"
#include "EngineLib/GameSystems/Characters/PuppetRevive.h"
#include "EngineLib/GameSystems/Characters/PuppetTether.h"
#include "EngineLib/GameSystems/Characters/SlowMotion.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class ProgressBarController;
class PlayerCharacter;
class SpriteRenderer;
class Transform;

// The puppet on strings that fights for the player: the object "Puppet". It is made of the parts it owns, each with
// its data and the functions on it: the health glow, slow motion, hand trails, movement, tether, dash, pull,
// attacks and revive. Here are its collaborators, its marker, bar and light, and its effects, with the initial
// values a bare puppet starts with. The reflected members are its tunables; scene and prefab files store them
// under the keys of the table "PlayerPuppet".
//
// The camera shake, the progress bar, the camera pivot and the screen flash are held as plain component references
// and cast where they are used.
class PlayerPuppet : public GameCharacter,
                     public HealthGlow,
                     public SlowMotion,
                     public PuppetHandTrails,
                     public PuppetMovement,
                     public PuppetTether,
                     public PuppetDash,
                     public PuppetPull,
                     public PuppetAttacks,
                     public PuppetRevive {
    PROPERTY_CLASS(PlayerPuppet);
    COMPONENT_TYPE(PlayerPuppet);

public:
    static_assert(kAttackCount == kTrailAttacks, "one hand-trail list per attack");

    // --- Input and collaborators ---
    ObjectRef<VulkanCamera> camera_;
    ObjectRef<Component> cameraShake_; // the camera's ShakeObject
    ObjectRef<GameObject> player_;
    ObjectRef<PlayerCharacter> playerCharacter_;
    ObjectRef<Animator> playerAnimator_;

    // --- State flags ---
    bool cinematicLock_ = false;
    // Seconds left during which the update reads no combat input (a menu resumed the game with the press that
    // closed it); not stored.
    float inputLockOut_ = 0.0f;
    bool godMode_ = false;

    // --- Indicator, progress bar, light and emissive ---
    ObjectRef<Component> progressBar_; // the puppet's ProgressBarController
    ObjectRef<Transform> barSprite_;
    ObjectRef<GameObject> indicator_;
    ObjectRef<GameObject> indicatorVisuals_;
    float indicatorDistance_ = 0.0f;
    float indicatorHeight_ = 0.0f;
    bool indicatorShown_ = false;
    float indicatorMoveSpeed_ = 20.0f;
    ObjectRef<PointLight> light_;
    ObjectRef<VulkanRenderer> animatorRenderer_;
    float blinkTimer_ = 0.0f;
    bool blinkRising_ = false;
    ObjectRef<Component> cameraPivot_; // the CameraPivot

    // --- Effects ---
    float lightDamageThreshold_ = 0.0f;
    std::string lightDamagedParticleEffectName_;
    std::string heavyDamagedParticleEffectName_;
    float damagedParticleEffectYOffset_ = 0.0f;
    std::string deathPSPrefabName_;
    std::string previousClipName_;
    std::string recoveryEffectPrefabName_;
    ObjectRef<GameObject> recoveryEffect_;
    std::vector<ObjectRef<ParticleSystem>> recoveryParticles_;
    float recoverySuckInParticleSpeed_ = 0.0f;
    std::string nameOfObjToSuckParticlesTo_;
    std::string chargingEffectPrefabName_;
    std::vector<ObjectRef<ParticleSystem>> chargingEffects_;
    std::string callbackLandingEffectPrefabName_;
    std::string postRecoveryEffectPrefabName_;
    std::string movingSmokeEffectPrefabName_;
    std::vector<ObjectRef<ParticleSystem>> movingSmokeEffects_;
    std::string groundCrackEffectPrefabName_;
    ObjectRef<Component> screenFlash_; // the ScreenFlashEffect

    // --- The combo gauge's effect ---
    ComboPSValues comboPSValues_;
    std::vector<ObjectRef<ParticleSystem>> comboGaugeEffects_;
    std::string comboGaugePSPrefabName_;
    float comboGaugeParticleEffectYOffset_ = 0.0f;
    std::string objectToDelayName_;
    std::string nameOfObjToAttachComboGaugePS_;
    std::string pullForwardExplosionReadyEffectPrefabName_;

    ObjectRef<SoundPlayer> soundPlayer_;

    // Every member at its initial value; each hand-trail name list holds one empty name.
    PlayerPuppet();
    // Every member copied in declaration order, run-time state included; references resolve at once to their
    // source's targets, and game-object references watch them.
    PlayerPuppet(const PlayerPuppet &source);
    ~PlayerPuppet() override;

    // The base character's jump.
    bool Jump() override;
    // Hurts the puppet unless it is dead, the player is dead, it was just revived, god mode is on, or it dashes
    // through a bullet. The health colour follows the hit points; at 0 the puppet goes down: its hitboxes off, the
    // player dropped, the death slow motion and the puppet-down music. Its object stays active.
    void TakeDamage(float amount, GameObject *source) override;

    // Binds the camera, the player, the hitboxes, explosions, indicators, bar, sounds, animator, light, renderer,
    // effects and trails; derives the clip times; puts the puppet into its defence idle. A collaborator the puppet
    // cannot do without ends the process through the critical report.
    void OnInit() override;
    // The debug gauge key, slow motion, the end of the hi-5 pose, the input lock-out and gate into combat, an
    // interrupted pull, the main-menu idle, the recovery effect, the low-health blink and the move input.
    void OnUpdate() override;
    // Explosion timers, the warp back, the dash flight and the offence or defence movement of one fixed step.
    void OnFixedUpdate() override;
    // The ground probe under the marker, the markers and the bar, the combo-gauge effect.
    void OnLateUpdate() override;

    // The combat state machine; built with its own behaviour elsewhere.
    void UpdateCombat();
    // The deployed puppet leaves to warp back to the player (the fixed update moves it); resetTether also zeroes
    // the string length.
    void WarpAway(bool resetTether);
    // The revive is complete: alive at the position with full health, deployed, the revive explosion going off.
    // Only for a dead puppet while the player lives.
    void ReviveExplosion(Vector3D position);
    // The reset after the player's respawn: alive at the position with full health, ridden, in its defence idle.
    // Only for a dead puppet or when a respawn asked for it.
    void ReturnToDefenceIdle(Vector3D position);
    // The dead puppet's part of the player's revive: it is reeled in while the call-back is held; it regains hit
    // points in the regen zone and drains outside it, never below 0.
    void Regenerate(float amount);
    // The player's god mode reaches the puppet: no damage while it is on.
    void SetGodMode(bool on);
    // The player respawned: a living puppet is reset too, as a dead one is.
    void RequestRespawn();
    void Drain(float amount);
    // The scene ends: time runs at 1 again, the lists of the set-up and the hits are emptied, the moving loop
    // leaves the pause menu's list.
    void OnUnload() override;

    // Arms attack slot index: its hit window starts, its trails emit and its effect spawns.
    void EnableHitbox(unsigned index);
    // Ends attack slot index: its hitbox off, its trails stop.
    void DisableHitbox(unsigned index);
    // A hit of attack slot index fills the combo gauge while deployed; crossing the pull-explosion threshold shows
    // the ready effect and plays its sound.
    void AddComboCharge(unsigned index);
    // The puppet warps away or back, or is pulled back to the player.
    bool IsWarpingOrPulling();
    // The ground crack of a slam, on the marker's ground under the puppet, while grounded.
    void SpawnGroundCrack();

    // The send-out, call-back, pull and reel-in steps of the combat state machine.
    // Charges the send-out while the light button is held and the puppet is ridden.
    void ChargeSendOut();
    // The light button released with the charge showing: the dash, or a plain attack when the charge was short.
    void ReleaseSendOut();
    // The call-back button released while deployed: the explosion, then the warp away.
    void FireCallbackExplosion();
    // The pull button pressed: the player flies to the puppet.
    void StartPullPlayer();
    // The player's flight to the puppet, every frame of a pull.
    void UpdatePulledPlayer();
    // The dead puppet drawn back to the player while the call-back button is held.
    void ReelInDeadPuppet();

    // Trigger contacts of the puppet's colliders and of its hitbox and explosion children: hits on the characters
    // they touch, the dash's knock-back, and the zones where the puppet may not be sent out.
    void OnTrigger(CollisionInfo &info) override;
    // Solid contacts: the bottom face grounds the puppet; a dash ends against anything that is not floor.
    void OnCollision(CollisionInfo &info) override;

    // The ridden puppet steered by the player's keys or stick.
    void UpdateDefenceMovement();
    // Turns about the vertical axis towards the direction, by the sine of the remaining angle.
    void TurnTowards(const Vector3D &direction, float factor);
    // A clip that movement must not replace plays, the puppet was just revived, or a cross-fade runs.
    bool IsPlayingTransitionClip();
    // The player climbs on: riding, gravity on, seated under "spine_4_bone".
    void MountPlayer(bool withEffect);
    // The puppet goes out on its own: floating, the player walks.
    void DismountPlayer();
    // The colour and alpha of the combo-gauge particles by the gauge.
    void UpdateComboGaugeEffect();
    // The emissive glow of the puppet's model: full above the threshold, blinking at low health.
    void UpdateLowHpBlink();

    // The charge bar laid flat along the puppet's forward, from the puppet out to the longest string.
    void LayChargeBar(Transform &bar);
    // Height of the ground under the point: the nearest hit of the floor layers, 0.2 above it; without one 1000
    // below the puppet.
    float ProbeGround(const Vector3D &from);
    // Fades out or pauses the moving loop (sound 13).
    void StopMovingSound();

    // Sound slot of the moving loop, which the pause menu pauses and resumes.
    static constexpr unsigned kMovingSound = 13;
    // The warp back's landing fired in this play of "Puppet_WarpBack"; one flag for the program.
    static bool LandingFired;

private:
    // The steps of the set-up, in the order OnInit runs them.
    // The camera, and its shake when it has one.
    void BindCamera();
    // The player, his character, animator and body; he sits at his riding offsets. Returns his character.
    PlayerCharacter *BindPlayer();
    // The eight hitboxes and the three explosions, switched off; the hitboxes at the puppet's centre.
    void BindHitboxesAndExplosions();
    // The send-out marker and its visuals.
    void BindIndicators();
    // The progress bar and the sound player. Returns the bar.
    ProgressBarController *BindBarAndSounds();
    // The model's animator, the light (made when missing) and the model's renderer, in the full-health colour.
    Animator *BindModel();
    // The combo-gauge effect under the object it follows, the hand trails and the attack effects' names.
    void PlaceComboGaugeAndTrails();
    // Undeployed with gravity, in the defence idle.
    void TakeDefenceStance(Animator &animator);
    // The charge bar's sprite object (made when missing), laid along the puppet.
    void PlaceChargeBar(ProgressBarController &bar);
    // The charging and moving-smoke effects the puppet carries.
    void AttachCarriedEffects();
    // The camera pivot and the screen flash, when the scene has them.
    void BindCameraPivotAndFlash();
    // On the main menu the player stands off the puppet, idling, the puppet out at the cinematic distance.
    void PoseOnMainMenu(PlayerCharacter &character);

    // The explosions stay where they went off and time out in real time.
    void AgeExplosions();
    // The deployed puppet's step: it hovers its string's length in front of the player (f his flat forward, pp his
    // position, q the puppet's, e the scaled step), falling when too far off that height; its clips and moving loop.
    void FollowInFrontOfPlayer(const Vector3D &f, const Vector3D &pp, const Vector3D &q, float e);

    // The last current clip's name into previousClipName_, before a cross-fade replaces it.
    void RememberClip();
    // The warp back of a call-back and the send-out dash's flight, parts of the fixed update.
    void UpdateWarpBack(const Vector3D &flatPlayerForward, const Vector3D &playerPosition);
    void UpdateDashFlight(const Vector3D &playerForward, const Vector3D &playerPosition, const Vector3D &position,
                          float dist);
    // The three slow-motion phases on the global time scale, in real time.
    void UpdateSlowMotion();
    // The hi-5 pose's end: the pivot turns back, time runs again and the pull-player explosion goes off.
    void UpdateHi5Pose();
    // The pull that lost its input: the player falls, walks and mounts when close.
    void FinishInterruptedPull();
    // The pulled player walks again: his speed cap, friction, gravity, input and tag back; the pull is over.
    void RestorePulledPlayer();
    // The pull reached the puppet with a full gauge: the hi-5 pose starts, the pull explosion waits for its end.
    void StartPullExplosion();
    // The puppet at 0 hit points: the death effect, slow motion and clip; the player off the seat and out of a pull;
    // the bar empty, no dash, call-back or attack; the camera turned back, the body stopped but falling.
    void GoDown();
    // The light and the model's glow in the colour of the share of hit points left.
    void ApplyHealthColour();
    // What a revive and a respawn both give back: the object active, full hit points, no dash, pull, charge or
    // attack, hitboxes off, the health colour and the puppet's tag.
    void RestoreLivingState(GameObject *owner);
    // The charge bar's sprite: the progress bar's own, else the sprite on the bar object the set-up placed.
    SpriteRenderer *BarSprite();
    void UpdateMenuIdle();
    void UpdateRecoveryEffect();
    // The window has the focus, the camera runs, no menu and no cinematic: the player's input reaches the puppet.
    bool InputReachesPuppet();
    // The dash's end turns into the dash attack while the light attack is still held and the attack is pending.
    void StartPendingDashAttack();
    // One hit of a hitbox or of an explosion on the character of the other object; false when the own object is
    // not one of them.
    bool HitByAttack(GameObject *own, GameObject *other);
    bool HitByExplosion(GameObject *own, GameObject *other);
    // The character under the other object, knocked aside once per dash.
    void KnockAsideWhileDashing(GameObject *other);
    // The callback explosion's recovery effect replaced by a fresh one, scaled by the spent gauge.
    void ReplaceRecoveryEffect();

    // Steps of the combat state machine.
    // The moving smoke follows the ground contact of the living puppet.
    void UpdateMovingSmoke();
    // The light button, unless the puppet warps or pulls: a press starts the charge, a hold charges the send-out,
    // a release sends out or swings.
    void ReadLightAttackButton(const Vector3D &position);
    // The call-back button (held, then released while deployed: the explosion) and the pull button.
    void ReadCallbackAndPullButtons();
    // The running attack of slot index: its body, hit window, slam and end of clip.
    void AdvanceAttack(unsigned index, const Vector3D &position, const Vector3D &playerPosition);
    // Its parts: the body held in place, or slammed down in the heavy and mounted attacks; the hit window, live
    // from the hit time for five fixed steps; the slams' effect, crack and shake, once per attack; at the end of
    // the clip the next swing of the combo or the way back to an idle.
    void HoldOrSlamBody(unsigned index, const Vector3D &position, const Vector3D &playerPosition);
    void RunHitWindow(unsigned index, float dt);
    void RunSlamEffects(unsigned index, const Vector3D &position, float dt);
    void FollowUpAttack(unsigned index);
    // The light button released: a mounted attack while ridden, otherwise the next swing of the light combo.
    void ReleaseLightAttack(const Vector3D &position);
    // The heavy button pressed while deployed: heavy attack 1, cancelling a light swing past its hit.
    void PressHeavyAttack(const Vector3D &position);
    // Light attack 1 (slot 0) or 3 (slot 2) with its sounds and the player's clip.
    void StartLightSwing(unsigned index, const char *playerClip);
    // Ends the slot and shows the cancel effect.
    void CancelAttack(unsigned index, const Vector3D &position);
    // A slam's shake of the camera, when the camera has one.
    void ShakeCamera(float duration, float intensity);
};

template <> struct ObjectRefLookup<PlayerPuppet> : ComponentRefLookup<PlayerPuppet> {};
// The player and the puppet refer to each other: the player's lookup is named here, before either reference is
// used, and PlayerCharacter.h includes this header.
template <> struct ObjectRefLookup<PlayerCharacter> : ComponentRefLookup<PlayerCharacter> {};
