// The actions that move a body along the strings: the send-out charge and dash, the call-back explosion, the pull
// of the player to the puppet with its hi-5 pose, and the reel-in of the dead puppet.
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/InputAction.h"
#include "EngineLib/Core/InputState.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace puppet_support;

constexpr float kMountDistance = 1.5f; // a stopped flight closer than this still ends on the puppet
constexpr float kHi5TimeScale = 0.02f;
constexpr unsigned kDashSound = 7;
constexpr unsigned kCallbackExplosionSound = 11;
constexpr unsigned kHi5TouchSound = 14;
constexpr unsigned kMountedAttackSound = 4;
constexpr unsigned kPullSound = 16; // the player's

// The values every step here reads of the frame: the player's flat forward, both positions and the horizontal
// distance between them.
struct Geometry {
    // A vector keeps its default-built value when the object it is read from is null, so callers
    // still test the object itself before they move it.
    Vector3D f;
    Vector3D pp;
    Vector3D q;
    float dist = 0.0f;
};

// Height is left out of the distance: a player at (3, 0, 4) and a puppet at (0, 9, 0) are 5 apart.
// The result is a snapshot, so positions written afterwards do not show up in it.
Geometry Measure(GameObject *playerObject, GameObject *owner) {
    Geometry g;
    if (playerObject != nullptr) {
        g.f = Flat(playerObject->transform_.GetForward());
        g.pp = playerObject->transform_.GetPosition();
    }
    if (owner != nullptr) {
        g.q = owner->transform_.GetPosition();
    }
    const float dx = g.pp.x - g.q.x;
    const float dz = g.pp.z - g.q.z;
    g.dist = std::sqrt(dx * dx + dz * dz);
    return g;
}

// A null object gives a null body, so callers can pass a handle's result straight in and test
// once.
RigidBody *BodyOf(GameObject *object) {
    return object != nullptr ? object->GetComponent<RigidBody>() : nullptr;
}

// A share of the longest string; none when no string length is configured.
float ShareOf(float distance, float maxDistance) {
    // A distance of 6 on a string of 12 gives 0.5. The result is not clamped, so a distance beyond
    // the string length gives more than 1.
    return maxDistance > 0.0f ? distance / maxDistance : 0.0f;
}

} // namespace

// Each call adds one frame's scaled time to the hold timer and, once sendOutWait_ is reached,
// moves the marker further out along the player's forward. The reach stored in tetherLength_ is
// what ReleaseSendOut later compares with the minimum and uses as the dash target.
void PlayerPuppet::ChargeSendOut() {
    const bool attacking = std::any_of(std::begin(hitboxActive_), std::end(hitboxActive_), [](bool a) { return a; });
    if (!attackHeld_ || isDashing_ || isDeployed_ || attacking || calledBack_ || !sendOutAllowed_) {
        return;
    }
    GameObject *owner = owner_.Get();
    GameObject *indicator = indicator_.Get();
    const Geometry g = Measure(player_.Get(), owner);
    const float dt = DeltaTime * TimeScale;

    // The value before this frame shows the one frame in which the wait is crossed: with a wait of
    // 0.2, going from 0.19 to 0.21 runs the set-up below, and the next frame, starting from 0.21,
    // skips it.
    const float old = attackHoldTimer_;
    attackHoldTimer_ += dt;
    // A short press stays a tap.
    if (attackHoldTimer_ < sendOutWait_) {
        return;
    }
    if (old < sendOutWait_) {
        if (indicator != nullptr) {
            indicator->transform_.SetPosition(Vector3D(g.q.x, g.q.y + indicatorHeight_, g.q.z));
        }
        RememberClip();
        if (Animator *animator = AnimatorOf(animator_)) {
            animator->Restart(PuppetClip::kCharge, Animator::kBaseLayer);
        }
    }
    // At speed 10 and a scaled frame of 0.02 the reach grows by 0.2, until it stops at the full
    // string length.
    indicatorDistance_ = std::min(indicatorDistance_ + dt * indicatorMoveSpeed_, maxDistFromPlayer_);
    tetherLength_ = indicatorDistance_;
    const float d = indicatorDistance_;
    if (indicator != nullptr) {
        // The marker runs out from the player in x and z, but its height is taken from the puppet.
        indicator->transform_.SetPosition(Vector3D(g.pp.x + g.f.x * d, g.q.y + indicatorHeight_, g.pp.z + g.f.z * d));
    }
    indicatorShown_ = true;
    if (auto *bar = dynamic_cast<ProgressBarController *>(progressBar_.Get())) {
        // Without a string length to fill the bar stands full.
        bar->value_ = maxDistFromPlayer_ > 0.0f ? indicatorDistance_ / maxDistFromPlayer_ : 1.0f;
        if (SpriteRenderer *sprite = BarSprite()) {
            // The cutoff is the complement of the fill: a bar at 0.25 cuts off 0.75 of the sprite.
            sprite->cutoffX = 1.0f - bar->value_;
        }
    }
    if (GameObject *visuals = indicatorVisuals_.Get()) {
        visuals->SetActive(true, true);
    }
    sendOutCharged_ = true;
    isDashing_ = false;
}

