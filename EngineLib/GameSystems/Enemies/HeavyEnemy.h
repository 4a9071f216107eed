#pragma once
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/Transform.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Animator;
class KnockbackVolume;
class LineRenderer;
class Prefab;
class ShakeObject;

// The slow melee enemy of the levels: a large puppet that stands disguised until woken, then keeps its distance from
// the player or the puppet, winds its arm round a set number of times and slams the ground in front of it, knocking
// back whatever stands in its "AttackCollider" volume. It hangs from two glowing strings that rise from its forearms.
// This is its data, set-up and presentation (HeavyEnemy.cpp, HeavyEnemyPresentation.cpp); its frame, its sight and
// target memory and the slam (HeavyEnemyCombat.cpp); waking, damage, stun, death and the restart and sleep that
// activators and gauntlets call (HeavyEnemyStates.cpp). It tells the AI director when it joins a fight, leaves it and
// starts or ends a slam, but never waits for the director's permission.
//
// Sounds of its SoundPlayer by index, n being the number listed and k numFootstepSounds_: 0 the slam coming down, 1 a
// hit, 2 the killing hit, 3 the wind-up and every further arm spin, 4 waking, 5 the death thud, 6 to 6 + k - 1 the
// footsteps; n - 2 the awake loop and n - 1 the wind-up loop, both paused with the pause menu.
class HeavyEnemy : public EnemyCharacter {
    PROPERTY_CLASS(HeavyEnemy);
    COMPONENT_TYPE(HeavyEnemy);

public:
    // stateFlags bits; every other bit stays 0.
    static constexpr std::uint32_t STUNNED = 0x02;
    static constexpr std::uint32_t WAKING = 0x04;
    static constexpr std::uint32_t ENGAGED = 0x08;
    static constexpr std::uint32_t ATTACKING = 0x80;
    static constexpr std::uint32_t DEAD = 0x100;

    // The animation states; each plays one clip on the animator's base layer (HeavyEnemyClip::kByState). The slam's
    // phases are numbered by the states they play.
    enum AnimState : std::int32_t {
        kAnimDisguise = 0,
        kAnimWake = 1,
        kAnimIdle = 2,
        kAnimWalk = 3,
        kAnimWindUp = 4,
        kAnimWindUpCycle = 5,
        kAnimSlam = 6,
        kAnimSlamCooldown = 7,
        kAnimSlamToIdle = 8,
        kAnimFlinch = 9,
        kAnimDeath = 10,
        kAnimNone = 11, // at construction; a restart goes through it
    };

    static constexpr unsigned kSlamSound = 0;
    static constexpr unsigned kHitSound = 1;
    static constexpr unsigned kKillSound = 2;
    static constexpr unsigned kSpinSound = 3;
    static constexpr unsigned kWakeSound = 4;
    static constexpr unsigned kDeathThudSound = 5;
    static constexpr unsigned kFirstFootstepSound = 6;
    // The loops, counted from the end of the sound list.
    static constexpr unsigned kAwakeLoopFromEnd = 2;
    static constexpr unsigned kWindUpLoopFromEnd = 1;

    // --- Tunables, in table order ---
    // Movement
    bool chasePlayer_ = false;
    float hoverDist_ = 0.0f;
    float hoverDistLeeway_ = 0.0f;
    // The slam
    float attackDamage_ = 0.0f; // kept and saved; the slam's damage is the attack volume's own
    int attackAnticipationSpinCount_ = 0;
    float slamHitTime_ = 0.0f;
    // Aggro
    float fov_ = 0.0f; // the view cone's full opening angle
    float aggroDistance_ = 0.0f;
    bool prioritizePlayer_ = false;
    float goldfishMemoryDuration_ = 0.0f;
    // Cooldown
    float attackCooldownMin_ = 0.0f;
    float attackCooldownMax_ = 0.0f;
    // Health and the strings
    Color bodyEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    Color stringHealthyEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    Color stringDeadEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    float deathFadeOutTime_ = 0.0f;
    int puppetStringNumSegments_ = 0;
    float puppetStringUpdateTick_ = 0.0f;
    float segmentSize_ = 0.0f;
    float stringLerp_ = 0.0f;
    // Particles and trails
    float lightDamageThreshold_ = 0.0f;
    std::string lightDamagedParticlePrefabName_;
    std::string heavyDamagedParticlePrefabName_;
    std::string slamParticlePrefabName_;
    std::string slamSwipeParticlePrefabName_;
    std::vector<std::string> trailRendererNames_{""};
    // Stun; the diminish settings and the time since the last hit are kept and saved, and nothing reads them
    float stunThreshold_ = 0.0f;
    float stunDiminish_ = 0.0f;
    float stunDelayBeforeDiminish_ = 0.0f;
    float stunDamageCounter_ = 0.0f;
    float timeSinceLastDamaged_ = 0.0f;
    // Shakes: the camera's at the slam, the model's when hit, the camera's at the death thud
    float slamShakeDuration_ = 0.0f;
    float slamShakeIntensity_ = 0.0f;
    float slamShakeDelay_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeIntensity_ = 0.0f;
    float shakeDelay_ = 0.0f;
    float deathCameraShakeDuration_ = 0.0f;
    float deathCameraShakeIntensity_ = 0.0f;
    // Sounds
    unsigned int numFootstepSounds_ = 0;
    std::vector<int> footstepFrames_{0};

