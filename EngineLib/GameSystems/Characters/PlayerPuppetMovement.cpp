// The puppet's movement: its fixed step (the explosions' timers, the warp back, the dash flight, the defence and
// offence movement), turning, the move input and the ground probe under the send-out marker.
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SegmentHit.h"
#include <algorithm>
#include <cmath>

namespace {

using namespace puppet_support;
using characters::InMenu;
using characters::Spawn;
using characters::WatchedRef;
using characters::WindowFocused;

// Moves the puppet once per fixed step. OnFixedUpdate leaves early when time is frozen or the
// puppet is dead or freshly revived; otherwise it ages the explosions, advances a warp back, and
// then lets one thing drive the body: the dash, a knock-back, the brake of an attack or pull, the
// player's input in defence, or the follow point in offence. tetherLength_ is the distance a dash
// has to reach and distToPlayer_ the distance reached or held, shared by dash and follow. The
// dash, warp and follow helpers rely on OnFixedUpdate having checked the owner, player and body.
constexpr float kStickRange = 32767.0f;
constexpr float kStickRest = 0.00001f;
constexpr float kAttackBrake = 50.0f;
constexpr float kFollowSnap = 1.0f;   // beyond this height off its follow point the puppet falls
constexpr float kGroundDrop = 100.0f; // length of the ground probe
constexpr float kNoGroundDepth = 1000.0f;
constexpr float kPi = 3.1415927f;
constexpr int kWarpLandingFrame = 4;

} // namespace

// Turns about the vertical by a share of the angle. For unit vectors s is the sine of the angle
// between them: facing (0, 0, 1) with the target at (1, 0, 0), s is -1, so 90 degrees times
// rotateSpeed_ and factor is added to the yaw; a rotateSpeed_ of 0.1 and a factor of 1 turn it by
// 9 degrees.
void PlayerPuppet::TurnTowards(const Vector3D &direction, float factor) {
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    Transform &own = owner->transform_;
    const Vector3D d = Flat(direction);
    const Vector3D f = own.GetForward();
    const float s = d.z * f.x - f.z * d.x;
    if (s == 0.0f) {
        return;
    }
    // Rounding can push the sine just over 1, for which asin gives NaN, hence the min.
    const float angle = std::asin(std::min(std::fabs(s), 1.0f)) * (180.0f / kPi) * rotateSpeed_ * factor;
    const Vector3D euler = own.GetRotation();
    float yaw = s < 0.0f ? euler.y + angle : euler.y - angle;
    if (std::fabs(euler.z - euler.x) < 1e-5f) {
        yaw -= euler.z;
    }
    own.SetRotation(0.0f, yaw, 0.0f);
}

// Gives the height of the nearest ground under from, plus kGroundLift. The impact time is the
// share of the drop travelled: from a height of 5, an impact at 0.05 lies 5 lower, at 0.
float PlayerPuppet::ProbeGround(const Vector3D &from) {
    const std::uint64_t mask = TagRegistry::GetTagId("None") | TagRegistry::GetTagId("Floor") |
                               TagRegistry::GetTagId("Obstacle") | TagRegistry::GetTagId("FloorProp");
    std::vector<SegmentHit> hits;
    CollisionManager::SegmentCast(hits, from, from + Vector3D(0.0f, -kGroundDrop, 0.0f), mask);
    const SegmentHit *nearest = nullptr;
    for (const SegmentHit &hit : hits) {
        if (hit.object != nullptr && hit.object->GetName() == "PuppetKillBox") {
            continue;
        }
        if (nearest == nullptr || hit.info.timeOfImpact < nearest->info.timeOfImpact) {
            nearest = &hit;
        }
    }
    if (nearest != nullptr) {
        return from.y - kGroundDrop * nearest->info.timeOfImpact + kGroundLift;
    }
    GameObject *owner = owner_.Get();
    // With nothing hit, the answer lies 1000 below the puppet itself rather than below from: a
    // puppet at height 2 gives -998.
    return (owner != nullptr ? owner->transform_.GetPosition().y : from.y) - kNoGroundDepth;
}