// Turns the charge into a dash when the reach is at least the minimum, and into a plain attack
// otherwise; both ways then reset the marker, the reach and the bar. Positions are measured once
// at the top, so g.q still means the take-off point after the dash has been set up.
void PlayerPuppet::ReleaseSendOut() {
    sendOutCharged_ = false;
    GameObject *owner = owner_.Get();
    GameObject *playerObject = player_.Get();
    const Geometry g = Measure(playerObject, owner);
    Animator *animator = AnimatorOf(animator_);
    SoundPlayer *sounds = soundPlayer_.Get();

    if (tetherLength_ >= minDistFromPlayer_) {
        tetherLength_ = std::min(tetherLength_, maxDistFromPlayer_);
        // The target lies tetherLength_ ahead of the player, while the push runs from the puppet
        // to that point. A puppet standing beside the player therefore heads for the marker, not
        // parallel to the player's forward.
        const Vector3D aim = g.pp + g.f * tetherLength_;
        const Vector3D d = Flat(Vector3D(aim.x - g.q.x, 0.0f, aim.z - g.q.z));
        if (RigidBody *body = Body()) {
            // One step's push that brings the body to the dash speed.
            const float m = body->mass_;
            // Force is mass times speed over the step: mass 2, dash speed 30, step 0.02 and
            // TimeScale 1 give a factor of 3000, and 3000 / 2 * 0.02 is 30 again. At TimeScale 0.5
            // the factor doubles to 6000. The duration is one step less kStepMargin, so that the
            // push is not repeated in a second step.
            body->AddTimedForce(kMoveList, d * (dashSpeed_ * m / (TimeScale * FixedTimeStep)),
                                FixedTimeStep - kStepMargin);
            body->maxXZ_speed = dashSpeed_;
        }
        isDashing_ = true;
        if (owner != nullptr) {
            owner->SetTag("PuppetDashing");
            if (GameObject *effect = characters::NewInstance(dashPSPrefabName_)) {
                // As a child of the puppet the effect travels with the dash; its local offset is
                // zeroed so that it sits on the body.
                owner->transform_.AddChild(&effect->transform_);
                effect->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
                const Vector3D rotation = owner->transform_.GetRotation();
                effect->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
            }
        }
        dashKnockback_ = true;
        // Hits recorded in an earlier dash must not carry over into this one.
        dashHitUids_.clear();
        DismountPlayer();
        dashAttackPending_ = true;
        if (animator != nullptr) {
            animator->Play(PuppetClip::kChargeToDash, Animator::kBaseLayer);
        }
        if (Animator *playerAnimator = playerAnimator_.Get()) {
            playerAnimator->Play(PlayerClip::kLaunchPuppet, Animator::kBaseLayer);
        }
        if (sounds != nullptr) {
            sounds->Play(kDashSound, true, 1.0f);
        }
        // The player is left standing where the puppet took off.
        if (playerObject != nullptr) {
            // Only x and z come from the puppet; the player keeps his own height. This follows
            // DismountPlayer, so the position written here is the one that stands.
            playerObject->transform_.SetPosition(Vector3D(g.q.x, g.pp.y, g.q.z));
            if (RigidBody *playerBody = BodyOf(playerObject)) {
                // Without the stop the player would carry his old motion away from the take-off
                // point.
                playerBody->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
                playerBody->Brake(Vector3D(kLargest, 0.0f, kLargest));
            }
        }
        for (ObjectRef<ParticleSystem> &reference : chargingEffects_) {
            ParticleSystem *system = reference.Get();
            // An effect that is already running is left alone instead of being started again.
            if (system != nullptr && !system->playing) {
                system->Play();
            }
        }
    } else {
        // Too short a charge: the plain attack of the button.
        dashAttackPending_ = false;
        // The two cases follow isDeployed_, and each also requires its own hitbox to be off, so a
        // release during that same attack starts nothing new.
        if (isDeployed_ && !hitboxActive_[0]) {
            StartLightSwing(0, PlayerClip::kLightAttack1);
        } else if (!isDeployed_ && !hitboxActive_[kMountedAttack]) {
            DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Mounted Attack");
            EnableHitbox(kMountedAttack);
            if (animator != nullptr) {
                animator->crossFading_ = false;
                animator->Play(PuppetClip::kMountedAttack, Animator::kBaseLayer);
            }
            if (sounds != nullptr) {
                sounds->Play(kMountedAttackSound, true, 1.0f);
            }
            // The slam timer and its done flag are set together, so each mounted attack begins
            // with its slam still to come.
            mountedSlamTimer_ = mountedSlamTime_;
            mountedSlamDone_ = false;
        }
    }

    // The marker goes home in either case.
    if (GameObject *indicator = indicator_.Get()) {
        indicator->transform_.SetPosition(Vector3D(g.q.x, indicatorHeight_, g.q.z));
        if (RigidBody *indicatorBody = BodyOf(indicator)) {
            // Forces are cleared along with the velocity, or a push still listed could set the
            // marker moving again.
            indicatorBody->ClearForceList(kMoveList);
            indicatorBody->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
    }
    // The next charge grows from 0 again, while tetherLength_ keeps the length of this one.
    indicatorDistance_ = 0.0f;
    if (GameObject *visuals = indicatorVisuals_.Get()) {
        visuals->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    }
    if (auto *bar = dynamic_cast<ProgressBarController *>(progressBar_.Get())) {
        // The resting value depends on the bar: one that resets to full ends at 1 with a cutoff of
        // 0, the other at 0 with a cutoff of 1.
        bar->value_ = bar->resetToFull_ ? 1.0f : 0.0f;
        if (SpriteRenderer *sprite = BarSprite()) {
            sprite->cutoffX = 1.0f - bar->value_;
        }
    }
}

// Sets off the blast where the puppet is now, turns the distance and the combo gauge into its two
// strength ratios, and then sends the puppet away.
void PlayerPuppet::FireCallbackExplosion() {
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    const Vector3D q = owner->transform_.GetPosition();
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Callback Explosion");
    characters::Spawn(callbackExplosionPrefabName_, q);
    callbackExplosionPos_ = q;
    if (GameObject *explosion = callbackExplosion_.Get()) {
        explosion->SetActive(true, true);
        explosion->transform_.SetPosition(q);
    }
    callbackExplosionTimer_ = callbackExplosionTime_;
    // The farther out, the stronger.
    callbackExplosionRatio_ = ShareOf(distToPlayer_, maxDistFromPlayer_);
    // The share must be taken before the gauge is emptied: a gauge of 40 leaves 0.4 here, while
    // the reverse order would give 0 each time.
    gaugeRatio_ = comboGauge_ / 100.0f;
    comboGauge_ = 0.0f;
    callbackHitList_.clear();
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(kCallbackExplosionSound, true, 1.0f);
    }
    if (auto *flash = dynamic_cast<ScreenFlashEffect *>(screenFlash_.Get())) {
        flash->SetColourIndex(3);
    }
    // Comes last, after the position and distToPlayer_ have been read for the blast.
    WarpAway(false);
}

