// The player's side of the puppet's actions (following the call-back and pull clips to their ends, riding, the
// revive clips), his damage, death and respawn, and the colours of the puppet's health on his light and strings.
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Turns the ends of the player's clips into changes of state: a finished call-back leads to the
// mount, a finished pull to plain riding, a finished death clip to the fade and the respawn. The
// landing effects are found by comparing a layer's frame with a fixed event frame, and a static
// flag for each clip keeps the effect to one firing per play. TakeDamage opens the death by
// setting playerDead_, UpdateDeath waits for the clip, and Respawn undoes both. The light and
// string methods keep no progress of their own: they derive colour, length and gravity from the
// puppet's state on each call.
bool PlayerCharacter::CallbackEffectFired = false;
// The flag is static and so outlives the component; the reset at the World stage keeps a set flag
// from muting the first landing in a new world.
const StateReset kCallbackEffectFiredReset(ResetStage::World, "PlayerCharacter::CallbackEffectFired",
                                           [] { PlayerCharacter::CallbackEffectFired = false; });
bool PlayerCharacter::PullEffectFired = false;
const StateReset kPullEffectFiredReset(ResetStage::World, "PlayerCharacter::PullEffectFired",
                                       [] { PlayerCharacter::PullEffectFired = false; });

namespace {

// The frames of the call-back and pull-end clips at which the player lands on the puppet.
constexpr std::int32_t kCallbackEffectFrame = 18;
constexpr std::int32_t kPullEffectFrame = 46;
constexpr float kReviveCrossFade = 0.2f;
constexpr std::int32_t kReviveLayer = 0; // the first masked layer, not the base layer
constexpr float kLowestStringAlpha = 0.6f;

// True when a layer playing the clip reached or passed the frame since the last look. `seen` keeps the frame of the
// last look (-1 before the first one of a play); a clip that went back to an earlier frame has started again, and
// the mark of the event's play is cleared.
bool ReachedFrame(Animator &animator, const char *clip, std::int32_t eventFrame, std::int32_t &seen, bool &fired) {
    for (auto &[index, layer] : animator.layers_) {
        Animation *animation = layer.animation.Get();
        if (animation == nullptr || animation->GetName() != clip) {
            continue;
        }
        // A clip without a duration counts as finished, which also avoids a division by zero; its
        // frame is then the full frameCount.
        const float u = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 1.0f;
        const auto frame = static_cast<std::int32_t>(static_cast<float>(layer.frameCount) * u);
        std::int32_t previous = seen;
        if (frame < previous) {
            previous = -1;
            fired = false;
        }
        // Stored before the result is returned, so a frame that was skipped over is reported once
        // and not again at the next look.
        seen = frame;
        return previous < eventFrame && eventFrame <= frame;
    }
    return false;
}

// A roll that reaches 1 when rand gives 32767. TakeDamage compares it with >=, so a groanChance_
// of 1 covers every roll up to that value.
float Chance() {
    return static_cast<float>(platform::rand()) / 32767.0f;
}

} // namespace

// Shared by the call-back and the pull. The sound is optional, but the effect is spawned at the
// player's position either way.
void PlayerCharacter::PlayMountingEffect() {
    if (SoundPlayer *sounds = Sounds()) {
        sounds->Play(kMountingSound, true, 1.0f);
    }
    characters::Spawn(mountingEffectPrefabName_, GetTransform()->GetPosition());
}