void PlayerPuppet::OnFixedUpdate() {
    sendOutAllowed_ = true;
    const float e = TimeScale * FixedTimeStep;
    // The forces further down divide by e and by its square, so a step near zero would make them
    // huge or infinite.
    if (std::fabs(e) < kFrozenStep) {
        StopMovingSound();
        return;
    }
    GameObject *owner = owner_.Get();
    GameObject *playerObject = player_.Get();
    RigidBody *body = Body();
    if (owner == nullptr || playerObject == nullptr || body == nullptr) {
        return;
    }
    Transform &own = owner->transform_;
    Transform &playerTransform = playerObject->transform_;
    const Vector3D playerForward = playerTransform.GetForward();
    const Vector3D f = Flat(playerForward);
    const Vector3D pp = playerTransform.GetPosition();
    const Vector3D q = own.GetPosition();
    const float dist = std::sqrt((pp.x - q.x) * (pp.x - q.x) + (pp.z - q.z) * (pp.z - q.z));
    Animator *animator = AnimatorOf(animator_);

    if (isDead_) {
        StopMovingSound();
        return;
    }
    if (justRevived_) {
        distToPlayer_ = dist;
        // Without an animator the clip counts as over, so the puppet cannot stay stuck in the
        // revive.
        if (animator == nullptr || !animator->IsPlaying(PuppetClip::kReviveExplosion)) {
            justRevived_ = false;
            body->isEnabled = true;
            body->SetGravity(true);
            body->maxXZ_speed = undeployedSpeed_;
            WarpAway(true);
        }
        StopMovingSound();
        return;
    }

    AgeExplosions();

    // Does not return: the step goes on to the movement below, and when the warp ends here
    // isDeployed_ is already false, so the defence movement can take over in the same step.
    if (calledBack_) {
        UpdateWarpBack(f, pp);
    }

    if (isDashing_) {
        UpdateDashFlight(playerForward, pp, q, dist);
        StopMovingSound();
        return;
    }

    for (ObjectRef<ParticleSystem> &reference : chargingEffects_) {
        if (ParticleSystem *system = reference.Get()) {
            system->Stop();
        }
    }
    // A negative timer means no knock-back; zero still counts as one.
    if (knockBackTimer_ >= 0.0f) {
        StopMovingSound();
        return;
    }

    if (isDeployed_) {
        // Looks past the hover point, not at it: an offset of 2 and a distance of 5 give a point 7
        // ahead of the player. Within 0.1 of that point the player's forward is used instead.
        const float k = distanceOffsetToLookInfront_ + distToPlayer_;
        Vector3D look(pp.x + f.x * k - q.x, 0.0f, pp.z + f.z * k - q.z);
        if (look.x * look.x + look.z * look.z > 0.01f) {
            TurnTowards(look, 1.0f);
        } else {
            TurnTowards(f, 1.0f);
        }
    }

    bool attacking = false;
    for (bool active : hitboxActive_) {
        attacking = attacking || active;
    }
    if (attacking || pullingPlayer_) {
        body->Brake(Vector3D(kAttackBrake, 0.0f, kAttackBrake));
        StopMovingSound();
    } else if (!isDeployed_) {
        UpdateDefenceMovement();
    } else {
        FollowInFrontOfPlayer(f, pp, q, e);
    }
    // These inputs last one step, and grounded_ has to be set again by a contact in OnCollision.
    moveInput_.up = false;
    moveInput_.left = false;
    moveInput_.right = false;
    moveInput_.down = false;
    moveInput_.jump = false;
    grounded_ = false;
}

void PlayerPuppet::AgeExplosions() {
    // The explosions stay where they went off and time out in real time.
    struct Explosion {
        ObjectRef<GameObject> &object;
        const Vector3D &position;
        float &timer;
    };
    const Explosion explosions[] = {
        {callbackExplosion_, callbackExplosionPos_, callbackExplosionTimer_},
        {pullPlayerExplosion_, pullPlayerExplosionPos_, pullPlayerExplosionTimer_},
        {reviveExplosion_, reviveExplosionPos_, reviveExplosionTimer_},
    };
    for (const Explosion &explosion : explosions) {
        GameObject *object = explosion.object.Get();
        if (object == nullptr || !object->isActive) {
            continue;
        }
        object->transform_.SetPosition(explosion.position);
        explosion.timer -= DeltaTime;
        if (explosion.timer <= 0.0f) {
            object->SetActive(false, true);
        }
    }
}