// Only sets the flight up: UpdatePulledPlayer steers it step by step, and RestorePulledPlayer
// undoes the changes made to the player's body.
void PlayerPuppet::StartPullPlayer() {
    // The pullingPlayer_ test also protects the saved friction: a second start during a pull would
    // store the 0 set by the first, and the player would stay frictionless afterwards.
    if (!(distToPlayer_ > 0.0f) || isDashing_ || pullingPlayer_ || calledBack_) {
        return;
    }
    GameObject *playerObject = player_.Get();
    PlayerCharacter *character = playerCharacter_.Get();
    RigidBody *playerBody = BodyOf(playerObject);
    // Tested before anything is changed, so a refused pull leaves no half-altered body behind.
    if (playerObject == nullptr || character == nullptr || playerBody == nullptr) {
        return;
    }
    playerBody->Brake(Vector3D(kLargest, 0.0f, kLargest));
    if (RigidBody *body = Body()) {
        body->Brake(Vector3D(kLargest, 0.0f, kLargest));
    }
    // Taken at the start because distToPlayer_ shrinks during the flight: a pull begun at 9 on a
    // string of 12 keeps 0.75.
    pullPlayerExplosionRatio_ = ShareOf(distToPlayer_, maxDistFromPlayer_);
    for (unsigned i = 0; i < static_cast<unsigned>(kAttackCount); ++i) {
        DisableHitbox(i);
    }
    // The player flies weightless and without friction; both come back when the pull ends.
    playerBody->maxXZ_speed = pullPlayerSpeed_;
    playerBody->SetGravity(false);
    // Saved before it is zeroed. The speed cap is not saved here; RestorePulledPlayer takes that
    // from playerMaxXZSpeed_.
    playerFriction_ = playerBody->frictionCoefficient_;
    playerBody->frictionCoefficient_ = 0.0f;
    character->TakeIntoPull();
    if (SoundPlayer *playerSounds = character->soundPlayer_.Get()) {
        playerSounds->Play(kPullSound, true, 1.0f);
    }
    Animator *animator = AnimatorOf(animator_);
    Animator *playerAnimator = playerAnimator_.Get();
    // A ready gauge plays the opening clips whose closing halves StartPullExplosion starts on
    // arrival. Otherwise the player gets the plain pull clip and the puppet fades to its defence
    // idle.
    if (PullExplosionReady(comboGauge_)) {
        if (animator != nullptr) {
            animator->Restart(PuppetClip::kPullForwardStart, Animator::kBaseLayer);
        }
        if (playerAnimator != nullptr) {
            playerAnimator->Restart(PlayerClip::kIdleToPullForward, Animator::kBaseLayer);
        }
    } else {
        if (playerAnimator != nullptr) {
            playerAnimator->StopAll();
            playerAnimator->Restart(PlayerClip::kPullForward, Animator::kBaseLayer);
        }
        RememberClip();
        if (animator != nullptr) {
            animator->CrossFade(PuppetClip::kIdleDefense, 0.1f, Animator::kBaseLayer);
        }
    }
    pullingPlayer_ = true;
    // Cleared for each pull, so that the slow motion can trigger once in this flight.
    pullSlowMoStarted_ = false;
}