// The call-back is settled first because the riding part below reads callingBack_: on the update
// that ends the clip the flag is already false there, and a riding player is seated instead of
// being moved to the puppet's position.
void PlayerCharacter::UpdateActionClips() {
    Animator *animator = AnimatorOf();
    if (animator == nullptr) {
        return;
    }
    Transform *own = GetTransform();
    PlayerPuppet *puppet = puppet_.Get();

    // The call-back: the landing at its frame, then the mount at the late update after the clip.
    if (callingBack_) {
        if (animator->IsPlaying(PlayerClip::kCallbackPuppet)) {
            // ReachedFrame has to stand on the left of the &&: it updates the frame seen and
            // clears the flag on a restarted clip, and the flag is tested only after that.
            if (ReachedFrame(*animator, PlayerClip::kCallbackPuppet, kCallbackEffectFrame, callbackFrameSeen_,
                             CallbackEffectFired) &&
                !CallbackEffectFired) {
                PlayMountingEffect();
                CallbackEffectFired = true;
            }
        } else {
            CallbackEffectFired = false;
            callbackFrameSeen_ = -1;
            callingBack_ = false;
            // The mount waits for the next call, since the else-if below is not entered in this
            // one. The player is seated and the riding clip restarted now, so the pose is already
            // right when MountPlayer runs.
            mountPending_ = true;
            SeatPlayer();
            animator->Restart(PlayerClip::kRiding, Animator::kBaseLayer);
        }
    } else if (mountPending_) {
        CallbackEffectFired = false;
        if (puppet != nullptr) {
            puppet->MountPlayer(false);
        }
        // The offsets are written after MountPlayer, so they have the last word on the local
        // position in this block.
        own->SetLocalPosition(0.0f, yoffset, backoffset);
        // Cleared even when the puppet no longer resolves, so a missing puppet cannot leave the
        // mount pending.
        mountPending_ = false;
    }

    if (riding_) {
        if (pullingForward_) {
            // A pull runs through two clips, kPullForward and then kPullForwardToIdle. The landing
            // belongs to the second, and the pull is over only when neither is playing.
            const bool toIdle = animator->IsPlaying(PlayerClip::kPullForwardToIdle);
            if (toIdle) {
                if (ReachedFrame(*animator, PlayerClip::kPullForwardToIdle, kPullEffectFrame, pullFrameSeen_,
                                 PullEffectFired) &&
                    !PullEffectFired) {
                    PlayMountingEffect();
                    PullEffectFired = true;
                }
            } else {
                // Outside the closing clip the mark and the frame seen go back to their start
                // values, ready for the next pull.
                PullEffectFired = false;
                pullFrameSeen_ = -1;
            }
            if (!toIdle && !animator->IsPlaying(PlayerClip::kPullForward)) {
                pullingForward_ = false;
                animator->Restart(PlayerClip::kRiding, Animator::kBaseLayer);
            } else if (puppet != nullptr) {
                // During the pull the player is held at the puppet's own position; the seat is
                // used again once the pull has ended.
                own->SetPosition(puppet->GetTransform()->GetPosition());
            }
        } else if (callingBack_) {
            if (puppet != nullptr) {
                own->SetPosition(puppet->GetTransform()->GetPosition());
            }
        } else {
            // An action clip in progress is left to finish; only the pose is spared, as SeatPlayer
            // still runs on each such update.
            if (!IsInAction()) {
                animator->Play(PlayerClip::kRiding, Animator::kBaseLayer);
            }
            SeatPlayer();
        }
    } else if (puppetDown_ && inRegenZone_) {
        // Chosen on each update, so a change of increasedRate_ during the revive cross-fades to
        // the other clip. UpdateRevivePulseSound looks for these same two clips to time its sound.
        const char *clip = increasedRate_ ? PlayerClip::kRevivingPuppetFast : PlayerClip::kRevivingPuppet;
        if (!animator->IsPlaying(clip)) {
            animator->CrossFade(clip, kReviveCrossFade, kReviveLayer);
        }
    }

    UpdateJumpClips();
}

