// The turret over time: waking and its activation, the descent from the ceiling, the frame's update with its fades
// and timers, the volleys, the turns, the hits and the death.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

float Step() {
    return DeltaTime * TimeScale;
}

} // namespace

// --- Clips ----------------------------------------------------------------------------------------------------

TurretAnim Turret::ActivationClip() const {
    if (SingleBarrel()) {
        return isHover ? TurretAnim::FloatingSingleActivation : TurretAnim::SingleActivation;
    }
    return isHover ? TurretAnim::FloatingMultiActivation : TurretAnim::MultiActivation;
}

TurretAnim Turret::IdleClip() const {
    if (SingleBarrel()) {
        return isHover ? TurretAnim::FloatingSingleIdle : TurretAnim::SingleShotFrame;
    }
    return isHover ? TurretAnim::FloatingMultiIdle : TurretAnim::MultiShotFrame;
}

TurretAnim Turret::DeathClip() const {
    return SingleBarrel() ? TurretAnim::SingleShotDeath : TurretAnim::MultiShotDeath;
}

float Turret::CurrentClipLength() {
    Animator *animator = FindAnimator();
    if (animator == nullptr) {
        return 0.0f;
    }
    std::vector<ObjectRef<Animation>> playing = animator->GetCurrentAnimations();
    Animation *clip = playing.empty() ? nullptr : playing.back().Get();
    return clip != nullptr ? clip->duration : 0.0f;
}

bool Turret::AnimatorIdle() {
    Animator *animator = FindAnimator();
    return animator == nullptr || animator->IsDone();
}

void Turret::StartEmissiveFade(const Color &colour, float seconds) {
    fadeColour = colour;
    fadeTimer = seconds;
    fadeDuration = seconds;
}

// --- Waking ---------------------------------------------------------------------------------------------------

void Turret::Activate() {
    if (floatDown_) {
        state = TurretState::FloatingDown;
        PlayState(TurretAnim::SpinningFromCeiling);
    } else {
        state = TurretState::Activating;
        StartActivation();
    }
    awake_ = true;
    UIManager::AddPausedSound(FindSoundPlayer(), static_cast<int>(TurretSound::kLoop));
}

void Turret::StartActivation() {
    // Once per waking, whether the turret woke by an activator, its own flag or at the end of its descent.
    if (activationStarted_) {
        return;
    }
    PlayState(ActivationClip());
    StartEmissiveFade(turretEmissiveCol_, CurrentClipLength());
    if (SoundPlayer *sounds = FindSoundPlayer()) {
        sounds->Play(TurretSound::kActivation, false, 1.0f);
    }
    awake_ = true;
    activationStarted_ = true;
}

void Turret::FloatDown(float step) {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D at = transform->GetPosition();
    // A descent of no duration ends at once.
    if (floatDuration_ > 0.0f) {
        const float y = at.y - floatHeight_ / floatDuration_ * step;
        if (y > landingPosition.y) {
            transform->SetPosition(Vector3D(at.x, y, at.z));
            return;
        }
    }
    // The last step is not taken: the turret rests less than one frame's descent above its landing point.
    state = TurretState::Activating;
    StartActivation();
}

// --- The frame ------------------------------------------------------------------------------------------------

void Turret::OnUpdate() {
    const float step = Step();
    if (fadeTimer > 0.0f) {
        if (VulkanRenderer *found = FindRenderer()) {
            const float t = fadeDuration > 0.0f ? fadeTimer / fadeDuration : 0.0f;
            Color &e = found->colorEmissive;
            const Color &c = fadeColour;
            e = Color(c.r + t * (e.r - c.r), c.g + t * (e.g - c.g), c.b + t * (e.b - c.b), c.a + t * (e.a - c.a));
        }
        fadeTimer -= step;
    }

    if (state == TurretState::FloatingDown) {
        FloatDown(step);
    } else if (state == TurretState::Activating && AnimatorIdle()) {
        state = TurretState::Active;
        PlayState(IdleClip());
    }

    shotTimer += step;

    if (awake_ && state == TurretState::Inactive) {
        Activate();
    }
    // A dead turret is past sleeping: one killed in its sleep (its flag clear) plays its death out and switches off
    // like any other, instead of standing on at no health as a sleeping turret its activator never sees beaten.
    if (!awake_ && state != TurretState::Inactive && state != TurretState::Dead) {
        Sleep();
    }

    if (state == TurretState::Dead && AnimatorIdle()) {
        // Restarted every frame with the time left: a straight ramp to 0 over the fade-out time. Never with less
        // than this frame's step: over a remainder of a rounding error the renderer's next step would run far past
        // 0 (its step over the remainder times the opacity left).
        if (VulkanRenderer *found = FindRenderer()) {
            found->StartFade(0.0f, std::max(deathTimer, step));
        }
        if (deathTimer <= 0.0f) {
            if (GameObject *object = owner_.Get()) {
                characters::Deactivate(object);
            }
        } else {
            deathTimer -= step;
        }
    }
}

