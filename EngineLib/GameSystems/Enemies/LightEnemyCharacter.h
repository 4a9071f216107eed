#pragma once
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Animator;
class LineRenderer;
class Prefab;
class ShakeObject;

// The small, common enemy of the levels: a puppet hanging from two glowing strings that rise from its forearms. It
// sleeps until woken (or floats down from above), keeps its distance from the player or the puppet and attacks with
// a spin punch. This is its data and its presentation: the tunables its behaviour tree and its states read, the
// collaborators its set-up binds, the state flags and timers, the animation-state switch, the body's colour fade, the
// strings, the footstep and spin sounds and the loop sound (LightEnemyPresentation.cpp); and its behaviour: the
// frame, the target memory, the queries its behaviour leaves ask, the spin attack (LightEnemyCombat.cpp), waking,
// floating down, damage, stun, knock-back, death and the restart, wake and sleep of the enemy operations
// (LightEnemyStates.cpp). It tells the AI director when it joins a fight, leaves it and starts or ends an attack.
//
// Sounds of its SoundPlayer by index, n being the number listed and k numFootstepSounds_: 0 a hit, 1 the killing
// hit, 2 the descent, 3 the touch-down, 4 waking, 5 to 5 + k - 1 the footsteps, then numSpinSounds_ spin turns; the
// spin leaf plays 6, and n - 1 is the loop that the pause menu pauses.
class LightEnemyCharacter : public EnemyCharacter {
    PROPERTY_CLASS(LightEnemyCharacter);
    COMPONENT_TYPE(LightEnemyCharacter);

public:
    // stateFlags bits; every other bit stays 0.
    static constexpr std::uint32_t STUNNED = 0x02;
    static constexpr std::uint32_t WAKING = 0x04;
    static constexpr std::uint32_t ENGAGED = 0x08;
    static constexpr std::uint32_t DESCENDING = 0x10;
    static constexpr std::uint32_t LANDING = 0x20;
    static constexpr std::uint32_t LANDED = 0x40;
    static constexpr std::uint32_t ATTACKING = 0x80;
    static constexpr std::uint32_t DEAD = 0x100;
    static constexpr std::uint32_t SPAWNED_SPINNING = 0x200;

    // The animation states; each plays one clip on the animator's base layer (LightEnemyClip::kByState).
    enum AnimState : std::int32_t {
        kAnimAsleep = 0,
        kAnimWakeUp = 1,
        kAnimIdle = 2,
        kAnimWalk = 3,
        kAnimSpinAnticipation = 4,
        kAnimSpinHold = 5,
        kAnimSpinTransition = 6,
        kAnimSpinCycle = 7,
        kAnimSpinEnd = 8,
        kAnimDescend = 9,
        kAnimLanding = 10,
        kAnimFlinch = 11,
        kAnimDeath = 12,
        kAnimNone = 13, // at construction; a restart goes through it
    };

    static constexpr unsigned kHitSound = 0;
    static constexpr unsigned kKillSound = 1;
    static constexpr unsigned kDescendSound = 2;
    static constexpr unsigned kTouchDownSound = 3;
    static constexpr unsigned kWakeSound = 4;
    static constexpr unsigned kFirstFootstepSound = 5;
    static constexpr unsigned kSpinLeafSound = 6;

