// The puppet's combat state machine: the light combo, the heavy pair, the mounted attack and the dash attack's end,
// each an attack slot with its hit window, and the input that starts them, sends the puppet out, calls it back or
// pulls the player. The puppet's state is the clip its animator plays, a few flags and the eight slots.
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace puppet_support;

using characters::Spawn;

constexpr float kFade = 0.2f;
// Compared with a frame number that HoldOrSlamBody works out from the clip's progress, not with a
// timer, so the drop follows the animation even when time is scaled.
constexpr int kSlamDownFrame = 29; // the mounted attack drops from this frame of its clip on
constexpr int kLiveSteps = 5;      // a hitbox is live for this many fixed steps of scaled time

// Hitbox slots by attack.
constexpr unsigned kLight1 = 0;
constexpr unsigned kLight2 = 1;
constexpr unsigned kLight3 = 2;
constexpr unsigned kLight4 = 3;
constexpr unsigned kHeavy1 = 4;
constexpr unsigned kHeavy2 = 5;
constexpr unsigned kMounted = 6;
constexpr unsigned kDash = 7;

// Indexed by slot, so the order must match the constants above. AdvanceAttack takes an attack as
// ended when the animator no longer plays its entry here, so a wrong entry would end that attack
// on its first step.
const char *const kAttackClips[PlayerPuppet::kAttackCount] = {
    PuppetClip::kLightAttack1,
    PuppetClip::kLightAttack1ToLightAttack2,
    PuppetClip::kLightAttack2ToLightAttack3,
    PuppetClip::kLightAttack3ToLightAttack4,
    PuppetClip::kHeavyAttack1,
    PuppetClip::kHeavyAttack2,
    PuppetClip::kMountedAttack,
    PuppetClip::kDashAttack,
};

// A uniform draw in [0, 1].
float Draw() {
    // Both ends can come up: a raw value of 0 gives 0, and kRandMax gives 1.
    return static_cast<float>(platform::rand()) / static_cast<float>(platform::kRandMax);
}

// A chance c in [0, 1] comes up when c >= the draw.
bool Chance(float chance) {
    // Because the test includes equality, a chance of 1 always succeeds; a chance of 0 still comes
    // up on a draw of exactly 0.
    return chance >= Draw();
}

float SwipePitch(float low, float high) {
    // A range with no real width gives its lower end and uses up no random number.
    if (std::fabs(high - low) < 0.00001f) {
        return low;
    }
    // With a range of 0.9 to 1.1, a draw of 0.25 gives 0.9 + 0.25 * 0.2 = 0.95.
    return low + Draw() * (high - low);
}

// The clip shows at once: a running cross-fade is dropped first.
void HardRestart(Animator *animator, const char *clip) {
    if (animator != nullptr) {
        // ReleaseLightAttack reads this flag to tell that a swing is fading out, so it must not
        // stay set once a new attack clip has taken over.
        animator->crossFading_ = false;
        animator->Restart(clip, Animator::kBaseLayer);
    }
}

void HardPlay(Animator *animator, const char *clip) {
    if (animator != nullptr) {
        animator->crossFading_ = false;
        animator->Play(clip, Animator::kBaseLayer);
    }
}

// The player's attack clips play on the first mask layer, always from their start.
void PlayerSwing(Animator *animator, const char *clip) {
    if (animator != nullptr) {
        animator->Restart(clip, 0);
    }
}

void BrakeAll(RigidBody *body) {
    if (body != nullptr) {
        body->Brake(Vector3D(kLargest, kLargest, kLargest));
    }
}

void SlamDown(RigidBody *body, float speed) {
    if (body != nullptr) {
        // Only the vertical part is replaced; sideways motion carries on. The speed is given as a
        // positive number, so 20 becomes a velocity of -20 on y.
        body->SetVelocity(Vector3D(body->vel_.x, -speed, body->vel_.z));
    }
}

void Log(const char *text) {
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, text);
}

} // namespace