    // --- Run-time state, not reflected ---
    std::uint32_t lastFootstepIndex = 0; // within the footstep sounds
    float deathFadeTimer = 0.0f;
    std::vector<ObjectRef<TrailRenderer>> trailRenderers; // found for trailRendererNames_, in list order
    float deathTimerLength = 0.0f;                        // 0.8125 of the death clip
    float deathTimer = 0.0f;                              // until the death thud
    std::uint64_t targetUid = 0;                          // the object it is after; 0 for none
    std::uint32_t stateFlags = 0;
    Vector3D moveToPoint; // where the move-to-target leaf sends it
    Vector3D homePosition;
    Vector3D homeRotation;            // Euler degrees
    int attackPhase = 0;              // the animation state of the slam's phase, 4 to 8
    float slamHitCountdown = 0.0f;    // until the attack volume switches on; -1000 once it has
    float attackColliderTimer = 0.0f; // how long the attack volume stays on; below 0: off
    ObjectRef<Component> cameraShake; // the ShakeObject of "Camera"
    float attackCooldownTimer = 0.0f;
    int remainingSpins = 0;
    Color colourFadeTarget{1.0f, 1.0f, 1.0f, 1.0f};
    float colourFadeDuration = 0.0f;
    float colourFadeTimer = 0.0f;
    float stringUpdateTimer = 0.0f; // since the strings were last relaxed
    float memoryTimer = 0.0f;       // since the player or the puppet was last seen
    ObjectRef<Prefab> slamParticlePrefab;
    ObjectRef<Transform> slamParticlePosition;
    ObjectRef<Prefab> slamSwipeParticlePrefab;
    ObjectRef<Transform> slamSwipeParticlePosition;
    ObjectRef<Prefab> lightDamagedParticlePrefab;
    ObjectRef<Prefab> heavyDamagedParticlePrefab;
    ObjectRef<Transform> damagedParticlePosition;
    ObjectRef<Component> attackCollider; // the KnockbackVolume of "AttackCollider"
    ObjectRef<SoundPlayer> soundPlayer;
    ObjectRef<VulkanRenderer> meshRenderer;
    ObjectRef<Component> meshShake; // the model's ShakeObject
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    int animState = kAnimNone;
    std::array<ObjectRef<Component>, 2> stringRenderers; // the LineRenderers of the left and the right forearm bone
    // The walk clip's frame the footsteps last looked at; -1 while it does not walk.
    std::int32_t lastFootstepFrame = -1;

    HeavyEnemy() = default;
    // The enemy part as the base copies it, every tunable but the stun counter and the time since the last hit, and
    // the run-time values that the set-up or the frame would give it anyway; the rest as constructed.
    HeavyEnemy(const HeavyEnemy &source);
    ~HeavyEnemy() override;

    // The set-up: a first cooldown, the attack volume (switched off), the sound player and the body (added when
    // missing), the model, the particle prefabs up to the first missing one, the player and the puppet (its first
    // target), the strings, the trails, the particle places and the camera's shake; then disguised with a dark body.
    // A missing collaborator leaves its step out, silently.
    void OnInit() override;
    // The frame: the debug kill, the target memory, the walk, the strings and the body's fade, the slam, the attack
    // and stun timers, then waking, the death, the footsteps and the death thud.
    void OnUpdate() override;

    // A hit: wakes a disguised enemy, stuns past the threshold (never during a slam), kills at 0. A kill zone takes
    // the enemy out of play first.
    void TakeDamage(float amount, GameObject *source) override;
    // A heavy enemy is never pushed.
    void KnockBack(Vector3D &direction, float force, float time) override;
    // Nothing once dead.
    void Move(Vector3D &direction, float force) override;

