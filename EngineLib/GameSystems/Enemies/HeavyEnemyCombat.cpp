// The heavy enemy's frame, its memory of whom it saw, the queries its behaviour leaves ask and the slam.
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyFrame.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using enemies::FrameStep;
using enemies::HorizontalAngle;
using enemies::kAngleSlack;

constexpr int kKillKey = 0x4B; // K
// A target this far off the forward direction, or less, is faced.
constexpr float kFacingAngle = 10.0f;
// The slam countdown's value once it has fired, and the bound below which it counts as fired.
constexpr float kCountdownFired = -1000.0f;
constexpr float kCountdownSpent = -100.0f;

// Horizontal motion stops; vertical motion goes on.
const Vector3D kHorizontalStop(std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max());

} // namespace

// Counting a missing animator as done lets the slam move on by a phase or a spin per frame instead
// of hanging in its wind-up for ever.
bool HeavyEnemy::AnimatorDone() {
    Animator *animator = AnimatorOf();
    return animator == nullptr || animator->IsDone();
}

// The order matters: the target is settled before the walk and the slam use it. A stun holds the
// slam in its phase without ending it. While knockBackTimer_ runs, the frame ends early, so
// cooldown, waking, footsteps and the death thud wait, but the walk and the slam have already had
// their turn.
void HeavyEnemy::OnUpdate() {
    DebugKill();
    UpdateTarget();
    enemies::WalkAndLooks(*this);
    if ((stateFlags & ATTACKING) != 0 && (stateFlags & STUNNED) == 0) {
        UpdateSlamAttack();
    }
    if (knockBackTimer_ > 0.0f) {
        return;
    }
    CountDownTimers();
    UpdatePhases();
    UpdateFootsteps();
    UpdateDeathTimer();
}

void HeavyEnemy::DebugKill() {
    if (enemies::DebugChordHeld((stateFlags & ENGAGED) != 0) && Input::KeyWentDown(kKillKey)) {
        // Damage equal to the remaining hit points goes through the ordinary hit, so the debug
        // kill takes the same path as a real one, with no source.
        TakeDamage(currHp_, nullptr);
    }
}

void HeavyEnemy::UpdateTarget() {
    // The target stays fixed for the whole slam. A living enemy that is not engaged keeps its
    // target as well; one without hit points passes this test even when not engaged.
    if ((stateFlags & ATTACKING) != 0 || ((stateFlags & ENGAGED) == 0 && currHp_ > 0.0f)) {
        return;
    }
    enemies::RememberTarget(*this);
}

bool HeavyEnemy::CanSee(std::uint64_t uid) {
    return SeesObject("Heavy enemy", uid, fov_, aggroDistance_);
}

bool HeavyEnemy::IsFacing(std::uint64_t uid) {
    Vector3D own;
    Vector3D forward;
    if (!OwnPlacement(own, forward)) {
        Output::Stream() << "Heavy enemy see target failed\n";
        return false;
    }
    GameObject *object = enemies::ObjectByUid(uid);
    if (object == nullptr) {
        return false;
    }
    // Only the horizontal angle counts, so a target on a ledge straight ahead is faced. The slack
    // lets a target at exactly 10 degrees pass despite rounding.
    return HorizontalAngle(object->transform_.GetPosition() - own, forward) <= kFacingAngle + kAngleSlack;
}

Vector3D HeavyEnemy::GetTargetDirection(std::uint64_t uid) {
    return DirectionTo("Heavy enemy", uid);
}

void HeavyEnemy::FaceTarget() {
    TurnToward("Heavy enemy", targetUid);
}

bool HeavyEnemy::CanAttack() {
    Vector3D own;
    Vector3D forward;
    // OwnPlacement comes first because it fills own, which the reach test below needs. Sight is
    // tested although there is a target, since targetUid can name an object that is out of view.
    // The cheap tests stand before the two that look the object up.
    if (!OwnPlacement(own, forward) || targetUid == 0 || (stateFlags & ENGAGED) == 0 || (stateFlags & STUNNED) != 0 ||
        attackCooldownTimer > 0.0f || !CanSee(targetUid) || !IsFacing(targetUid)) {
        return false;
    }
    return enemies::InReach(own, enemies::ObjectByUid(targetUid), hoverDist_, hoverDistLeeway_);
}

void HeavyEnemy::StartSlam() {
    if ((stateFlags & ATTACKING) != 0) {
        return;
    }
    stateFlags |= ATTACKING;
    attackPhase = kAnimWindUp;
    SetState(kAnimWindUp);
    if (RigidBody *body = Body()) {
        body->Brake(kHorizontalStop);
    }
    isMoving_ = false;
    // Paired with the call that passes false, made either when the last phase ends or by EndSlam
    // when the slam is cut short.
    AIDirector::SetAttacking(this, true);
    attackPermitted_ = false;
    // The cooldown counts down only once the slam is over.
    attackCooldownTimer = enemies::DrawCooldown(attackCooldownMin_, attackCooldownMax_);
}