// The order of the gates matters: each early return keeps everything below it from running, so
// attacks, their timers and the buttons all stand still while time is frozen, the puppet is
// knocked back, or either side is dead.
void PlayerPuppet::UpdateCombat() {
    // The press is noted before any gate. If it fell on a frame that returns early and were lost,
    // the later release would find attackHeld_ false and do nothing.
    if (Input::GetAction(LIGHT_ATTACK, InputState::PRESSED)) {
        attackHoldTimer_ = 0.0f;
        attackHeld_ = true;
    }

    UpdateMovingSmoke();

    // The test uses the fixed step rather than the frame time, so it depends on the time scale
    // alone and a very short frame does not count as frozen.
    if (std::fabs(TimeScale * FixedTimeStep) < kFrozenStep) {
        return;
    }
    // A negative timer means no knock-back; exactly zero still counts as being knocked back.
    if (knockBackTimer_ >= 0.0f) {
        StopMovingSound();
        return;
    }

    GameObject *owner = owner_.Get();
    GameObject *playerObject = player_.Get();
    PlayerCharacter *character = playerCharacter_.Get();
    if (owner == nullptr || playerObject == nullptr || character == nullptr) {
        return;
    }
    const Vector3D pp = playerObject->transform_.GetPosition();
    const Vector3D q = owner->transform_.GetPosition();

    Animator *playerAnimator = playerAnimator_.Get();
    if (justRevived_ || (playerAnimator != nullptr && playerAnimator->IsPlaying(PlayerClip::kPullForwardToIdle))) {
        return;
    }
    // A dead puppet neither attacks nor reads buttons. It can only be reeled in, and only while
    // the player lives.
    if (isDead_) {
        if (isPullingBack_ && character->currHp_ > 0.0f) {
            ReelInDeadPuppet();
        }
        return;
    }
    if (character->currHp_ <= 0.0f) {
        return;
    }
    // While the player is being pulled, UpdatePulledPlayer has the frame to itself, and running
    // attacks and input wait.
    if (pullingPlayer_) {
        UpdatePulledPlayer();
        return;
    }

    // Only the lowest running attack advances; a higher one waits until it ends.
    cancelDelayTimer_ -= DeltaTime * TimeScale;
    // The break matters because FollowUpAttack may start the next higher slot. When swing 1 ends
    // and starts swing 2, going on with the loop would advance swing 2 in the same frame and take
    // one frame time off its hit delay too early.
    for (unsigned index = 0; index < static_cast<unsigned>(kAttackCount); ++index) {
        if (hitboxActive_[index]) {
            AdvanceAttack(index, q, pp);
            break;
        }
    }
    // Health is read again after the attack step, so a player whose health has run out by then
    // starts nothing new this frame.
    if (character->currHp_ <= 0.0f) {
        return;
    }

    // The light button is read before the heavy one. A light press sets dashAttackPending_, which
    // PressHeavyAttack refuses, so when both go down in one frame the light button wins.
    ReadLightAttackButton(q);

    PressHeavyAttack(q);

    ReadCallbackAndPullButtons();
}

void PlayerPuppet::UpdateMovingSmoke() {
    // The moving smoke follows the ground contact of the living puppet.
    const bool smoke = grounded_ && !isDead_ && !justRevived_;
    for (ObjectRef<ParticleSystem> &reference : movingSmokeEffects_) {
        if (ParticleSystem *system = reference.Get()) {
            if (!smoke) {
                system->Stop();
            } else if (!system->playing) {
                // Started only when not already playing, so the effect is not started over on each
                // frame the puppet stays on the ground.
                system->Play();
            }
        }
    }
}