// Sends the body to its follow point in a single step with two forces. The first cancels the
// velocity, the second covers the gap: with mass 2, e 0.02 and a gap of 0.1, the force is 0.1 * 2
// / 0.0004 = 500, an acceleration of 250, which gives a speed of 5 and 0.1 travelled in the step.
void PlayerPuppet::FollowInFrontOfPlayer(const Vector3D &f, const Vector3D &pp, const Vector3D &q, float e) {
    RigidBody *body = Body();
    Animator *animator = AnimatorOf(animator_);
    const float m = body->mass_;
    const float duration = FixedTimeStep - kStepMargin;
    // Offence: hover distToPlayer_ in front of the player at his height plus the offset.
    const float k = distToPlayer_;
    const Vector3D g(pp.x + f.x * k - q.x, pp.y + heightOffset_ - q.y, pp.z + f.z * k - q.z);
    const Vector3D v = body->vel_;
    float gy = g.y;
    float vy = v.y;
    // A height gap over 1, up or down, is left to gravity: the vertical parts of both forces
    // become zero so they do not fight the fall. At 0.8 gravity is off and the forces carry the
    // height.
    if (std::fabs(g.y) > kFollowSnap) {
        body->SetGravity(true);
        gy = 0.0f;
        vy = 0.0f;
    } else {
        body->SetGravity(false);
    }
    body->AddTimedForce(1, Vector3D(-v.x, -vy, -v.z) * (m / e), duration);
    const Vector3D target(g.x, gy, g.z);
    body->AddTimedForce(2, target * (m / (e * e)), duration);
    // Uses vy, not v.y, so falling freely does not count as moving. The limits are squares: 0.01
    // is a speed of 0.1, and 0.5 about 0.71. Between the two the current clip goes on, which keeps
    // the idle and move clips from flickering at a single border.
    const float s2 = v.x * v.x + vy * vy + v.z * v.z;
    if (s2 > 0.01f) {
        if (!isPullingBack_ && s2 > 0.2f && target.Length() > 0.2f) {
            TurnTowards(target, 1.0f);
        }
        if (!IsPlayingTransitionClip() && animator != nullptr && !animator->IsPlaying(PuppetClip::kMoveOffense) &&
            s2 >= 0.5f) {
            // Comes before the cross-fade, so that the name stored is that of the clip being left.
            RememberClip();
            animator->CrossFade(PuppetClip::kMoveOffense, 0.2f, Animator::kBaseLayer);
        }
        if (SoundPlayer *sounds = soundPlayer_.Get()) {
            sounds->Play(kMovingSound, true, 1.0f);
        }
    } else {
        if (!IsPlayingTransitionClip() && animator != nullptr && !animator->IsPlaying(PuppetClip::kIdleOffense)) {
            RememberClip();
            animator->CrossFade(PuppetClip::kIdleOffense, 0.2f, Animator::kBaseLayer);
        }
        StopMovingSound();
    }
}

void PlayerPuppet::RememberClip() {
    Animator *animator = AnimatorOf(animator_);
    if (animator == nullptr) {
        return;
    }
    std::vector<ObjectRef<Animation>> current = animator->GetCurrentAnimations();
    if (!current.empty()) {
        if (Animation *clip = current.back().Get()) {
            previousClipName_ = clip->name_;
        }
    }
}

