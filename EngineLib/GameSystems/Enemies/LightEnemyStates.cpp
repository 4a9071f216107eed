// The light enemy's states: waking, floating down and landing, damage with stun, flinch, shake and hit particles,
// knock-back, death and its fade, and the restart, wake and sleep that activators, gauntlets and the boss call.
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyFrame.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A one-step force lasts a little less than the step, so that it is summed exactly once.
constexpr float kOneStepMargin = 0.00001f;
// This is the time the body takes to turn dark. The wait before a dead enemy leaves play is set
// separately, from deathFadeOutTime_.
constexpr float kDeathFadeSeconds = 0.5f;
constexpr float kSleepFadeSeconds = 0.1f;
constexpr float kSpawnFadeSeconds = 0.5f;
const Color kDark(0.0f, 0.0f, 0.0f, 1.0f);
// The y part is zero, so the brake in KnockBack covers only the horizontal axes.
const Vector3D kHorizontalStop(std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max());
// Hit particles rise from this far above the enemy's feet.
const Vector3D kParticleOffset(0.0f, 2.0f, 0.0f);

} // namespace

void LightEnemyCharacter::DrawCooldown() {
    attackCooldownTimer = enemies::DrawCooldown(attackCooldownMin_, attackCooldownMax_);
}

bool LightEnemyCharacter::AnimatorDone() {
    Animator *animator = AnimatorOf();
    // A missing animator counts as done, so an enemy without one still gets through waking,
    // landing and its attack.
    return animator == nullptr || animator->IsDone();
}

float LightEnemyCharacter::LastLayerClipLength() {
    return enemies::LastLayerClipLength(AnimatorOf());
}

void LightEnemyCharacter::FadeBodyTo(const Color &target, float seconds) {
    // The three values describe one fade, so a new call replaces a fade that is still running.
    colourFadeTarget = target;
    colourFadeDuration = seconds;
    colourFadeTimer = seconds;
}

void LightEnemyCharacter::SetTrailsEmitting(bool emitting) {
    enemies::SetTrailsEmitting(trailRenderers, emitting);
}

void LightEnemyCharacter::SetSpinAttackActive(bool active) {
    if (GameObject *volume = spinAttackObject.Get()) {
        volume->SetActive(active, true);
    }
}

// This reads ATTACKING, so callers must run it before they overwrite stateFlags, as Die,
// Deactivate and Reset do.
void LightEnemyCharacter::EndAttackForDirector() {
    // An attack cut short still frees its place with the director.
    if ((stateFlags & ATTACKING) != 0) {
        AIDirector::SetAttacking(this, false);
    }
}

void LightEnemyCharacter::UpdatePhases() {
    if ((stateFlags & WAKING) != 0 && AnimatorDone()) {
        stateFlags &= ~WAKING;
        stateFlags |= ENGAGED;
    } else if ((stateFlags & DESCENDING) != 0) {
        UpdateDescent();
    }
    // A spawned spinner has no turn count: whenever its clip ends, the state is cleared and the
    // same clip starts again with an empty hit list. This goes on until the flag is dropped, for
    // example by Die.
    if ((stateFlags & SPAWNED_SPINNING) != 0 && AnimatorDone()) {
        animState = kAnimNone;
        SetState(kAnimSpinCycle);
        PlaySpinSound();
        spinHitList.clear();
    } else if ((stateFlags & DEAD) != 0) {
        UpdateDeath();
    }
}

void LightEnemyCharacter::UpdateDescent() {
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    Transform &transform = owner->transform_;
    const Vector3D own = transform.GetPosition();
    // A descent of no duration touches down on its first frame.
    const bool sinking = floatDuration_ > 0.0f;
    // The fall has a constant speed of height over duration. With a height of 6, a duration of 2
    // seconds and a step of 0.02, it sinks 0.06 per frame. The test on sinking also keeps a zero
    // duration out of the division.
    const float y = sinking ? own.y - floatHeight_ / floatDuration_ * FrameStep() : homePosition.y;
    if (sinking && y > homePosition.y) {
        transform.SetPosition(Vector3D(own.x, y, own.z));
    } else if ((stateFlags & LANDING) != 0) {
        if (AnimatorDone()) {
            // Only after the landing clip does the enemy count as engaged, which lets it pick
            // targets and run its timers. Its loop sound also waits until now, whereas an enemy
            // that wakes on the ground starts it in Activate.
            stateFlags &= ~(DESCENDING | LANDING);
            stateFlags |= ENGAGED | LANDED;
            PlayLoopSound();
        }
    } else {
        // It stays where it is, less than a step above its home.
        TouchDown();
    }
}