void PlayerPuppet::ReadLightAttackButton(const Vector3D &q) {
    // While the puppet warps or is pulled back, presses, charging and releases are all passed over
    // here; a press is then still noted by UpdateCombat.
    if (!IsWarpingOrPulling()) {
        if (Input::GetAction(LIGHT_ATTACK, InputState::PRESSED)) {
            attackHoldTimer_ = 0.0f;
            indicatorDistance_ = 0.0f;
            sendOutCharged_ = false;
            // Blocks heavy attacks from the press until the light release clears it or the dash
            // attack ends.
            dashAttackPending_ = true;
            attackHeld_ = true;
        } else if (Input::GetAction(LIGHT_ATTACK, InputState::HELD)) {
            ChargeSendOut();
        } else if (Input::GetAction(LIGHT_ATTACK, InputState::RELEASED) ||
                   (sendOutCharged_ && Input::GetAction(LIGHT_ATTACK, InputState::UP))) {
            // A charge whose release went unseen is released on the next frame the button is up.
            if (attackHeld_ && !isDashing_) {
                if (sendOutCharged_) {
                    ReleaseSendOut();
                } else {
                    ReleaseLightAttack(q);
                }
            }
        }
    }
}

// The callback button comes first: on a frame where it is pressed, held or released, the pull
// button is not looked at.
void PlayerPuppet::ReadCallbackAndPullButtons() {
    if (Input::GetAction(CALLBACK_PUPPET, InputState::PRESSED)) {
        callbackHeld_ = true;
        return;
    }
    if (Input::GetAction(CALLBACK_PUPPET, InputState::HELD)) {
        return;
    }
    if (Input::GetAction(CALLBACK_PUPPET, InputState::RELEASED)) {
        // The explosion fires on release, not on press, and only for a deployed puppet that has
        // not been called back yet.
        if (isDeployed_ && callbackHeld_ && !calledBack_ && !IsWarpingOrPulling()) {
            FireCallbackExplosion();
        }
        return;
    }
    if (Input::GetAction(PULL_TOWARDS_PUPPET, InputState::PRESSED)) {
        StartPullPlayer();
    }
}

// Runs one step of the running attack. The end of the clip is checked last, so the body, hit
// window and slam effect still get their step on the final frame before FollowUpAttack closes the
// slot.
void PlayerPuppet::AdvanceAttack(unsigned index, const Vector3D &q, const Vector3D &pp) {
    const float dt = DeltaTime * TimeScale;
    HoldOrSlamBody(index, q, pp);
    RunHitWindow(index, dt);
    RunSlamEffects(index, q, dt);
    // The end of the clip moves on to the next attack or back to an idle.
    Animator *animator = AnimatorOf(animator_);
    // A missing animator, or one that has moved to another clip, also counts as the end; otherwise
    // the slot would stay active and hold back those above it.
    const bool ended = animator == nullptr || animator->IsDone() || !animator->IsPlaying(kAttackClips[index]);
    if (ended) {
        FollowUpAttack(index);
    }
}

void PlayerPuppet::HoldOrSlamBody(unsigned index, const Vector3D &q, const Vector3D &pp) {
    RigidBody *body = Body();
    Animator *animator = AnimatorOf(animator_);
    // The body: held in place, except for the two slams.
    if (index == kHeavy2) {
        // The second heavy attack drops only while the puppet is above the player. With the puppet
        // at height 3 and the player at 0 it falls; once it is level or lower it is braked.
        if (q.y > pp.y) {
            SlamDown(body, heavyAttackSlamDownSpeed_);
        } else {
            BrakeAll(body);
        }
    } else if (index == kMounted) {
        if (animator != nullptr) {
            // The mounted clip is looked up by name on whichever layer holds it. If no layer does,
            // the body is left as it is, neither dropped nor braked.
            for (auto &[layerIndex, layer] : animator->layers_) {
                Animation *clip = layer.animation.Get();
                if (clip == nullptr || clip->name_ != kAttackClips[kMounted]) {
                    continue;
                }
                // A clip of zero length counts as being at its start, which avoids a division by
                // zero. With 60 frames over 2 seconds, a time of 0.5 gives frame 15 and the body
                // is held; a time of 1.0 gives frame 30, past the threshold, and it drops.
                const float t = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 0.0f;
                const int frame = static_cast<int>(static_cast<float>(layer.frameCount) * t);
                if (frame >= kSlamDownFrame) {
                    SlamDown(body, mountedAttackSlamDownSpeed_);
                } else {
                    BrakeAll(body);
                }
            }
        }
    } else {
        BrakeAll(body);
    }
}