    // --- Tunables, in table order ---
    // Movement
    float hoverDist_ = 0.0f;
    float hoverDistLeeway_ = 0.0f;
    // Attack
    float fov_ = 0.0f; // the view cone's full opening angle
    float attackCooldownMin_ = 0.0f;
    float attackCooldownMax_ = 0.0f;
    float spinAttackDamage_ = 0.0f;
    float aggroDistance_ = 0.0f;
    bool prioritizePlayer_ = false;
    float goldfishMemoryDuration_ = 0.0f;
    std::vector<std::string> trailRendererNames_{""};
    // Health, the strings and the spin's timing
    Color bodyEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    Color stringHealthyEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    Color stringDeadEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f};
    float deathFadeOutTime_ = 0.0f;
    float attackHoldDuration_ = 0.0f;
    int attackTimes_ = 0;
    int puppetStringNumSegments_ = 0;
    float puppetStringUpdateTick_ = 0.0f;
    float segmentSize_ = 0.0f;
    float stringLerp_ = 0.0f;
    // Waking by floating down
    bool floatDown_ = false;
    float floatHeight_ = 0.0f;
    float floatDuration_ = 0.0f;
    // Hit particles
    float lightDamageThreshold_ = 0.0f;
    std::string lightDmgParticlePrefabName_;
    std::string heavyDmgParticlePrefabName_;
    // Stun; the diminish settings and the time since the last hit are kept and saved, and nothing reads them
    float stunThreshold_ = 0.0f;
    float stunDiminish_ = 0.0f;
    float stunDelayBeforeDiminish_ = 0.0f;
    float stunDamageCounter_ = 0.0f;
    float timeSinceLastDamaged_ = 0.0f;
    // The model's shake when hit
    float shakeDuration_ = 0.0f;
    float shakeIntensity_ = 0.0f;
    float shakeDelay_ = 0.0f;
    // Sounds
    unsigned int numFootstepSounds_ = 0;
    std::vector<int> footstepFrames_{0};
    unsigned int numSpinSounds_ = 0;

    // --- Run-time state, not reflected ---
    std::uint32_t lastFootstepIndex = 0;  // within the footstep sounds
    std::uint32_t lastSpinSoundIndex = 0; // within the spin sounds
    float deathFadeTimer = 0.0f;
    std::vector<ObjectRef<TrailRenderer>> trailRenderers; // found for trailRendererNames_, in list order
    std::uint64_t targetUid = 0;                          // the object it is after; 0 for none
    std::uint32_t stateFlags = 0;
    float attackCooldownTimer = 0.0f;
    Vector3D spinDestination;
    std::vector<std::uint64_t> spinHitList;
    Vector3D homePosition;
    Vector3D homeRotation; // Euler degrees
    int attackPhase = 0;   // the animation state of the spin's phase, 4 to 8
    float holdTimer = 0.0f;
    int remainingSpins = 0;
    ObjectRef<Prefab> lightDmgParticlePrefab;
    ObjectRef<Prefab> heavyDmgParticlePrefab;
    Color colourFadeTarget{1.0f, 1.0f, 1.0f, 1.0f};
    float colourFadeDuration = 0.0f;
    float colourFadeTimer = 0.0f;
    float stringUpdateTimer = 0.0f; // since the strings were last relaxed
    float memoryTimer = 0.0f;       // since the player or the puppet was last seen
    ObjectRef<GameObject> spinAttackObject;
    ObjectRef<SoundPlayer> soundPlayer;
    ObjectRef<VulkanRenderer> meshRenderer;
    ObjectRef<Component> meshShake; // the model's ShakeObject
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    int animState = kAnimNone;
    std::array<ObjectRef<Component>, 2> stringRenderers; // the LineRenderers of the left and the right forearm bone
    // The walk clip's frame the footsteps last looked at; -1 while it does not walk. A step sounds when the clip's
    // frame reaches or passes it since this frame, over the loop's end too.
    std::int32_t lastFootstepFrame = -1;

    LightEnemyCharacter() = default;
    // The enemy part as the base copies it, every tunable and the memory timer; the rest as constructed.
    LightEnemyCharacter(const LightEnemyCharacter &source);
    ~LightEnemyCharacter() override;

    // The set-up: the body, a first cooldown, the spin volume (made when missing), the sound player (added when
    // missing), the model, the particle prefabs, the player and the puppet (its first target), the strings and the
    // trails; then asleep with a dark body, or hidden above its home when it floats down. A missing collaborator
    // leaves its step out, silently.
    void OnInit() override;
    // The frame: the debug keys, the target memory, the knock-back timer, the walk, the strings and the body's
    // fade, the spin attack, the attack and stun timers, then waking, the descent, the death and the footsteps.
    void OnUpdate() override;
    // The spin's hits: each character the "SpinAttack" volume touches takes spinAttackDamage_ once a turn.
    void OnTrigger(CollisionInfo &info) override;

    // A hit: ignored while descending, and while spawned spinning unless it is exactly the health left; wakes a
    // sleeping enemy, stuns past the threshold (never during an attack), kills at 0.
    void TakeDamage(float amount, GameObject *source) override;
    // Ignored by the dead and by a spawned spinner; the force less knockbackReduction_, and the timer set.
    void KnockBack(Vector3D &direction, float force, float time) override;
    // Nothing once dead.
    void Move(Vector3D &direction, float force) override;

    // Back at home asleep (or hidden above it) with full health and its object on.
    void Reset() override;
    // Wakes (or starts floating down) and joins the AI director's fight.
    void Activate() override;
    // Back to sleep where it stands, still listed with the director.
    void Deactivate() override;
    // Arrives spinning, for as long as it lives: only an exact kill counts.
    void SpawnSpinning();

    // The object with the uid stands within the view cone and aggroDistance_ squared, horizontally.
    bool CanSee(std::uint64_t uid);
    // Turns toward the target at once when it is more than 5 degrees off the forward direction.
    void FaceTarget();
    // From the enemy to the object, unnormalised; the forward direction when there is no such object.
    Vector3D GetTargetDirection(std::uint64_t uid);
    // A target seen within reach, engaged, not stunned, cooled down and permitted by the director.
    bool CanAttack();
    // A new cooldown, the spot the target stands on as the spin's destination and the hit list emptied.
    void StartSpinning();

    // Switches the animation state and starts its clip on the base layer; refused for the state it is in and once
    // dead. Every layer is held first. A restart goes through kAnimNone.
    void SetState(int state);
    // One step of the body's emissive fade toward colourFadeTarget; the fade's last step lands on the target.
    void UpdateColourFade();
    // The strings' colour and screen fade from the hit points, and every puppetStringUpdateTick_ their upper points
    // relaxed toward the points below them.
    void UpdateStrings();
    // Each string's points straight above its bone.
    void StraightenStrings();
    // A footstep for each entry of footstepFrames_ that the walk clip's frame reached or passed since the last call.
    void UpdateFootsteps();
    // One spin sound, never the one played last.
    void PlaySpinSound();
    // The loop sound (the last one listed) plays, and pauses with the pause menu.
    void PlayLoopSound();
    // The loop sound stops and leaves the pause menu's list.
    void StopLoopSound();

    // The puppet is down: its object carries a PlayerPuppet that is dead. A missing puppet, or one without the
    // component, is not down.
    bool IsPuppetDown();

    // The bound collaborators; null when they do not resolve.
    Animator *AnimatorOf();
    LineRenderer *StringRenderer(std::size_t side);
    ShakeObject *MeshShake();