void LightEnemyCharacter::TouchDown() {
    SoundPlayer *sounds = soundPlayer.Get();
    if (sounds != nullptr) {
        sounds->Play(kDescendSound, true, 1.0f);
    }
    SetState(kAnimLanding);
    if (sounds != nullptr) {
        sounds->Play(kTouchDownSound, true, 1.0f);
    }
    characters::SilenceSound(sounds, kDescendSound);
    // LANDING makes UpdateDescent wait for the clip in the following frames instead of touching
    // down again.
    stateFlags |= LANDING;
    if (RigidBody *body = Body()) {
        // Reset switches the body off for an enemy that floats down; from the touchdown on it
        // takes part in physics again.
        body->isEnabled = true;
    }
    // The clip length is asked for after SetState, so that the glow returns over the landing clip.
    FadeBodyTo(bodyEmissiveCol_, LastLayerClipLength());
}

void LightEnemyCharacter::UpdateDeath() {
    if (animState != kAnimDeath) {
        SetState(kAnimDeath);
        return;
    }
    if (!AnimatorDone()) {
        return;
    }
    // The fade is consulted only once the death clip has ended, so the enemy stays in play for the
    // clip and then the fade.
    if (enemies::DeathFadeOver(*this)) {
        enemies::LeavePlay(*this);
    }
}

void LightEnemyCharacter::TakeDamage(float amount, GameObject *source) {
    // Nothing hurts an enemy on its way down, and that includes a kill zone, since this return
    // comes before the kill-zone test.
    if ((stateFlags & DESCENDING) != 0) {
        return;
    }
    // A spawned spinner counts only a blow of exactly the health it has left.
    if ((stateFlags & SPAWNED_SPINNING) != 0 && amount != currHp_) {
        return;
    }
    const bool killZone = source != nullptr && source->GetComponent<KillZone>() != nullptr;
    if (killZone) {
        enemies::LeavePlay(*this);
        StopLoopSound();
    }
    // When no health is taken, the blow ends here without particles, sound or shake. Otherwise
    // currHp_ already holds the new value, and the test below chooses between death and flinch.
    if (!enemies::LoseHitPoints(*this, amount, killZone)) {
        return;
    }
    SpawnHitParticle(amount);
    timeSinceLastDamaged_ = 0.0f;
    if (currHp_ <= 0.0f) {
        Die();
    } else {
        Flinch();
    }
    ShakeModel();
}

void LightEnemyCharacter::SpawnHitParticle(float amount) {
    // An amount equal to the threshold still counts as light: with a threshold of 10, a blow of 10
    // is light and one of 10.5 heavy.
    ObjectRef<Prefab> &reference = amount > lightDamageThreshold_ ? heavyDmgParticlePrefab : lightDmgParticlePrefab;
    Prefab *prefab = reference.Get();
    GameObject *owner = owner_.Get();
    Scene *scene = SceneManager::CurrentScene;
    if (prefab == nullptr || owner == nullptr || scene == nullptr) {
        return;
    }
    GameObject *particle = prefab->Instantiate(0);
    if (particle == nullptr) {
        return;
    }
    particle->transform_.SetPosition(owner->transform_.GetPosition() + kParticleOffset);
    particle->SetName("EnemyParticle");
    scene->root_->transform_.AddChild(&particle->transform_);
    // The broadcasts come last, so the particle's components start with its position, name and
    // parent already in place.
    particle->BroadcastOnInstantiate();
    particle->BroadcastOnInit();
}

void LightEnemyCharacter::Die() {
    EndAttackForDirector();
    FadeBodyTo(kDark, kDeathFadeSeconds);
    if (SoundPlayer *sounds = soundPlayer.Get()) {
        sounds->Play(kKillSound, true, 1.0f);
    }
    SetState(kAnimDeath);
    SetSpinAttackActive(false);
    SetTrailsEmitting(false);
    // Assigning instead of adding drops all other flags, so a dead enemy no longer wakes,
    // descends, attacks or spins. The director was told first, while ATTACKING could still be
    // read.
    stateFlags = DEAD;
    deathFadeTimer = deathFadeOutTime_;
    StopLoopSound();
}

void LightEnemyCharacter::Flinch() {
    // Only a blow that begins a stun shows the flinch clip, draws a new cooldown and sets STUNNED,
    // which holds up attacks. The hit sound plays in both cases.
    if (enemies::BeginStun(*this, LightEnemyClip::kFlinch)) {
        SetState(kAnimFlinch);
        DrawCooldown();
        stateFlags |= STUNNED;
    }
    if (SoundPlayer *sounds = soundPlayer.Get()) {
        sounds->Play(kHitSound, true, 1.0f);
    }
}