void PlayerPuppet::RunHitWindow(unsigned index, float dt) {
    // The hit window: on hitTimes_ after the start, off five fixed steps later.
    GameObject *hitbox = hitboxes_[index].Get();
    if (!hitboxLive_[index]) {
        hitDelayTimers_[index] -= dt;
        if (hitDelayTimers_[index] <= 0.0f) {
            if (hitbox != nullptr) {
                hitbox->SetActive(true, true);
            }
            // Set even without a hitbox object, so the timing runs the same. Nothing in this
            // function clears it, so the window opens once per attack, and the delay timer stays
            // at or below zero, which the cancel checks read as past the hit.
            hitboxLive_[index] = true;
            hitboxLiveTime_[index] = 0.0f;
        }
    } else {
        hitboxLiveTime_[index] += dt;
        // The elapsed time is scaled but the limit is not, so slow motion keeps the hitbox on for
        // longer in real time. With a fixed step of 0.02 the limit is 0.1; scaled frames of 0.03
        // switch it off on the fourth frame after it opened, at 0.12.
        if (hitboxLiveTime_[index] >= static_cast<float>(kLiveSteps) * FixedTimeStep && hitbox != nullptr) {
            hitbox->SetActive(false, true);
        }
    }
}

void PlayerPuppet::RunSlamEffects(unsigned index, const Vector3D &q, float dt) {
    // The slams' effect, once per attack.
    if (index == kHeavy2) {
        heavySlamTimer_ -= dt;
        // The timer keeps falling below zero until the attack ends, so the done flag is what stops
        // the effect from repeating each frame. Both are set afresh when the second heavy attack
        // starts.
        if (heavySlamTimer_ <= 0.0f && !heavySlamDone_) {
            Spawn(heavyAttackSlamPSPrefabName_, q);
            SpawnGroundCrack();
            ShakeCamera(heavyAttackScreenShakeDuration_, heavyAttackScreenShakeIntensity_);
            heavySlamDone_ = true;
        }
    } else if (index == kMounted) {
        mountedSlamTimer_ -= dt;
        if (mountedSlamTimer_ <= 0.0f && !mountedSlamDone_) {
            Spawn(mountedAttackSlamPSPrefabName_, q);
            SpawnGroundCrack();
            ShakeCamera(mountedAttackScreenShakeDuration_, mountedAttackScreenShakeIntensity_);
            mountedSlamDone_ = true;
        }
    }
}