// One phase is handled per frame: wind-up, spins, slam, cooldown, back to idle. The finished clip
// drives each change, and attackPhase takes the number of the state it plays.
void HeavyEnemy::UpdateSlamAttack() {
    switch (attackPhase) {
    case kAnimWindUp:
        if (AnimatorDone()) {
            BeginSpins();
        }
        break;
    case kAnimWindUpCycle:
        if (AnimatorDone()) {
            SpinOrSlam();
        }
        break;
    case kAnimSlam:
        UpdateSlam();
        break;
    case kAnimSlamCooldown:
        // The slam clip can end while the volume is still on, so its timer has to go on running
        // through this phase and the next.
        UpdateAttackVolumeTimer();
        if (AnimatorDone()) {
            SetState(kAnimSlamToIdle);
            attackPhase = kAnimSlamToIdle;
        }
        break;
    case kAnimSlamToIdle:
        UpdateAttackVolumeTimer();
        if (AnimatorDone()) {
            // A volume still on at the end of the slam goes off with it.
            SetAttackVolumeActive(false);
            stateFlags &= ~ATTACKING;
            AIDirector::SetAttacking(this, false);
            SetState(kAnimIdle);
            attackPhase = kAnimWindUp;
        }
        break;
    default:
        break;
    }
}

void HeavyEnemy::BeginSpins() {
    // The first cycle starts here without using up a spin: a count of 2 plays the cycle clip three
    // times, and a count of 0 plays it once.
    remainingSpins = attackAnticipationSpinCount_;
    attackPhase = kAnimWindUpCycle;
    SetState(kAnimWindUpCycle);
    PlaySound(kSpinSound);
    enemies::SetTrailsEmitting(trailRenderers, true);
    PlayLoop(kWindUpLoopFromEnd);
}

void HeavyEnemy::SpinOrSlam() {
    if (remainingSpins > 0) {
        // SetState refuses the current state, so the state is cleared first; otherwise the cycle
        // clip would not start again.
        animState = kAnimNone;
        SetState(kAnimWindUpCycle);
        PlaySound(kSpinSound);
        --remainingSpins;
        return;
    }
    attackPhase = kAnimSlam;
    SetState(kAnimSlam);
    PlaySound(kSlamSound);
    slamHitCountdown = slamHitTime_;
    StopLoop(kWindUpLoopFromEnd);
    GameObject *owner = owner_.Get();
    const Vector3D rotation = owner != nullptr ? owner->transform_.GetRotation() : Vector3D();
    SpawnHitParticle(slamSwipeParticlePrefab, PlaceOf(slamSwipeParticlePosition), rotation);
}

void HeavyEnemy::UpdateSlam() {
    if (AnimatorDone()) {
        attackPhase = kAnimSlamCooldown;
        SetState(kAnimSlamCooldown);
        enemies::SetTrailsEmitting(trailRenderers, false);
    }
    // Runs before the strike, so the frame that switches the volume on does not already use up
    // part of its time.
    UpdateAttackVolumeTimer();
    // With slamHitTime_ 0.25 and frames of 0.125 the countdown goes 0.25, 0.125, 0, and the third
    // call strikes. The strike sets it to -1000, below the bound of -100, so it cannot fire again
    // in this slam.
    if (slamHitCountdown <= 0.0f && slamHitCountdown > kCountdownSpent) {
        StrikeAttackVolume();
    } else {
        slamHitCountdown -= FrameStep();
    }
}

void HeavyEnemy::UpdateAttackVolumeTimer() {
    // The volume is live from the frame the countdown runs out until the timer has dropped below 0.
    if (attackColliderTimer < 0.0f) {
        SetAttackVolumeActive(false);
    } else {
        attackColliderTimer -= FrameStep();
    }
}

void HeavyEnemy::StrikeAttackVolume() {
    SetAttackVolumeActive(true);
    if (KnockbackVolume *volume = AttackVolume()) {
        // Emptied for each strike, so no entry from an earlier slam carries over.
        volume->hitTargets_.clear();
    }
    attackColliderTimer = FixedTimeStep;
    slamHitCountdown = kCountdownFired;
    SpawnHitParticle(slamParticlePrefab, PlaceOf(slamParticlePosition), Vector3D());
    enemies::StartShake(CameraShake(), slamShakeDelay_, slamShakeDuration_, slamShakeIntensity_);
}

void HeavyEnemy::SetAttackVolumeActive(bool active) {
    if (KnockbackVolume *volume = AttackVolume()) {
        if (GameObject *object = volume->owner_.Get()) {
            object->SetActive(active, true);
        }
    }
}

// ATTACKING is read here but not cleared, so the caller has to drop the bit itself, and only after
// this call.
void HeavyEnemy::EndSlam() {
    // A slam cut short frees its place with the director, and its wind-up loop stops.
    if ((stateFlags & ATTACKING) != 0) {
        AIDirector::SetAttacking(this, false);
    }
    StopLoop(kWindUpLoopFromEnd);
}

void HeavyEnemy::CountDownTimers() {
    // Until the enemy is engaged, the cooldown drawn by OnInit stands still.
    if ((stateFlags & ENGAGED) == 0) {
        return;
    }
    enemies::CountDownAwakeTimers(*this);
}
