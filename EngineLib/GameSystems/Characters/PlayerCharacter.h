#pragma once
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/HealthGlow.h"
#include "EngineLib/GameSystems/Characters/PlayerAttacks.h"
#include "EngineLib/GameSystems/Characters/PlayerCursor.h"
#include "EngineLib/GameSystems/Characters/PlayerMovement.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PlayerRevive.h"
#include "EngineLib/GameSystems/Characters/PlayerTether.h"
#include "EngineLib/GameSystems/Characters/SlowMotion.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/PlayerObject.h" // the player's object, which the player character sets and clears
#include "EngineLib/Physics/CapsuleCollider.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Animator;
class GameObject;
class Transform;
struct CollisionInfo;

// The character the user steers: the component of the object "Player". He is made of the parts he owns, each with
// its data and the functions on it: the health glow, slow motion, cursor, movement, strings, attack sounds and
// revive. Here are his collaborators, his hurt effects and his death, with the constructor's defaults. The puppet and
// the string simulation read these members; what the puppet changes in him goes through his named functions.
//
// The string managers, their line renderers and the particle systems of the regen-zone effects are held as plain
// component references and cast where they are used.
class PlayerCharacter : public GameCharacter,
                        public HealthGlow,
                        public SlowMotion,
                        public PlayerCursor,
                        public PlayerMovement,
                        public PlayerTether,
                        public PlayerAttacks,
                        public PlayerRevive {
    PROPERTY_CLASS(PlayerCharacter);
    COMPONENT_TYPE(PlayerCharacter);

public:
    // The player's component once it is set up; empty before and after the game.
    static ObjectRef<PlayerCharacter> Instance;

    // The mounting effect of the call-back clip and of the pull's end fired in this play of its clip; one mark each
    // for the program.
    static bool CallbackEffectFired;
    static bool PullEffectFired;

    ObjectRef<VulkanCamera> camera_;
    ObjectRef<PlayerPuppet> puppet_;
    ObjectRef<CapsuleCollider> capsule_;
    ObjectRef<VulkanRenderer> animatorRenderer_;
    ObjectRef<PointLight> light_;
    std::string lightDamagedParticleEffectName_;
    std::string heavyDamagedParticleEffectName_;
    float damagedParticleEffectYOffset_ = 0.0f;
    bool playerDead_ = false;
    float lightDamageThreshold_ = 10.0f;
    bool deathFadeStarted_ = false;
    bool cinematicLock_ = false;
    bool initialised_ = false; // the set-up has run; never cleared
    bool godMode_ = false;
    ObjectRef<SoundPlayer> soundPlayer_;

    // Every field at the constructor's default.
    PlayerCharacter();
    // Every field copied, run-time state and initialised_ included: a copy of a set-up player never sets up again.
    // References resolve at once to their source's targets; game-object references watch them.
    PlayerCharacter(const PlayerCharacter &source);
    ~PlayerCharacter() override;

    // Sets the player's object as the one the 3D listener follows and sounds are measured from.
    void OnLoad() override;
    void OnInstantiate() override;
    // Finds and binds the camera, puppet, animator, light, renderer, collider, string managers and sound player,
    // creating what may be created; places the regen zone and the revive effects; captures the cursor. Once.
    void OnInit() override;
    // Lets the player's object go, frees the cursor and empties the lists of the set-up.
    void OnUnload() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    // Grounding as for every character; a contact of the player's own object that is no capsule bump ends a pull.
    void OnCollision(CollisionInfo &info) override;

    // Refused while the puppet is called back; otherwise the character's jump with its first clip and sound.
    bool Jump() override;
    // The puppet's pull takes him: his input locked, no jump, pulled and tagged "PulledPlayer". Its end gives the
    // input back and the tag "Player" again.
    void TakeIntoPull();
    void ReleaseFromPull();
    // The puppet warps back to him: he calls it back, no jump.
    void StartCallingBack();
    // Nothing while riding, dead or invulnerable. The hit points fall (a negative amount heals, past the maximum
    // too), the hurt sounds play, the hurt effect spawns and the glow takes the health colour; the player flinches
    // or, at 0 hit points or below, dies: the death sound and clip, slow motion, the actions ended, the level's
    // events reset.
    void TakeDamage(float amount, GameObject *source) override;
    // The dead player's frame: once "MC_Death" has ended the fade covers the screen and the checkpoint respawns
    // him; once per death.
    void UpdateDeath();
    // Only for a dead player: back at the position at full health, riding the puppet, the fade uncovering.
    void Respawn(Vector3D position);

    // Walking, the walk clips and sound, and the jump, from the keyboard or the pad.
    void HandleInput();
    // Turning with the mouse or the right stick, and the pitch change of the frame for the camera.
    void UpdateMouseLook();
    // The horizontal distance to the puppet (or where it lies dead), less the margin, is within its tether.
    bool IsWithinStringReach(float margin);
    // A move that steers back towards the reach circle when one step would carry the player past it.
    void ClampToStringReach(Vector3D direction, float margin);
    // Plays a footstep at the step frames of the walk clips.
    void UpdateFootsteps();
    void PlayFootstep();
    // One step of the slow-motion phases (ramp in, hold, ramp out) on the global time scale, in real time.
    void UpdateSlowMotion();
    // The clips of the player's actions and animation state; the last step runs the jump clips.
    void UpdateActionClips();
    void UpdateJumpClips();
    // An action clip plays (or a forward pull or slow call-back runs); the shorter set that locks walking.
    bool IsInAction();
    bool IsInMoveLock();

    // The parts of the frame that revive the puppet and run the strings, the puppet light and the revive pulses.
    void HandleRevive();
    // The steps of the revive's frame: the call-back held reels the dead puppet in; the regen zone's effects follow
    // the puppet and the player is in the zone or not; in it the puppet regenerates (faster while the light attack
    // is tapped), outside it drains once the grace time is over. The revive clip keeps the pace.
    void ReelInWhileHeld(PlayerPuppet &puppet);
    void FollowDeadPuppet(PlayerPuppet &puppet);
    void RegenerateInZone(PlayerPuppet &puppet, Animator *puppetAnimator, float dt);
    void DrainOutsideZone(PlayerPuppet &puppet, Animator *puppetAnimator, float dt);
    void UpdateStrings();
    void UpdatePuppetLight();
    void UpdateRevivePulses();
    void UpdateRevivePulseSound();
    // The puppet has just died where it stands: the regen zone and its effects are shown there, the strings hang
    // heavy and the player walks.
    void OnPuppetDeath();
    // The puppet is full again: it explodes back to life, the zone, its effects and the pulses go.
    void CompleteRevive();
    // The regen zone and every revive pulse out of play, the pulses taken off the strings.
    void HideReviveMarkers();

    // The player climbs on the puppet: riding, his collider and body off and still, seated, the puppet turned to
    // his heading; with the effect, the mounting sound and effect.
    void StartRiding(bool withEffect);
    // The player walks again: riding off, his collider on, and his body too when a pull or call-back ends.
    void EnablePhysics();
    // The pull by the puppet is over: the tag is "Player" again.
    void ResetTag();
    // Under the seat bone "spine_4_bone": the player at his riding offsets.
    void SeatPlayer();

    // Hides an object and its children (a pulse that reached the end of its string).
    static void DeactivatePulse(GameObject *object);

    // Sound slots of the player's sound player used here.
    static constexpr unsigned kHurtSound = 0;
    static constexpr unsigned kJumpSound = 1;
    static constexpr unsigned kMountingSound = 2;
    static constexpr unsigned kReviveSound = 3;
    static constexpr unsigned kDeathSound = 19;
    static constexpr unsigned kGroanSound = 20;
    static constexpr unsigned kWalkSound = 4;
    static constexpr unsigned kLandingSound = 5;
    static constexpr int kRegenZoneSound = 21;
    static constexpr unsigned kCallbackHeldSound = 3;
    static constexpr unsigned kPulseSound = 22;
    static constexpr unsigned kFastPulseSound = 23;
    // The frame of the reviving clips at which the pulse sound plays, and the least time between two of them.
    static constexpr std::int32_t kPulseSoundFrame = 8;
    static constexpr float kPulseSoundCooldown = 0.1f;
    // Scaled seconds until the pulse sound may play again; one for the program, 0 at start.
    static float PulseSoundCooldown;
    static constexpr unsigned kFirstFootstepSound = 24;
    // Scaled seconds a string-reach redirection holds before the next.
    static constexpr float kStringClampHold = 0.007f;

private:
    // The steps of the set-up, in the order OnInit runs them.
    // The camera and the puppet, both required. Returns the puppet.
    PlayerPuppet *BindCameraAndPuppet();
    // The animator and the light (each made on a new child when missing), the model's renderer and the capsule.
    void BindModel();
    // Every string manager of the tree with its line (added when missing), breadth-first.
    void BindStrings();
    // The sound player and the regen zone, both required; the zone scaled to the revive radius and hidden.
    void BindSoundsAndRegenZone();
    // The four regen-zone effects, kept for good, with their particle systems.
    void PlaceRegenZoneEffects();
    // The hidden pools of revive pulses.
    void FillPulsePools();

    // What one frame's walking reads: the camera's flat forward and its right, the animator, the move lock.
    struct WalkFrame {
        Vector3D forward;
        Vector3D right;
        Animator *animator = nullptr;
        bool lock = false;
    };
    // Braking to a stand: the idle clip unless locked or the puppet is called back, the walk sound silenced.
    void StandStill(const WalkFrame &frame);
    // Walking by the left stick, the walk clips blended by its direction; by the direction keys, each its clip.
    void WalkWithPad(const WalkFrame &frame);
    void WalkWithKeys(const WalkFrame &frame);

    Animator *AnimatorOf();
    SoundPlayer *Sounds();
    // Silences a sound slot: fades a fading sound out, pauses a loop, leaves it able to resume.
    void Silence(unsigned index);
    // The camera's place on the screen (its ratio position); none without a camera.
    Vector2D CameraRatio();

    // The mounting sound and effect at the player's position.
    void PlayMountingEffect();

    // The walk clip (its index among the four) and the frame the footsteps last looked at; -1: none.
    std::int32_t footstepClip_ = -1;
    std::int32_t footstepFrame_ = -1;
    // Per animator layer, the reviving clip it played at the last fixed update and the frame it was at.
    struct PulseSoundFrame {
        std::string clip;
        std::int32_t frame = -1;
    };
    std::map<std::int32_t, PulseSoundFrame> pulseSoundFrames_;
    // The frame of the call-back and pull-end clips at the last late update of their play; -1: none yet.
    std::int32_t callbackFrameSeen_ = -1;
    std::int32_t pullFrameSeen_ = -1;
};