// Chains the attacks without input: swing 1 runs into 2, swing 3 into 4, and the first heavy into
// the second; the others go back to an idle. Reaching swing 3 takes another light release.
void PlayerPuppet::FollowUpAttack(unsigned index) {
    Animator *animator = AnimatorOf(animator_);
    Animator *playerAnimator = playerAnimator_.Get();
    PlayerCharacter *character = playerCharacter_.Get();
    SoundPlayer *sounds = soundPlayer_.Get();
    SoundPlayer *playerSounds = character != nullptr ? character->soundPlayer_.Get() : nullptr;
    const auto puppetSound = [sounds](unsigned sound, float pitch) {
        if (sounds != nullptr) {
            sounds->Play(sound, true, pitch);
        }
    };
    const auto playerSound = [playerSounds](unsigned sound) {
        if (playerSounds != nullptr) {
            playerSounds->Play(sound, false, 1.0f);
        }
    };
    DisableHitbox(index);
    switch (index) {
    case kLight1:
        Log("Light Attack 2");
        EnableHitbox(kLight2);
        puppetSound(1, SwipePitch(minSwipePitch_, maxSwipePitch_));
        playerSound(7);
        HardRestart(animator, kAttackClips[kLight2]);
        PlayerSwing(playerAnimator, PlayerClip::kLightAttack1ToLightAttack2);
        break;
    case kLight2:
        // ReleaseLightAttack looks for this clip, so a release while it plays still continues the
        // combo with swing 3.
        HardRestart(animator, PuppetClip::kLightAttack2EndToIdle);
        if (playerAnimator != nullptr) {
            playerAnimator->CrossFade(PlayerClip::kPlayerIdle, kFade, Animator::kBaseLayer);
        }
        break;
    case kLight3:
        Log("Light Attack 4");
        EnableHitbox(kLight4);
        puppetSound(1, 1.0f);
        playerSound(7);
        HardRestart(animator, kAttackClips[kLight4]);
        PlayerSwing(playerAnimator, PlayerClip::kLightAttack1ToLightAttack2);
        break;
    case kLight4:
        // Must come before the cross-fade, while the attack's own clip is still the current one.
        RememberClip();
        if (animator != nullptr) {
            animator->CrossFade(PuppetClip::kIdleOffense, kFade, Animator::kBaseLayer);
        }
        break;
    case kHeavy1:
        Log("Fourth Attack");
        EnableHitbox(kHeavy2);
        puppetSound(3, 1.0f);
        playerSound(11);
        if (character != nullptr && Chance(character->heavyAttack2GruntChance_)) {
            playerSound(10);
        }
        HardRestart(animator, kAttackClips[kHeavy2]);
        // Arms the slam for RunSlamEffects; both values must be set on each start, or the effect
        // of the previous attack would count as this one's.
        heavySlamTimer_ = heavySlamTime_;
        heavySlamDone_ = false;
        break;
    case kHeavy2:
        if (animator != nullptr) {
            animator->Restart(PuppetClip::kIdleOffense, Animator::kBaseLayer);
        }
        break;
    case kMounted:
        RememberClip();
        if (animator != nullptr) {
            animator->CrossFade(PuppetClip::kIdleDefense, kFade, Animator::kBaseLayer);
        }
        break;
    case kDash:
        dashAttackPending_ = false;
        HardRestart(animator, PuppetClip::kDashAttackToIdle);
        break;
    default:
        break;
    }
}