// --- Firing and turning ---------------------------------------------------------------------------------------

void Turret::Shoot() {
    if (state != TurretState::Active || !AnimatorIdle()) {
        return;
    }
    // Without a bullet there is no volley (and the pool index has nothing to go round).
    if (!barrelDirections_.empty() && bullets.empty()) {
        return;
    }
    Transform *from = SpawnTransform();
    if (from == nullptr) {
        return;
    }
    const Vector3D p = from->GetPosition();
    const Vector3D f = from->GetForward();
    for (const float angle : barrelDirections_) {
        const float th = angle * kPi / 180.0f;
        const float c = std::cos(th);
        const float s = std::sin(th);
        const LineSegment shot{p, Vector3D(p.x + f.x * c - f.z * s, p.y, p.z + f.z * c + f.x * s)};
        if (nextBullet >= bullets.size()) {
            nextBullet = 0;
        }
        // A bullet object that is gone leaves its turn unused.
        GameObject *object = bullets[nextBullet].Get();
        if (Bullet *bullet = object != nullptr ? object->GetComponent<Bullet>() : nullptr) {
            bullet->Fire(shot, bulletForce_);
            characters::Activate(object);
        }
        nextBullet = static_cast<std::uint32_t>((nextBullet + 1) % bullets.size());
    }
    shotTimer = 0.0f;
    SpawnParticle(emitterPrefab.Get());
}

void Turret::Turn(float degrees) {
    if (state != TurretState::Active) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D r = transform->GetRotation();
    float yaw = r.y + degrees;
    if (yaw > 360.0f) {
        yaw -= 360.0f;
    } else if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    transform->SetRotation(r.x, yaw, r.z);
}

void Turret::RotateClockwise() {
    Turn(Step() * rotateSpeed_);
}

void Turret::RotateAntiClockwise() {
    Turn(-Step() * rotateSpeed_);
}

// --- Hits and death -------------------------------------------------------------------------------------------

void Turret::TakeDamage(float amount, GameObject *) {
    // A dead turret is on its way out: further hits neither restart its death nor hurt it.
    if (state == TurretState::Dead) {
        return;
    }
    currHp_ -= amount;
    if (currHp_ <= 0.0f) {
        Die();
    } else if (SoundPlayer *sounds = FindSoundPlayer()) {
        sounds->Play(TurretSound::kHit, true, 1.0f);
    }
    SpawnParticle(particlePrefab.Get());
    Shake();
}

void Turret::Die() {
    state = TurretState::Dead;
    StopLoopSound();
    PlayState(DeathClip());
    StartEmissiveFade(Color(0.0f, 0.0f, 0.0f, 1.0f), CurrentClipLength());
    if (SoundPlayer *sounds = FindSoundPlayer()) {
        sounds->Play(TurretSound::kDeath, true, 1.0f);
    }
    deathTimer = deathFadeOutTime_;
    GameObject *object = owner_.Get();
    if (auto *collider = object != nullptr ? object->GetComponent<Collider>() : nullptr) {
        collider->isEnabled = false;
    }
}

void Turret::Shake() {
    ShakeObject *shake = FindShakeObject();
    if (shake == nullptr) {
        return;
    }
    if (shakeDelay_ != 0.0f && shakeDelay_ > shake->remainingDelay_) {
        shake->remainingDelay_ = shakeDelay_;
    }
    shake->magnitude_ = shakeIntensity_;
    if (shakeDuration_ > shake->remainingDuration_) {
        shake->remainingDuration_ = shakeDuration_;
    }
}