// Runs one step of the flight, which either goes on, arrives, or is found to have been stopped.
// Both endings restore the player first and then choose by the gauge: a plain mount, or the
// explosion with its pose.
void PlayerPuppet::UpdatePulledPlayer() {
    GameObject *owner = owner_.Get();
    GameObject *playerObject = player_.Get();
    PlayerCharacter *character = playerCharacter_.Get();
    if (owner == nullptr || playerObject == nullptr || character == nullptr) {
        return;
    }
    const Geometry g = Measure(playerObject, owner);
    // Kept in a local because StartPullExplosion empties the gauge, and the whole step must follow
    // one answer.
    const bool gaugeFull = PullExplosionReady(comboGauge_);
    // The named target counts only with a ready gauge; if it is not wanted or not found, the seat
    // bone is looked up instead. The lookup is repeated in each step, so the goal follows a moving
    // target.
    GameObject *target = gaugeFull ? ObjectRegistry::FindByName(nameOfObjToPullTo_) : nullptr;
    if (target == nullptr) {
        target = ObjectRegistry::FindByName(PuppetChild::kSeatBone);
    }
    // The seat is part of every puppet scene; without it the flight goes to the puppet itself.
    const Vector3D goal = target != nullptr ? target->transform_.GetPosition() : g.q;
    RigidBody *playerBody = BodyOf(playerObject);

    if (character->pulledByPuppet_) {
        // Positive while the goal lies in front of the player. Facing (0, 0, 1) at z = 2 with the
        // goal at z = 5 gives 3 and he flies on; at z = 5.5 it gives -0.5 and he has arrived.
        const float ahead = g.f.x * (goal.x - g.pp.x) + g.f.z * (goal.z - g.pp.z);
        if (!(ahead < 0.0f) && distToPlayer_ != 0.0f) {
            distToPlayer_ = g.dist;
            if (playerBody != nullptr) {
                // Set anew in each step, so the course corrects itself. The direction includes
                // height, which has to be steered here because gravity is off.
                playerBody->SetVelocity(Normalised(goal - g.pp) * pullPlayerSpeed_);
            }
            // The hi-5 lead-in: once per pull, close enough, with a full gauge.
            if (gaugeFull && !pullSlowMoStarted_ && distToStartPullSlowMo_ >= distToPlayer_) {
                pullSlowMoStarted_ = true;
                // This only hands over the slow-motion settings and requests the ramp in;
                // TimeScale itself is not changed here.
                slowMoTime_ = pullSlowMoTime_;
                slowMoSpeed_ = pullSlowMoSpeed_;
                slowMoLerpInSpeed_ = pullSlowMoLerpInSpeed_;
                slowMoLerpOutSpeed_ = pullSlowMoLerpOutSpeed_;
                slowMoRampIn_ = true;
                characters::Spawn(hi5TouchEffectPrefabName_, g.q);
                if (SoundPlayer *sounds = soundPlayer_.Get()) {
                    sounds->Play(kHi5TouchSound, true, 1.0f);
                }
                if (auto *pivot = dynamic_cast<CameraPivot *>(cameraPivot_.Get())) {
                    pivot->RotateBy(Vector3D(0.0f, 90.0f, 0.0f), hi5poseRotLerpInSpeed_);
                    pivot->heightOffset_ = camYOffsetInHi5Pose_;
                }
            }
            return;
        }
        // Arrived: past the target, or already at the puppet.
        if (playerBody != nullptr) {
            playerBody->Brake(Vector3D(kLargest, 0.0f, kLargest));
        }
        // Speed cap, friction and gravity are back to normal before the player is mounted.
        RestorePulledPlayer();
        if (!gaugeFull) {
            MountPlayer(true);
            return;
        }
        StartPullExplosion();
        return;
    }

    // The flight was stopped on the way (a contact, or the tag reset): the player walks from where he is.
    RestorePulledPlayer();
    // Whichever phase the slow motion was in, it is switched to the ramp out; TimeScale is put
    // back to 1 directly below.
    slowMoRampIn_ = false;
    slowMoHold_ = false;
    slowMoRampOut_ = true;
    if (auto *pivot = dynamic_cast<CameraPivot *>(cameraPivot_.Get())) {
        pivot->RotateBack();
        pivot->heightOffset_ = 0.0f;
    }
    TimeScale = 1.0f;
    // Compares the distance left in distToPlayer_, which this path does not measure again: at 1.4
    // he still ends on the puppet, at 1.5 he stays where he is.
    if (distToPlayer_ >= kMountDistance) {
        return;
    }
    if (!gaugeFull) {
        MountPlayer(true);
        return;
    }
    StartPullExplosion();
}