// Runs once per step while calledBack_ is set, in three stages: wait for the warp-away clip, place
// the puppet by the player and start the warp-back clip, then wait for that clip and switch to
// defence. Without an animator there is no waiting, and the last two stages take a step each.
void PlayerPuppet::UpdateWarpBack(const Vector3D &f, const Vector3D &pp) {
    GameObject *owner = owner_.Get();
    GameObject *playerObject = player_.Get();
    Animator *animator = AnimatorOf(animator_);
    const Vector3D playerRotation = playerObject->transform_.GetRotation();
    owner->transform_.SetRotation(playerRotation.x, playerRotation.y, playerRotation.z);
    if (animator != nullptr && animator->IsPlaying(PuppetClip::kWarpAway)) {
        return;
    }
    SoundPlayer *sounds = soundPlayer_.Get();
    if (!warpedBack_) {
        LandingFired = false;
        if (animator != nullptr) {
            animator->Restart(PuppetClip::kWarpBack, Animator::kBaseLayer);
        }
        PlayerCharacter *character = playerCharacter_.Get();
        const float b = character != nullptr ? character->backoffset : 0.0f;
        owner->transform_.SetPosition(Vector3D(pp.x + b * f.x, pp.y + 0.1f, pp.z + b * f.z));
        if (sounds != nullptr) {
            sounds->Play(8, true, 1.0f);
        }
        warpedBack_ = true;
        distToPlayer_ = 0.0f;
        tetherLength_ = 0.0f;
        return;
    }
    if (animator != nullptr && animator->IsPlaying(PuppetClip::kWarpBack)) {
        if (LandingFired) {
            return;
        }
        for (auto &[index, layer] : animator->layers_) {
            Animation *clip = layer.animation.Get();
            if (clip == nullptr || clip->name_ != PuppetClip::kWarpBack) {
                continue;
            }
            // A clip without length counts as finished. Otherwise the frame is the whole part of
            // the share played: 10 frames at 0.45 of the clip give frame 4, the landing frame.
            const float t = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 1.0f;
            const int frame = static_cast<int>(static_cast<float>(layer.frameCount) * t);
            // The landing frame counts once the clip reaches or passes it, so a slow frame rate that steps over
            // it still lands, once per play.
            if (frame >= kWarpLandingFrame && !LandingFired) {
                if (sounds != nullptr) {
                    sounds->Play(15, true, 1.0f);
                }
                Spawn(callbackLandingEffectPrefabName_, owner->transform_.GetPosition());
                LandingFired = true;
            }
        }
        return;
    }
    isDeployed_ = false;
    calledBack_ = false;
    warpedBack_ = false;
    GameObject *target = ObjectRegistry::FindByName(nameOfObjToSuckParticlesTo_);
    if (target == nullptr) {
        target = owner;
    }
    for (ObjectRef<ParticleSystem> &reference : recoveryParticles_) {
        ParticleSystem *system = reference.Get();
        if (system == nullptr) {
            continue;
        }
        system->homingTargetName = target->GetName();
        system->homingTarget = WatchedRef(target);
        for (ParticleInstance &particle : system->particles) {
            particle.currentSpeed = recoverySuckInParticleSpeed_;
        }
        system->type = ParticleSystemType{ParticleSystem::kHoming};
        system->OnPropertiesChanged();
    }
}

// Flies towards the point tetherLength_ ahead of the player, worked out anew each step, so his
// turning bends the flight. k is the distance stored earlier; dist, the present one, is stored for
// the next step.
void PlayerPuppet::UpdateDashFlight(const Vector3D &playerForward, const Vector3D &pp, const Vector3D &q, float dist) {
    RigidBody *body = Body();
    const float t = tetherLength_;
    const float k = distToPlayer_;
    const float e = TimeScale * FixedTimeStep;
    const float m = body->mass_;
    const float duration = FixedTimeStep - kStepMargin;
    if (k >= t - distToNotKnockEnemies_) {
        for (ObjectRef<ParticleSystem> &reference : chargingEffects_) {
            if (ParticleSystem *system = reference.Get()) {
                system->Stop();
            }
        }
    }
    if (t <= k) {
        distToPlayer_ = std::min(t, maxDistFromPlayer_);
        body->Brake(Vector3D(kLargest, kLargest, kLargest));
        isDashing_ = false;
        owner_.Get()->SetTag("Puppet");
        body->maxXZ_speed = followSpeed_;
        StartPendingDashAttack();
        return;
    }
    distToPlayer_ = dist;
    const Vector3D a(playerForward.x * t + pp.x - q.x, 0.0f, playerForward.z * t + pp.z - q.z);
    const Vector3D d = Normalised(a);
    const Vector3D v = body->vel_;
    // Takes away the whole velocity, so the force below sets the speed instead of adding to it:
    // the body heads for dashSpeed_ however fast it was.
    body->AddTimedForce(2, v * (-m / e), duration);
    const float speedXZ = std::sqrt(v.x * v.x + v.z * v.z);
    // The next step would overshoot: with 0.2 left, a speed of 20 and e 0.02, the body would cover
    // 0.4. The force is then sized to cover just the gap, and distToPlayer_ set to the goal makes
    // the following step take the arrival branch.
    if (t - k < speedXZ * e) {
        body->AddTimedForce(0, d * (a.Length() * m / (e * e)), duration);
        distToPlayer_ = t;
    } else {
        body->AddTimedForce(0, d * (dashSpeed_ * m / e), duration);
    }
}