void PlayerPuppet::ReleaseLightAttack(const Vector3D &q) {
    attackHeld_ = false;
    dashAttackPending_ = false;
    // Letting go ends a running dash attack early. The cancel effect shows only if one was
    // running, while the slot is closed either way.
    if (hitboxActive_[kDash]) {
        Spawn(cancelAttackEffectPrefabName_, q);
    }
    DisableHitbox(kDash);

    Animator *animator = AnimatorOf(animator_);
    PlayerCharacter *character = playerCharacter_.Get();
    SoundPlayer *sounds = soundPlayer_.Get();
    // An undeployed puppet answers with the mounted attack, and a release during that attack is
    // ignored rather than restarting it.
    if (!isDeployed_) {
        if (hitboxActive_[kMounted]) {
            return;
        }
        Log("Mounted Attack");
        HardPlay(animator, kAttackClips[kMounted]);
        mountedSlamTimer_ = mountedSlamTime_;
        mountedSlamDone_ = false;
        EnableHitbox(kMounted);
        if (SoundPlayer *playerSounds = character != nullptr ? character->soundPlayer_.Get() : nullptr) {
            playerSounds->Play(13, false, 1.0f);
            if (Chance(character->mountedAttackGruntChance_)) {
                playerSounds->Play(12, false, 1.0f);
            }
        }
        if (sounds != nullptr) {
            sounds->Play(4, true, 1.0f);
        }
        return;
    }

    // The light combo: which swing a release starts depends on the swing that runs or has just ended.
    const bool fading = animator != nullptr && animator->crossFading_;
    // A clip counts while it plays and also while it is being faded out, so the combo can be
    // continued during the blend.
    const auto playingOrFadingFrom = [&](const char *clip) {
        return animator != nullptr && (animator->IsPlaying(clip) || (fading && previousClipName_ == clip));
    };
    const bool afterFirst = hitboxActive_[kLight1] || playingOrFadingFrom(PuppetClip::kLightAttack1ToIdle);
    const bool afterSecond = hitboxActive_[kLight2] || playingOrFadingFrom(PuppetClip::kLightAttack2EndToIdle);
    const bool pastCancelDelay = cancelDelayTimer_ <= 0.0f;
    if (afterFirst) {
        // A release before the hit is dropped, not queued. If the hit comes 0.2 seconds in, a
        // release at 0.15 leaves swing 1 to run on into swing 2, while one after the hit and the
        // cancel delay skips swing 2 and starts swing 3.
        if (hitDelayTimers_[kLight1] <= 0.0f && pastCancelDelay) {
            CancelAttack(kLight1, q);
            StartLightSwing(kLight3, PlayerClip::kLightAttack1ToLightAttack2);
        }
    } else if (afterSecond) {
        if (hitDelayTimers_[kLight2] <= 0.0f) {
            CancelAttack(kLight2, q);
            StartLightSwing(kLight3, PlayerClip::kLightAttack1);
        }
    } else if (hitboxActive_[kLight3] || fading) {
        if (hitDelayTimers_[kLight3] <= 0.0f && pastCancelDelay) {
            CancelAttack(kLight3, q);
            StartLightSwing(kLight1, PlayerClip::kLightAttack1);
        }
    } else if (hitboxActive_[kLight4]) {
        if (hitDelayTimers_[kLight4] <= 0.0f) {
            CancelAttack(kLight4, q);
            StartLightSwing(kLight1, PlayerClip::kLightAttack1);
        }
    } else if (!hitboxActive_[kHeavy1] && !hitboxActive_[kHeavy2]) {
        // A light release never cancels a heavy attack.
        StartLightSwing(kLight1, PlayerClip::kLightAttack1);
    }
}

void PlayerPuppet::StartLightSwing(unsigned index, const char *playerClip) {
    Log(index == kLight1 ? "Light Attack 1" : "Light Attack 3");
    EnableHitbox(index);
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(0, true, SwipePitch(minSwipePitch_, maxSwipePitch_));
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->PlayLightAttackSounds(character->soundPlayer_.Get(), true);
    }
    HardRestart(AnimatorOf(animator_), kAttackClips[index]);
    PlayerSwing(playerAnimator_.Get(), playerClip);
}

// Closes the slot but leaves the clip playing, so the caller must start the next attack right
// away.
void PlayerPuppet::CancelAttack(unsigned index, const Vector3D &q) {
    DisableHitbox(index);
    Spawn(cancelAttackEffectPrefabName_, q);
}

void PlayerPuppet::PressHeavyAttack(const Vector3D &q) {
    if (!Input::GetAction(HEAVY_ATTACK, InputState::PRESSED) || dashAttackPending_ || !isDeployed_ ||
        IsWarpingOrPulling()) {
        return;
    }
    // The heavy pair cannot be restarted or cut short by pressing again.
    if (hitboxActive_[kHeavy1] || hitboxActive_[kHeavy2]) {
        return;
    }
    // A running light swing is cancelled only past its hit (and, for swings 1 and 3, the cancel delay).
    const bool pastCancelDelay = cancelDelayTimer_ <= 0.0f;
    // Indexed by swing, so it relies on the four light slots being numbered 0 to 3.
    const bool needsCancelDelay[] = {true, false, true, false};
    for (unsigned swing = kLight1; swing <= kLight4; ++swing) {
        if (!hitboxActive_[swing]) {
            continue;
        }
        if (hitDelayTimers_[swing] > 0.0f || (needsCancelDelay[swing] && !pastCancelDelay)) {
            // A swing that may not be cancelled yet uses up the whole press; the player has to
            // press again.
            return;
        }
        CancelAttack(swing, q);
        break;
    }

    Log("Heavy Attack");
    EnableHitbox(kHeavy1);
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(2, true, 1.0f);
    }
    PlayerCharacter *character = playerCharacter_.Get();
    if (SoundPlayer *playerSounds = character != nullptr ? character->soundPlayer_.Get() : nullptr) {
        playerSounds->Play(9, false, 1.0f);
        if (Chance(character->heavyAttack1GruntChance_)) {
            playerSounds->Play(8, false, 1.0f);
        }
    }
    HardPlay(AnimatorOf(animator_), kAttackClips[kHeavy1]);
    PlayerSwing(playerAnimator_.Get(), PlayerClip::kHeavyAttack);
}