// Ends a pull made with a ready gauge. The gauge's share is stored before the gauge is emptied,
// then the hi-5 pose begins in near-frozen time and the player is mounted.
void PlayerPuppet::StartPullExplosion() {
    gaugeRatio_ = comboGauge_ / 100.0f;
    comboGauge_ = 0.0f;
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Pulling Player Explosion");
    if (Animator *animator = AnimatorOf(animator_)) {
        animator->Restart(PuppetClip::kPullForwardEnd, Animator::kBaseLayer);
    }
    if (Animator *playerAnimator = playerAnimator_.Get()) {
        playerAnimator->Restart(PlayerClip::kPullForwardToIdle, Animator::kBaseLayer);
    }
    inHi5Pose_ = true;
    // Where a frame's time is multiplied by TimeScale, as in ChargeSendOut, a frame of 0.016 s now
    // counts as 0.00032 s.
    TimeScale = kHi5TimeScale;
    hi5PoseTimer_ = hi5poseTime_;
    if (auto *shake = dynamic_cast<ShakeObject *>(cameraShake_.Get())) {
        // A longer shake already running is not cut short: 0.8 remaining against a new 0.5 stays
        // 0.8. The magnitude is replaced regardless.
        shake->remainingDuration_ = std::max(shake->remainingDuration_, pullPlayerScreenShakeDuration_);
        shake->magnitude_ = pullPlayerScreenShakeIntensity_;
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->StartPullForward();
    }
    MountPlayer(false);
}