void PlayerPuppet::UpdateDefenceMovement() {
    RigidBody *body = Body();
    GameObject *owner = owner_.Get();
    if (body == nullptr || owner == nullptr) {
        return;
    }
    VulkanCamera *camera = camera_.Get();
    if (!WindowFocused() || camera == nullptr || !camera->isEnabled || InMenu() || cinematicLock_) {
        // A cinematic lock leaves the velocity alone; the other cases stop sideways motion but not
        // a fall. Returning here also passes over the jump at the end.
        if (!cinematicLock_) {
            body->Brake(Vector3D(kLargest, 0.0f, kLargest));
        }
        return;
    }
    Transform &own = owner->transform_;
    const Vector3D f = own.GetForward();
    const Vector3D r = own.GetRight();
    Animator *animator = AnimatorOf(animator_);
    Vector3D direction(0.0f, 0.0f, 0.0f);
    float force = 0.0f;
    bool moving = false;
    if (Input::GamepadConnected) {
        if (std::fabs(moveInput_.stick.x) >= kStickRest || std::fabs(moveInput_.stick.y) >= kStickRest) {
            moveInput_.stick.x /= kStickRange;
            moveInput_.stick.y /= kStickRange;
            const float sx = moveInput_.stick.x;
            const float sy = moveInput_.stick.y;
            // The left key adds GetRight and the right key subtracts it, so the stick's x is
            // negated to match.
            direction = r * (-sx) + f * sy;
            // The push grows with the stick's deflection, the same in every heading.
            const float deflection = std::sqrt(direction.x * direction.x + direction.z * direction.z);
            // Capped at 1: a stick at (0.3, 0.4) pushes with half of moveForce_, one at (1, 1)
            // with all of it, not 1.41 times.
            force = moveForce_ * std::min(1.0f, deflection);
            moving = true;
        }
    } else {
        bool any = false;
        if (moveInput_.up) {
            direction = direction + f;
            any = true;
        } else if (moveInput_.down) {
            direction = direction - f;
            any = true;
        }
        if (moveInput_.left) {
            direction = direction + r;
            any = true;
        } else if (moveInput_.right) {
            direction = direction - r;
            any = true;
        }
        if (any) {
            force = kUseMoveForce;
            moving = true;
        }
    }
    if (moving) {
        const Vector3D v = body->vel_;
        // A negative product means the input opposes the motion: moving at 4 along x with a
        // direction of -1 gives -4. The brake then comes before the push, so the reversal has less
        // speed to overcome.
        if (v.x * direction.x + v.y * direction.y + v.z * direction.z < 0.0f) {
            body->Brake(Vector3D(v.x * 0.5f, 0.0f, v.z * 0.5f));
        }
        Move(direction, force);
        if (!sendOutCharged_ && !IsPlayingTransitionClip() && animator != nullptr) {
            animator->Play(PuppetClip::kMoveDefense, Animator::kBaseLayer);
        }
        if (SoundPlayer *sounds = soundPlayer_.Get()) {
            sounds->Play(kMovingSound, true, 1.0f);
        }
    } else {
        // Taken and cleared together, so a contact's vertical speed counts in the brake of a
        // single idle step; without a new contact the vertical brake is zero.
        const float s = std::fabs(body->obbContactVelY_);
        body->obbContactVelY_ = 0.0f;
        body->Brake(Vector3D(kAttackBrake, s * body->mass_, kAttackBrake));
        if (!sendOutCharged_ && !IsPlayingTransitionClip() && animator != nullptr) {
            animator->Play(PuppetClip::kIdleDefense, Animator::kBaseLayer);
        }
        StopMovingSound();
    }
    if (moveInput_.jump) {
        Jump();
    }
}
