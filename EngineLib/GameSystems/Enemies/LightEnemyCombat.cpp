// The light enemy's frame, its memory of whom it saw, the queries its behaviour leaves ask and the spin attack.
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyFrame.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kKillKey = 0x4B;       // K
constexpr int kDeactivateKey = 0x4C; // L
using enemies::HorizontalAngle;
using enemies::kAngleSlack;

} // namespace

// The spin step runs before the knock-back return, while timers, phases and footsteps come after
// it. Waking, descent and landing therefore stand still for as long as knockBackTimer_ is above
// zero. A stunned enemy does not advance its spin either.
void LightEnemyCharacter::OnUpdate() {
    DebugKeys();
    UpdateTarget();
    enemies::WalkAndLooks(*this);
    if ((stateFlags & ATTACKING) != 0 && (stateFlags & STUNNED) == 0) {
        // Before the knock-back stop: a knocked-back enemy still carries its spin on.
        UpdateSpinAttack();
    }
    if (knockBackTimer_ > 0.0f) {
        return;
    }
    CountDownTimers();
    UpdatePhases();
    UpdateFootsteps();
}

void LightEnemyCharacter::DebugKeys() {
    if (!enemies::DebugChordHeld((stateFlags & ENGAGED) != 0)) {
        return;
    }
    if (Input::KeyWentDown(kKillKey)) {
        // The amount is exactly the health left, the one amount that TakeDamage accepts from a
        // spawned spinner.
        TakeDamage(currHp_, nullptr);
    } else if (Input::KeyWentDown(kDeactivateKey)) {
        Deactivate();
    }
}

void LightEnemyCharacter::UpdateTarget() {
    // The target is frozen during an attack. Otherwise it is refreshed once the enemy is engaged
    // or landed, or when its health is gone; a sleeping or waking enemy with health keeps the
    // target it had.
    if ((stateFlags & ATTACKING) != 0 || ((stateFlags & (ENGAGED | LANDED)) == 0 && currHp_ > 0.0f)) {
        return;
    }
    enemies::RememberTarget(*this);
}

bool LightEnemyCharacter::CanSee(std::uint64_t uid) {
    return SeesObject("Light enemy", uid, fov_, aggroDistance_);
}

Vector3D LightEnemyCharacter::GetTargetDirection(std::uint64_t uid) {
    return DirectionTo("Light enemy", uid);
}

void LightEnemyCharacter::FaceTarget() {
    TurnToward("Light enemy", targetUid);
}

bool LightEnemyCharacter::CanAttack() {
    Vector3D own;
    Vector3D forward;
    // OwnPlacement comes first because it fills own, which the reach test below needs. The flag
    // and timer tests precede CanSee, so sight is tested only for an enemy that is awake, not
    // stunned and past its cooldown.
    if (!OwnPlacement(own, forward) || targetUid == 0 || (stateFlags & (ENGAGED | LANDED)) == 0 ||
        (stateFlags & STUNNED) != 0 || attackCooldownTimer > 0.0f || !CanSee(targetUid) || !attackPermitted_) {
        return false;
    }
    return enemies::InReach(own, enemies::ObjectByUid(targetUid), hoverDist_, hoverDistLeeway_);
}

void LightEnemyCharacter::StartSpinning() {
    Vector3D own;
    Vector3D forward;
    if (!OwnPlacement(own, forward)) {
        Output::Stream() << "Light enemy start spinning failed\n";
        return;
    }
    // The cooldown counts down only once the attack is over.
    DrawCooldown();
    if (GameObject *target = enemies::ObjectByUid(targetUid)) {
        const Vector3D at = target->transform_.GetPosition();
        // The destination takes x and z from the target but keeps the enemy's own height: a target
        // at (4, 3, 7) seen from height 0 gives (4, 0, 7).
        spinDestination = Vector3D(at.x, own.y, at.z);
    }
    spinHitList.clear();
}

// One phase runs per frame, in the order anticipation, hold, transition, cycle, end. Most phases
// wait for their clip, the hold for its timer. Without an animator AnimatorDone is true, so those
// phases pass after one frame each.
void LightEnemyCharacter::UpdateSpinAttack() {
    switch (attackPhase) {
    case kAnimSpinAnticipation:
        if (AnimatorDone()) {
            holdTimer = attackHoldDuration_;
            attackPhase = kAnimSpinHold;
            SetState(kAnimSpinHold);
            // The destination is fixed as the hold begins, so a target that moves during the hold
            // or the transition is not followed.
            StartSpinning();
        }
        break;
    case kAnimSpinHold:
        holdTimer -= FrameStep();
        if (holdTimer <= 0.0f) {
            attackPhase = kAnimSpinTransition;
            SetState(kAnimSpinTransition);
        }
        break;
    case kAnimSpinTransition:
        if (AnimatorDone()) {
            // The first turn starts here, so only the repeats are counted. With attackTimes_ at 3
            // this gives 2: the clip is replayed at the end of turns one and two, and the end of
            // turn three leads to the end phase.
            remainingSpins = attackTimes_ - 1;
            attackPhase = kAnimSpinCycle;
            SetState(kAnimSpinCycle);
            // It travels toward where its target stood while it spins.
            SetMoveTarget(spinDestination);
            PlaySpinSound();
            SetSpinAttackActive(true);
            SetTrailsEmitting(true);
        }
        break;
    case kAnimSpinCycle:
        if (!AnimatorDone()) {
            break;
        }
        if (remainingSpins > 0) {
            // SetState ignores a state that is already current, so animState is cleared first to
            // make the same clip start again.
            animState = kAnimNone;
            SetState(kAnimSpinCycle);
            PlaySpinSound();
            --remainingSpins;
            // Every character can be hit again in the new turn.
            spinHitList.clear();
        } else {
            attackPhase = kAnimSpinEnd;
            SetState(kAnimSpinEnd);
            SetSpinAttackActive(false);
            SetTrailsEmitting(false);
        }
        break;
    case kAnimSpinEnd:
        if (AnimatorDone()) {
            stateFlags &= ~ATTACKING;
            AIDirector::SetAttacking(this, false);
            SetState(kAnimIdle);
            // The phase goes back to the start so that the next attack begins with its
            // anticipation.
            attackPhase = kAnimSpinAnticipation;
        }
        break;
    default:
        break;
    }
}

void LightEnemyCharacter::CountDownTimers() {
    // Timers stand still until waking or landing has finished, and again after death, when only
    // DEAD is left in the flags.
    if ((stateFlags & (ENGAGED | LANDED)) == 0) {
        return;
    }
    enemies::CountDownAwakeTimers(*this);
}

void LightEnemyCharacter::OnTrigger(CollisionInfo &info) {
    if (info.colliderA == nullptr || info.colliderB == nullptr) {
        return;
    }
    GameObject *other = info.colliderB->owner_.Get();
    GameObject *own = info.colliderA->owner_.Get();
    // Light enemies do not hurt each other, whatever a level names them; only the spin volume hits.
    if (other == nullptr || other->GetName() == kLightEnemyObjectName || other->GetComponent<LightEnemyCharacter>() ||
        own == nullptr || own->GetName() != LightEnemyChild::kSpinAttack) {
        return;
    }
    GameCharacter *character = other->GetComponent<GameCharacter>();
    // The list holds the uids hit in this turn, so a character that touches the volume several
    // times loses health once per turn.
    if (character == nullptr || std::find(spinHitList.begin(), spinHitList.end(), other->uid_) != spinHitList.end()) {
        return;
    }
    character->TakeDamage(spinAttackDamage_, nullptr);
    spinHitList.push_back(other->uid_);
}