// A hit is ignored while the player rides, is dead or is in god mode. Otherwise the hit points
// fall first, because the light, the glow and the choice between flinch and death all depend on
// the new value.
void PlayerCharacter::TakeDamage(float amount, GameObject *) {
    if (riding_ || playerDead_ || godMode_) {
        return;
    }
    currHp_ -= amount;
    SoundPlayer *sounds = Sounds();
    if (sounds != nullptr) {
        sounds->Play(kHurtSound, false, 1.0f);
    }
    if (groanChance_ >= Chance() && sounds != nullptr) {
        sounds->Play(kGroanSound, false, 1.0f);
    }
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "HP: ", currHp_, "/", maxHp_);

    Transform *own = GetTransform();
    // An amount of 0 or less spawns no effect. The threshold itself is still light: with
    // lightDamageThreshold_ at 10, a hit of 10 spawns the light effect and 10.5 the heavy one.
    if (amount > 0.0f) {
        const std::string &effect =
            amount > lightDamageThreshold_ ? heavyDamagedParticleEffectName_ : lightDamagedParticleEffectName_;
        characters::Spawn(effect, own->GetPosition() + Vector3D(0.0f, damagedParticleEffectYOffset_, 0.0f));
    }

    const Color c = GlowColour(currHp_, maxHp_);
    if (PointLight *light = light_.Get()) {
        light->color = c;
    }
    if (VulkanRenderer *renderer = animatorRenderer_.Get()) {
        // Only red, green and blue follow the health; the renderer's emissive alpha is kept.
        renderer->colorEmissive = Color(c.r, c.g, c.b, renderer->colorEmissive.a);
    }

    Animator *animator = AnimatorOf();
    if (currHp_ > 0.0f) {
        // A flinch would cut off an action's clip, so it is played only when no action is running.
        if (!IsInAction() && animator != nullptr) {
            animator->Restart(PlayerClip::kFlinch, Animator::kBaseLayer);
        }
        return;
    }

    // The death.
    if (sounds != nullptr) {
        sounds->Play(kDeathSound, true, 1.0f);
    }
    Silence(kReviveSound);
    Silence(kRegenZoneSound);
    currHp_ = 0.0f;
    StartDeathSlowMotion();
    if (animator != nullptr) {
        animator->Restart(PlayerClip::kDeath, Animator::kBaseLayer);
    }
    // From here on TakeDamage returns at its first test, so one death runs this block once.
    playerDead_ = true;
    // A call-back, mount or jump under way is dropped. Left set, callingBack_ or mountPending_
    // would let UpdateActionClips go on to mount a dead player.
    pullingForward_ = false;
    callingBack_ = false;
    mountPending_ = false;
    jumpStarted_ = false;
    jumpRising_ = false;
    jumpFalling_ = false;
    if (RigidBody *body = Body()) {
        body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }
    DebugLog::Log(owner_.Get()->GetName());
    // The camera turns back and drops to its plain height; a scene without a pivot has nothing to turn.
    if (PlayerPuppet *puppet = puppet_.Get()) {
        if (auto *pivot = dynamic_cast<CameraPivot *>(puppet->cameraPivot_.Get())) {
            pivot->RotateBack();
            pivot->heightOffset_ = 0.0f;
        }
    }
    Event::ResetRegistered();
}

// Meant to be called only while the player is dead: it does not test playerDead_, and takes a
// death clip that is not playing, or a missing animator, as the sign to start the fade.
void PlayerCharacter::UpdateDeath() {
    if (deathFadeStarted_) {
        return;
    }
    Animator *animator = AnimatorOf();
    if (animator != nullptr && animator->IsPlaying(PlayerClip::kDeath)) {
        return;
    }
    // Set before the respawn is started, so that a respawn running within this call can clear it
    // again. Set afterwards, it would stay on and block the fade of the next death.
    deathFadeStarted_ = true;
    SceneManager::FadeOnLoad = 1;
    SceneManager::TransitionPending = 0;
    // Without the Fade Transition nothing would ever call back: the respawn runs at once.
    if (SceneManager::FadeTransition != nullptr) {
        SceneManager::FadeTransition->FadeOut(Respawner::RespawnPlayer);
    } else {
        Respawner::RespawnPlayer();
    }
}