void PlayerPuppet::ShakeCamera(float duration, float intensity) {
    // The cast gives null both for an empty reference and for an object of another type, and then
    // there is no shake.
    auto *shake = dynamic_cast<ShakeObject *>(cameraShake_.Get());
    if (shake == nullptr) {
        return;
    }
    // The longer duration wins, but the newest strength always applies. With 0.5 seconds left at
    // strength 3, a new shake of 0.2 at strength 1 leaves 0.5 seconds at strength 1.
    shake->remainingDuration_ = std::max(shake->remainingDuration_, duration);
    shake->magnitude_ = intensity;
}

void PlayerPuppet::AddComboCharge(unsigned index) {
    if (!isDeployed_ || index >= static_cast<unsigned>(kAttackCount)) {
        return;
    }
    const float gauge = comboGauge_;
    // The setting is a fraction while the gauge is compared on a scale of 100, so 0.5 means a
    // threshold of 50.
    const float threshold = pullPlayerExplosionRequiredGauge_ * 100.0f;
    const float next = ComboGaugeAfterHit(index);
    // The ready effect belongs to the hit that crosses the threshold. With a threshold of 50,
    // going from 45 to 52 shows it, and going on from 52 to 60 does not. This needs the old and
    // the new value, so the gauge is stored only afterwards.
    if (gauge < threshold && threshold <= next) {
        if (GameObject *owner = owner_.Get()) {
            if (GameObject *effect =
                    Spawn(pullForwardExplosionReadyEffectPrefabName_, owner->transform_.GetPosition())) {
                const Vector3D rotation = owner->transform_.GetRotation();
                effect->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
            }
        }
        if (SoundPlayer *sounds = soundPlayer_.Get()) {
            sounds->Play(17, true, 1.0f);
        }
    }
    SetComboGauge(next);
}

// Judged by the playing clip alone, with no flag to keep in step; without an animator the answer
// is no. It gates the light button, heavy attacks and the callback explosion.
bool PlayerPuppet::IsWarpingOrPulling() {
    Animator *animator = AnimatorOf(animator_);
    return animator != nullptr &&
           (animator->IsPlaying(PuppetClip::kWarpBack) || animator->IsPlaying(PuppetClip::kWarpAway) ||
            animator->IsPlaying(PuppetClip::kIdleToPullback) || animator->IsPlaying(PuppetClip::kPullbackToIdle));
}

void PlayerPuppet::SpawnGroundCrack() {
    GameObject *owner = owner_.Get();
    if (!grounded_ || owner == nullptr || AssetManager::FindPrefab(groundCrackEffectPrefabName_) == nullptr) {
        return;
    }
    const Vector3D q = owner->transform_.GetPosition();
    GameObject *marker = indicator_.Get();
    // The crack takes its height from the indicator when there is one. A puppet at (4, 1.5, 2)
    // with the indicator at height 0 leaves it at (4, 0, 2); without an indicator it appears at
    // the puppet's own height.
    const float y = marker != nullptr ? marker->transform_.GetPosition().y : q.y;
    Spawn(groundCrackEffectPrefabName_, Vector3D(q.x, y, q.z));
}