void LightEnemyCharacter::ShakeModel() {
    enemies::StartShake(MeshShake(), shakeDelay_, shakeDuration_, shakeIntensity_);
}

void LightEnemyCharacter::KnockBack(Vector3D &direction, float force, float time) {
    if ((stateFlags & (DEAD | SPAWNED_SPINNING)) != 0) {
        return;
    }
    // The reduction never turns a push into a pull: force 12 less 5 gives 7, while force 3 less 5
    // gives 0. A push of 0 still brakes the body and starts the timer.
    const float f = std::max(0.0f, force - knockbackReduction_);
    if (currHp_ <= 0.0f) {
        return;
    }
    if (RigidBody *body = Body()) {
        // The walking speed is taken off first, so that the push does not add to it or fight it.
        body->Brake(kHorizontalStop);
        body->AddTimedForce(kMoveList, direction.Normalized() * f, FixedTimeStep - kOneStepMargin);
        // The speed cap is lifted so that it does not cut the push short.
        body->capVelocity_ = false;
    }
    knockBackTimer_ = time;
}

void LightEnemyCharacter::Move(Vector3D &direction, float force) {
    enemies::MoveUnlessDead(*this, direction, force);
}

// Both ways in end at ENGAGED by way of UpdatePhases: a floating enemy passes through DESCENDING
// and LANDING, one on the ground through WAKING. A dead enemy stays as it is until it is reset.
void LightEnemyCharacter::Activate() {
    if (currHp_ <= 0.0f) {
        return;
    }
    SoundPlayer *sounds = soundPlayer.Get();
    if (floatDown_) {
        stateFlags |= DESCENDING;
        SetState(kAnimDescend);
        // It shows above its home as it starts down.
        if (VulkanRenderer *renderer = meshRenderer.Get()) {
            renderer->isEnabled = true;
        }
        if (sounds != nullptr) {
            sounds->Play(kDescendSound, true, 1.0f);
        }
    } else {
        stateFlags |= WAKING;
        SetState(kAnimWakeUp);
        FadeBodyTo(bodyEmissiveCol_, LastLayerClipLength());
        if (sounds != nullptr) {
            sounds->Play(kWakeSound, true, 1.0f);
        }
        PlayLoopSound();
    }
    AIDirector::AddEngagedEnemy(this);
}

void LightEnemyCharacter::Calm() {
    targetUid = 0;
    spinDestination = Vector3D();
    isMoving_ = false;
    SetTrailsEmitting(false);
    FadeBodyTo(kDark, kSleepFadeSeconds);
    // The fade takes a first step at once instead of waiting for the next frame.
    UpdateColourFade();
}

// Unlike Reset, this puts the enemy to sleep where it stands and leaves its health as it is.
void LightEnemyCharacter::Deactivate() {
    EndAttackForDirector();
    stateFlags = 0;
    Calm();
    enemies::ShowClip(AnimatorOf(), LightEnemyClip::kAsleep);
    StopLoopSound();
}

void LightEnemyCharacter::Reset() {
    EndAttackForDirector();
    stateFlags = 0;
    GameObject *owner = owner_.Get();
    // A floating enemy waits above its home: with a home height of 1 and a float height of 6 it
    // starts at 7.
    const Vector3D above = floatDown_ ? Vector3D(0.0f, floatHeight_, 0.0f) : Vector3D();
    enemies::PlaceAt(owner, homePosition + above, homeRotation);
    // SetState refuses to leave the death state, so it is cleared by hand before the first clip is
    // chosen.
    animState = kAnimNone;
    if (floatDown_) {
        SetState(kAnimDescend);
        if (VulkanRenderer *renderer = meshRenderer.Get()) {
            // It stays hidden until Activate shows it, and its body stays off until TouchDown, so
            // physics does not move it while it waits.
            renderer->isEnabled = false;
        }
        if (RigidBody *body = Body()) {
            body->isEnabled = false;
        }
    } else {
        SetState(kAnimAsleep);
    }
    StraightenStrings();
    Calm();
    enemies::Revive(*this, owner);
    StopLoopSound();
}

void LightEnemyCharacter::SpawnSpinning() {
    // ATTACKING is not set, so UpdateSpinAttack does not run for a spawned spinner. UpdatePhases
    // repeats the clip instead, and the hit volume and trails switched on here stay on between
    // turns.
    stateFlags |= SPAWNED_SPINNING;
    attackPhase = kAnimSpinCycle;
    SetState(kAnimSpinCycle);
    PlaySpinSound();
    SetTrailsEmitting(true);
    FadeBodyTo(stringHealthyEmissiveCol_, kSpawnFadeSeconds);
    SetSpinAttackActive(true);
    // It walks to the move target its spawner sets.
    isMoving_ = true;
    StraightenStrings();
}