// Does nothing for a living player, so a second call after one death has no effect. Beside the
// player it restores the puppet, the strings and the revive effects, because the puppet may have
// been lying dead at the time.
void PlayerCharacter::Respawn(Vector3D position) {
    if (!playerDead_) {
        return;
    }
    if (SceneManager::FadeTransition != nullptr) {
        SceneManager::FadeTransition->FadeIn();
    }
    deathFadeStarted_ = false;
    currHp_ = maxHp_;
    puppetDown_ = false;
    playerDead_ = false;
    GetTransform()->SetPosition(position);

    VulkanRenderer *renderer = animatorRenderer_.Get();
    if (renderer != nullptr) {
        renderer->colorEmissive = maxHpEmissiveColor_;
    }
    if (PointLight *light = light_.Get()) {
        light->color = maxHpEmissiveColor_;
    }
    if (renderer != nullptr) {
        // The whole colour was copied above, alpha included, so full alpha has to be set after the
        // copy. The light keeps the configured colour unchanged.
        renderer->colorEmissive.a = 1.0f;
    }

    if (PlayerPuppet *puppet = puppet_.Get()) {
        puppet->RequestRespawn();
        puppet->ReturnToDefenceIdle(position);
    }

    if (Animator *animator = AnimatorOf()) {
        // Stopped first and restarted second; the other way round, the riding clip would be
        // stopped as well.
        animator->StopAll();
        animator->Restart(PlayerClip::kRiding, Animator::kBaseLayer);
    }
    for (ObjectRef<Component> &reference : stringManagers_) {
        auto *manager = dynamic_cast<StringPhysicsManager *>(reference.Get());
        if (manager != nullptr && !manager->strings.empty()) {
            manager->strings[0].gravityFactor = aliveStringGravity_;
        }
    }
    for (auto *list :
         {&regenPermParticles_, &regenActiveParticles_, &regenInactiveParticles_, &regenIncreasedParticles_}) {
        for (ObjectRef<Component> &reference : *list) {
            if (auto *system = dynamic_cast<ParticleSystem *>(reference.Get())) {
                // KillAll and Stop go together, as in CompleteRevive: one deals with the particles
                // already out, the other with the emission.
                system->KillAll();
                system->Stop();
            }
        }
    }
    // The down state is over: the dead puppet's zone marker and the pulses go with it, as at a revive's end.
    HideReviveMarkers();
}

// The player's light shows the puppet's health here, replacing the colour TakeDamage gave it from
// the player's own.
void PlayerCharacter::UpdatePuppetLight() {
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet == nullptr) {
        return;
    }
    const Color c = puppet->GlowColour(puppet->currHp_, puppet->maxHp_);
    if (PointLight *light = light_.Get()) {
        light->color = c;
    }
    float alpha = 1.0f;
    if (!puppet->isDead_) {
        // Without the puppet's renderer the strings keep their faintest.
        VulkanRenderer *renderer = puppet->animatorRenderer_.Get();
        // An emissive alpha of 0.25 is raised to 0.6, while 0.8 stays 0.8. A dead puppet skips
        // this and keeps its strings at full alpha.
        alpha = std::max(kLowestStringAlpha, renderer != nullptr ? renderer->colorEmissive.a : 0.0f);
    }
    const Color lineColour(c.r, c.g, c.b, alpha);
    for (ObjectRef<Component> &reference : stringLines_) {
        if (auto *line = dynamic_cast<LineRenderer *>(reference.Get())) {
            line->colorEnd = lineColour;
            line->colorStart = lineColour;
        }
    }
}