    // Back at home disguised with full health and its object on.
    void Reset() override;
    // Wakes and joins the AI director's fight.
    void Activate() override;
    // Back into its disguise where it stands, still listed with the director.
    void Deactivate() override;

    // The object with the uid stands within the view cone and aggroDistance_ squared, horizontally.
    bool CanSee(std::uint64_t uid);
    // The object with the uid lies within 10 degrees of the forward direction, horizontally.
    bool IsFacing(std::uint64_t uid);
    // Turns toward the target at once when it is more than 5 degrees off the forward direction.
    void FaceTarget();
    // A seen target in front within reach, engaged, not stunned and cooled down; the director is not asked.
    bool CanAttack();
    // From the enemy to the object, unnormalised; the forward direction when there is no such object.
    Vector3D GetTargetDirection(std::uint64_t uid);
    // The slam starts: attacking, wind-up clip, standing still, the director told, a new cooldown. Nothing while a
    // slam is under way.
    void StartSlam();

    // Switches the animation state and starts its clip on the base layer; refused for the state it is in, once dead,
    // and while a flinch clip has not finished. Every layer is held first.
    void SetState(int state);
    // One step of the body's emissive fade toward colourFadeTarget.
    void UpdateColourFade();
    // The strings' colour and screen fade from the hit points, and every puppetStringUpdateTick_ their relax.
    void UpdateStrings();
    // Each string's points straight above its bone.
    void StraightenStrings();
    // A footstep for each entry of footstepFrames_ that the walk clip's frame reached or passed since the last call.
    void UpdateFootsteps();
    // A particle of the prefab under the scene's root at the position and rotation; nothing without the prefab.
    void SpawnHitParticle(ObjectRef<Prefab> &prefab, const Vector3D &position, const Vector3D &rotation);
    // The awake loop (n - 2) stops and leaves the pause menu's list.
    void StopLoopSound();

    // The puppet is down: its object carries a PlayerPuppet that is dead.
    bool IsPuppetDown();

    // The bound collaborators; null when they do not resolve.
    Animator *AnimatorOf();
    LineRenderer *StringRenderer(std::size_t side);
    ShakeObject *MeshShake();
    ShakeObject *CameraShake();
    KnockbackVolume *AttackVolume();

private:
    // The frame's parts, in the order OnUpdate runs them.
    void DebugKill();
    void UpdateTarget();
    void UpdateSlamAttack();
    void CountDownTimers();
    void UpdatePhases();
    void UpdateDeathTimer();
    // The slam's phases.
    void BeginSpins();
    void SpinOrSlam();
    void UpdateSlam();
    void StrikeAttackVolume();
    // The attack volume's time on: counted down, and the volume off once it is below 0.
    void UpdateAttackVolumeTimer();
    // The death of TakeDamage, and its stun or plain hit.
    void Die();
    void Flinch();
    // Leaves play: off the director's list, its object and children off.
    void LeavePlay();
    // The wind-up loop (n - 1) stops and leaves the pause menu's list; a slam cut short ends for the director.
    void EndSlam();
    // No target, no walk, no trails and the body fading dark at once: the part that sleep and reset share.
    void Calm();
    void SetAttackVolumeActive(bool active);
    void FadeBodyTo(const Color &target, float seconds);
    // The state's clip started with every layer held, and the state taken, whatever the state was.
    void StartStateClip(int state);
    // Every layer's clip finished; true without an animator.
    bool AnimatorDone();
    // The flinch clip is on the base layer and has not reached its end.
    bool FlinchInProgress();
    Vector3D PlaceOf(ObjectRef<Transform> &place);
    // A loop sound's index counted from the end of the list; false when the player lists fewer sounds.
    bool LoopIndex(unsigned fromEnd, SoundPlayer *&sounds, unsigned &index);
    void PlayLoop(unsigned fromEnd);
    void StopLoop(unsigned fromEnd);
    void PlaySound(unsigned index);

    // The set-up's steps, in the order OnInit runs them.
    void BindAttackCollider();
    void BindSoundPlayer();
    void BindModel();
    void BindParticlePrefabs();
    void BindMeshRenderer();
    void BindBody();
    void BindPlayerAndPuppet();
    void BindStrings();
    void BindTrails();
    void BindParticlePlaces();
    void BindCameraShake();
};

template <> struct ObjectRefLookup<HeavyEnemy> : ComponentRefLookup<HeavyEnemy> {};
