// The heavy enemy's states: waking, damage with stun, flinch and hit particles, death with its thud and its fade,
// the kill zone, and the restart, wake and sleep that activators, gauntlets and the boss call.
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"

#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyFrame.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

#include <algorithm>

namespace {

using enemies::FrameStep;

constexpr float kDeathFadeSeconds = 0.5f;
constexpr float kSleepFadeSeconds = 0.1f;
const Color kDark(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

// Moves waking on to engaged and takes a dead enemy through its clip, then its fade, then out of
// play. Each call advances the death by one stage at most.
void HeavyEnemy::UpdatePhases() {
    if ((stateFlags & WAKING) != 0 && AnimatorDone()) {
        stateFlags &= ~WAKING;
        stateFlags |= ENGAGED;
    }
    if ((stateFlags & DEAD) == 0) {
        return;
    }
    // Returns after starting the clip, so AnimatorDone is asked about the death clip on a later
    // call and not in the same one.
    if (animState != kAnimDeath) {
        StartStateClip(kAnimDeath);
        StopLoopSound();
        return;
    }
    if (!AnimatorDone()) {
        StopLoopSound();
        return;
    }
    // Reached only once the death clip has finished, so the enemy does not leave play in the
    // middle of its fall.
    if (enemies::DeathFadeOver(*this)) {
        LeavePlay();
    }
}

// Plays the thud once per death. Die arms the timer; with 0.02 s left and a step of 0.03 s it
// drops to -0.01 and the thud sounds, and from then on the first check returns.
void HeavyEnemy::UpdateDeathTimer() {
    if (deathTimer <= 0.0f) {
        return;
    }
    deathTimer -= FrameStep();
    if (deathTimer > 0.0f) {
        return;
    }
    PlaySound(kDeathThudSound);
    // The camera's shake as it is now: without the object or its shake there is none.
    if (Require<ShakeObject>(ObjectRegistry::FindByName("Camera")) != nullptr) {
        enemies::StartShake(CameraShake(), 0.0f, deathCameraShakeDuration_, deathCameraShakeIntensity_);
    }
}

// Reached in two ways: at once from a kill zone, or from UpdatePhases when the death fade is over.
void HeavyEnemy::LeavePlay() {
    enemies::LeavePlay(*this);
}

void HeavyEnemy::TakeDamage(float amount, GameObject *source) {
    const bool killZone = source != nullptr && source->GetComponent<KillZone>() != nullptr;
    // A kill zone takes the enemy out of play before any hit points are counted; the hit then goes
    // on through LoseHitPoints, which is told of the kill zone.
    if (killZone) {
        LeavePlay();
        StopLoopSound();
        // The director forgot its slam with it; the wind-up loop stops.
        StopLoop(kWindUpLoopFromEnd);
        stateFlags &= ~ATTACKING;
    }
    // When this reports false the hit ends here, with no particle, sound or flinch.
    if (!enemies::LoseHitPoints(*this, amount, killZone)) {
        return;
    }
    // An amount equal to the threshold counts as light.
    ObjectRef<Prefab> &particle =
        amount > lightDamageThreshold_ ? heavyDamagedParticlePrefab : lightDamagedParticlePrefab;
    SpawnHitParticle(particle, PlaceOf(damagedParticlePosition), Vector3D());
    if (soundPlayer.Get() == nullptr) {
        return;
    }
    timeSinceLastDamaged_ = 0.0f;
    // Read after LoseHitPoints, so the hit that empties the health is also the one that kills.
    if (currHp_ <= 0.0f) {
        Die();
    } else {
        Flinch();
    }
    enemies::StartShake(MeshShake(), shakeDelay_, shakeDuration_, shakeIntensity_);
}

void HeavyEnemy::Die() {
    // Runs while stateFlags still holds the bits that the assignment further down wipes;
    // Deactivate and Reset keep the same order.
    EndSlam();
    FadeBodyTo(kDark, kDeathFadeSeconds);
    PlaySound(kKillSound);
    if (animState != kAnimDeath) {
        StartStateClip(kAnimDeath);
    }
    SetAttackVolumeActive(false);
    enemies::SetTrailsEmitting(trailRenderers, false);
    // Assigned, not added: a WAKING bit left standing would let UpdatePhases mark the dead enemy
    // as engaged when its clip ends.
    stateFlags = DEAD;
    deathFadeTimer = deathFadeOutTime_;
    StopLoopSound();
    // Arms UpdateDeathTimer, which plays the thud when this runs out.
    deathTimer = deathTimerLength;
}

// The hit sound plays for each hit that gets here, but the clip and STUNNED need BeginStun to
// agree. A stun during a running flinch does not restart the clip.
void HeavyEnemy::Flinch() {
    if (enemies::BeginStun(*this, HeavyEnemyClip::kFlinch)) {
        if (animState != kAnimFlinch && animState != kAnimDeath) {
            StartStateClip(kAnimFlinch);
        }
        stateFlags |= STUNNED;
    }
    PlaySound(kHitSound);
}

// Knock-backs have no effect on this enemy; Move is the call that pushes it.
void HeavyEnemy::KnockBack(Vector3D &, float, float) {}

void HeavyEnemy::Move(Vector3D &direction, float force) {
    enemies::MoveUnlessDead(*this, direction, force);
}

void HeavyEnemy::Activate() {
    // An enemy without hit points cannot be woken; it has to be revived by Reset first.
    if (currHp_ <= 0.0f) {
        return;
    }
    // Stays set until UpdatePhases finds the clip finished and swaps it for ENGAGED.
    stateFlags |= WAKING;
    SetState(kAnimWake);
    // The body glows up over the wake clip.
    const float wake = enemies::LastLayerClipLength(AnimatorOf());
    // The clip length is read after SetState has started the wake clip, so the glow lasts as long
    // as that clip.
    FadeBodyTo(bodyEmissiveCol_, wake);
    AIDirector::AddEngagedEnemy(this);
    PlaySound(kWakeSound);
    PlayLoop(kAwakeLoopFromEnd);
}

void HeavyEnemy::Calm() {
    targetUid = 0;
    isMoving_ = false;
    moveToPoint = Vector3D();
    enemies::SetTrailsEmitting(trailRenderers, false);
    FadeBodyTo(kDark, kSleepFadeSeconds);
    // Takes the first step of the fade now instead of leaving it to the next frame.
    UpdateColourFade();
}

// Puts the enemy to sleep where it stands. Unlike Reset, it neither moves it home nor revives it.
void HeavyEnemy::Deactivate() {
    EndSlam();
    stateFlags = 0;
    Calm();
    enemies::ShowClip(AnimatorOf(), HeavyEnemyClip::kDisguise);
    StopLoopSound();
}

void HeavyEnemy::Reset() {
    EndSlam();
    stateFlags = 0;
    GameObject *owner = owner_.Get();
    enemies::PlaceAt(owner, homePosition, homeRotation);
    // SetState refuses the current state and any change out of death, so without this a dead or
    // already disguised enemy would not start the disguise clip.
    animState = kAnimNone;
    SetState(kAnimDisguise);
    // Done after the move home, so the strings are laid out from where the bones are now.
    StraightenStrings();
    Calm();
    enemies::Revive(*this, owner);
    StopLoopSound();
}