// Off the puppet's back, each string gets as many segments as the distance calls for, within what
// its manager has. Only the first string of each manager is handled.
void PlayerCharacter::UpdateStrings() {
    // While riding the strings rest: their managers stop, their segments leave play and their lines are empty.
    if (riding_) {
        for (std::size_t i = 0; i < stringManagers_.size(); ++i) {
            auto *manager = dynamic_cast<StringPhysicsManager *>(stringManagers_[i].Get());
            if (manager == nullptr) {
                continue;
            }
            manager->isEnabled = false;
            for (std::size_t k = 0; k < manager->ActiveCount(0); ++k) {
                if (GameObject *segment = manager->Segment(0, k)) {
                    segment->SetActive(false, true);
                }
            }
            // Managers and lines are paired by index, and there may be fewer lines than managers.
            if (i < stringLines_.size()) {
                if (auto *line = dynamic_cast<LineRenderer *>(stringLines_[i].Get())) {
                    line->points.clear();
                }
            }
        }
        return;
    }
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet == nullptr) {
        return;
    }
    for (ObjectRef<Component> &reference : stringManagers_) {
        if (auto *manager = dynamic_cast<StringPhysicsManager *>(reference.Get())) {
            manager->isEnabled = true;
            for (std::size_t k = 0; k < manager->ActiveCount(0); ++k) {
                if (GameObject *segment = manager->Segment(0, k)) {
                    segment->SetActive(true, true);
                }
            }
        }
    }

    // The length of string out: the live distance while the puppet flies out or pulls, else its tether.
    float distance = puppet->tetherLength_;
    if (puppet->isDashing_ || pulledByPuppet_) {
        const Vector3D p = puppet->GetTransform()->GetPosition();
        const Vector3D o = GetTransform()->GetPosition();
        // Measured on the ground plane only; a difference in height adds no string.
        distance = std::sqrt((p.x - o.x) * (p.x - o.x) + (p.z - o.z) * (p.z - o.z));
    }
    const float gravity = puppet->isDead_ ? deadStringGravity_ : aliveStringGravity_;
    // Rounded up so the string is never short: 2.6 units at 4 segments per unit give 10.4, so 11.
    // The floor of 0 matters because converting a negative float to an unsigned integer is
    // undefined.
    auto wanted = static_cast<std::uint32_t>(std::max(0.0f, std::ceil(distance * segmentsPerUnitDist_)));

    const float most = std::numeric_limits<float>::max();
    for (ObjectRef<Component> &reference : stringManagers_) {
        auto *manager = dynamic_cast<StringPhysicsManager *>(reference.Get());
        if (manager == nullptr || manager->strings.empty()) {
            continue;
        }
        StringPhysicsManager::StringSet &string = manager->strings[0];
        const std::uint32_t spawned = string.numSegments;
        // With 20 spawned and a minimum of 5, a wish for 11 gives 11, for 3 gives 5, and for 30
        // gives 20.
        const std::uint32_t count = spawned < wanted ? spawned : std::max(wanted, minStringSegments_);
        // The manager keeps the count within the segments it spawned.
        manager->SetSegmentCount(count);
        if (!manager->segmentColliders.empty()) {
            for (ObjectRef<Component> &colliderRef : manager->segmentColliders[0]) {
                auto *collider = dynamic_cast<Collider *>(colliderRef.Get());
                if (collider == nullptr) {
                    continue;
                }
                // The segments catch on the world only while the puppet lies dead; otherwise they hang still.
                if (puppetDown_) {
                    collider->isEnabled = true;
                } else {
                    collider->isEnabled = false;
                    if (Moveable *body = collider->movableAsset.Get()) {
                        body->vel_ = Vector3D(0.0f, 0.0f, 0.0f);
                        // Both velocities are zeroed, so no movement from the time the puppet lay
                        // dead is carried over.
                        body->stepVel_ = body->vel_;
                        body->Brake(Vector3D(most, most, most));
                    }
                }
            }
        }
        string.gravityFactor = gravity;
        // The next string starts from this one's count, not from the distance. If 30 were wanted
        // and this string had 20, the next is asked for 20 even if it has 40.
        wanted = count;
    }
}
