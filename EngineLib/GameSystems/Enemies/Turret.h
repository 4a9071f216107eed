#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class Animator;
class GameObject;
class Prefab;
class ShakeObject;
class SoundPlayer;
class Transform;
class VulkanRenderer;

// Where a turret is in its life. The numbers are fixed.
enum class TurretState : std::int32_t {
    Inactive = 0,
    FloatingDown = 1,
    Active = 2,
    Dead = 3,
    Activating = 4,
};

// The clip a turret last started, by animation value (TurretClip::kByValue names them).
enum class TurretAnim : std::int32_t {
    Inactive = 0,
    SpinningFromCeiling = 1,
    SingleActivation = 2,
    SingleShotFrame = 3,
    MultiActivation = 4,
    MultiShotFrame = 5,
    FloatingSingleActivation = 6,
    FloatingSingleIdle = 7,
    FloatingMultiActivation = 8,
    FloatingMultiIdle = 9,
    SingleShotDeath = 10,
    MultiShotDeath = 11,
};

// A stationary enemy that sleeps until woken, then (hung from the ceiling) floats down, plays its activation and
// from then on turns about its vertical axis and fires volleys of pooled bullets, one per barrel, from its
// "BulletSpawnPos" descendant. Its behaviour tree decides when it turns and fires; the turret runs the timers, the
// activation, the volleys and the death. A hit plays a sound, spawns an effect and shakes it; at zero health it
// plays its death clip, fades out and switches its object off. It has no body: it moves only by its float-down and
// its turns. Its animator, renderer, shake and sound player are on its own object.
class Turret : public EnemyCharacter {
    PROPERTY_CLASS(Turret);
    COMPONENT_TYPE(Turret);

public:
    float cooldown_ = 0.0f;       // least seconds between volleys (the tree's shot condition reads it)
    float firingAngleMin_ = 0.0f; // yaw limits of the swing, degrees
    float firingAngleMax_ = 0.0f;
    std::vector<float> barrelDirections_ = {0.0f}; // degrees about the vertical from BulletSpawnPos's forward
    std::string bulletPrefabName_;
    std::uint32_t numBullets_ = 0;              // size of the bullet pool
    std::vector<ObjectRef<GameObject>> bullets; // the pool, in creation order
    ObjectRef<Component> soundPlayer;
    std::uint32_t nextBullet = 0; // the bullet the next barrel fires
    ObjectRef<Prefab> particlePrefab;
    std::string particlePrefabName_; // the hit effect
    float shotTimer = 0.0f;          // scaled seconds since the last volley
    bool oscillateClockwise = true;  // the swing's current direction, shared by the tree's swinging leaves
    bool floatDown_ = false;         // starts floatHeight_ above its place and descends when woken
    float floatHeight_ = 0.0f;
    float floatDuration_ = 0.0f; // seconds of the descent
    TurretState state = TurretState::Inactive;
    TurretAnim animState = TurretAnim::Inactive;
    bool isHover = true; // plays the floating clips
    Vector3D landingPosition;
    bool awake_ = false; // also the run-time awake flag: set when woken, cleared by Deactivate
    float bulletForce_ = 0.0f;
    ObjectRef<Transform> bulletSpawnPos;
    ObjectRef<Component> renderer;
    ObjectRef<Component> shakeObject;
    Color fadeColour{1.0f, 1.0f, 1.0f, 1.0f}; // where the emissive fade goes
    float fadeDuration = 0.0f;
    float fadeTimer = 0.0f;
    float deathTimer = 0.0f;
    Color turretEmissiveCol_{1.0f, 1.0f, 1.0f, 1.0f}; // the emissive colour of an awake turret
    float deathFadeOutTime_ = 0.0f;
    float bulletEffectOffset_ = 0.0f; // stored; nothing reads it
    ObjectRef<Prefab> emitterPrefab;
    std::string emitterPrefabName; // the muzzle effect
    float shakeDuration_ = 0.0f;
    float shakeIntensity_ = 0.0f;
    float shakeDelay_ = 0.0f;
    // The activation (clip, emissive fade, sound) has started since the turret last went to sleep or was reset.
    bool activationStarted_ = false;

    Turret() = default;
    // Every property and field, the pool, the states and the timers; each reference looked up again.
    Turret(const Turret &source) = default;

    // The bullet pool standing in its row, the collaborators, the raise of a float-down turret, and Inactive. The
    // character's own set-up does not run: no body is needed, and the hit points stay as loaded.
    void OnInit() override;
    // The emissive fade, the descent or the wait for the activation clip, the shot timer, the wake rule and the
    // death fade, in this order.
    void OnUpdate() override;
    // Loses health: the death at 0 or below, otherwise the hit sound; the hit effect and a shake in both cases. A
    // sleeping turret is hurt without waking; a dead one takes no more damage.
    void TakeDamage(float amount, GameObject *source) override;

    // Health, the float-down's raise above its landing point, its object and its first collider back on.
    void Reset() override;
    // Wakes it: the descent of a float-down turret, else the activation; the loop sound joins the paused sounds.
    void Activate() override;
    // Back to sleep: Inactive, its sleeping clip, a black emissive, its first collider on, the loop sound stopped.
    void Deactivate() override;

    // count clones of the prefab into bullets.
    void CreateBullets(std::uint32_t count, Prefab *prefab);
    // Starts the value's clip unless it is the current one; for a value past the clips only the value is kept.
    void PlayState(TurretAnim anim);
    // A started effect of the prefab at BulletSpawnPos; nothing for a null prefab.
    void SpawnParticle(Prefab *prefab);
    // Stops the loop sound and takes it off the paused sounds.
    void StopLoopSound();
    // The activation clip, the emissive fade over its length and the activation sound, once per waking.
    void StartActivation();
    // One bullet per barrel when Active and the animator is idle; the muzzle effect.
    void Shoot();
    // One frame's turn about the vertical when Active: the yaw grows (clockwise) or shrinks, wrapping at 360.
    void RotateClockwise();
    void RotateAntiClockwise();

    Animator *FindAnimator();
    SoundPlayer *FindSoundPlayer();
    VulkanRenderer *FindRenderer();
    ShakeObject *FindShakeObject();

private:
    // The set-up, step by step.
    void MakeBulletPool();
    void BindSoundPlayer();
    void BindEffects();
    void BindAnimator();
    void BindBulletSpawnPos();
    void BindRenderer();
    void BindShakeObject();
    void RaiseAboveLanding();

    // The clips for the turret's barrels: exactly one barrel is "Single".
    bool SingleBarrel() const { return barrelDirections_.size() == 1; }
    TurretAnim ActivationClip() const;
    TurretAnim IdleClip() const;
    TurretAnim DeathClip() const;
    // The length of the clip the animator's last layer plays; 0 without one.
    float CurrentClipLength();
    // The animator has nothing left to play; true without an animator.
    bool AnimatorIdle();
    // The emissive colour fades to the colour over the seconds.
    void StartEmissiveFade(const Color &colour, float seconds);
    // The descent of one frame.
    void FloatDown(float step);
    // The transform volleys and effects start from: BulletSpawnPos, or the turret's own without one.
    Transform *SpawnTransform();
    void Turn(float degrees);
    void Shake();
    void Die();
    // Back to Inactive with the sleeping clip.
    void Sleep();
};

template <> struct ObjectRefLookup<Turret> : ComponentRefLookup<Turret> {};