private:
    // The frame's parts, in the order OnUpdate runs them.
    void DebugKeys();
    void UpdateTarget();
    void UpdateSpinAttack();
    void CountDownTimers();
    void UpdatePhases();
    // The parts of UpdatePhases.
    void UpdateDescent();
    void TouchDown();
    void UpdateDeath();
    // The death of TakeDamage, and its stun or plain hit.
    void Die();
    void Flinch();
    void ShakeModel();
    void SpawnHitParticle(float amount);
    // No target, no walk, no trails, and the body fading dark at once: the part that sleep and reset share.
    void Calm();
    // The attack is over for the director, when one was under way.
    void EndAttackForDirector();
    // Every trail emitting or not.
    void SetTrailsEmitting(bool emitting);
    // The spin volume on or off, with its children.
    void SetSpinAttackActive(bool active);
    // The body's emissive fade toward the colour over the seconds.
    void FadeBodyTo(const Color &target, float seconds);
    // The duration of the clip on the animator's last layer; 0 without one.
    float LastLayerClipLength();
    // Every layer's clip finished; true without an animator.
    bool AnimatorDone();
    // A new cooldown in [attackCooldownMin_, attackCooldownMax_].
    void DrawCooldown();

    // The set-up's steps, in the order OnInit runs them.
    void DrawFirstCooldown();
    void BindSpinAttack();
    void BindSoundPlayer();
    void BindModel();
    void BindParticlePrefabs();
    void BindMeshRenderer();
    void BindPlayerAndPuppet();
    void BindStrings();
    void BindTrails();
    void HideAboveHome();

    // The frame's step of scaled time.
    static float FrameStep();
    // Plays a footstep or spin sound: one of count from the first index, never the one played last.
    void PlayPickedSound(unsigned first, std::uint32_t count, std::uint32_t &last);
    // The index of the loop sound; false when the player lists none.
    bool LoopSoundIndex(SoundPlayer *&sounds, unsigned &index);
};

template <> struct ObjectRefLookup<LightEnemyCharacter> : ComponentRefLookup<LightEnemyCharacter> {};