// Counterpart of StartPullPlayer, to be called only after it, since playerFriction_ holds the
// value saved there. A missing body or character is skipped, and pullingPlayer_ is cleared in any
// case, so a new pull can start.
void PlayerPuppet::RestorePulledPlayer() {
    if (RigidBody *playerBody = BodyOf(player_.Get())) {
        playerBody->maxXZ_speed = playerMaxXZSpeed_;
        playerBody->frictionCoefficient_ = playerFriction_;
        playerBody->SetGravity(true);
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->ReleaseFromPull();
    }
    pullingPlayer_ = false;
}

// While the button is held and the two are apart, pushes the body towards the player along the
// ground; otherwise stops it and ends the pull-back.
void PlayerPuppet::ReelInDeadPuppet() {
    const Geometry g = Measure(player_.Get(), owner_.Get());
    // Updated even when there is no body to move.
    distToPlayer_ = g.dist;
    RigidBody *body = Body();
    if (body == nullptr) {
        return;
    }
    if (Input::GetAction(CALLBACK_PUPPET, InputState::HELD) && g.dist > 0.0f) {
        Vector3D towards(g.pp.x - g.q.x, 0.0f, g.pp.z - g.q.z);
        const Vector3D v = body->vel_;
        // A negative dot product means the body is moving away: towards (4, 0, 0) with velocity
        // (-1, 0, 0) gives -4. It is braked first, so the push need not work against the old
        // motion.
        if (v.x * towards.x + v.y * towards.y + v.z * towards.z < 0.0f) {
            body->Brake(Vector3D(kLargest, 0.0f, kLargest));
        }
        // Each step the body gains the return speed towards the player.
        Move(towards, body->mass_ * returnSpeed_ / FixedTimeStep);
        return;
    }
    // Reached when the button is released or the horizontal distance is 0.
    body->Brake(Vector3D(kLargest, 0.0f, kLargest));
    isPullingBack_ = false;
}
