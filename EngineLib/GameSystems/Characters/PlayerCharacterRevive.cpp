// The player's side of reviving the dead puppet: the regen zone and its four effects where the puppet lies, the
// hit points that rise while the player stands within the radius (faster while the light attack is tapped) and
// fall while he stays away, the pulses sent along the strings, and the revive's end.
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/InputAction.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// Runs the revive as a loop over shared state. OnPuppetDeath records where the puppet lies and
// sets puppetDown_; while that is set, HandleRevive reels the puppet in, works out inRegenZone_
// and then either heals or drains it. Full hit points lead to CompleteRevive, which clears
// puppetDown_ and puts the effects away. The pulses and their sound are updated by separate
// methods that read inRegenZone_ and increasedRate_, so they follow what the last HandleRevive
// decided.
float PlayerCharacter::PulseSoundCooldown = 0.0f;
const StateReset kPulseSoundCooldownReset(ResetStage::World, "PlayerCharacter::PulseSoundCooldown",
                                          [] { PlayerCharacter::PulseSoundCooldown = 0.0f; });

namespace {

using characters::Activate;

constexpr const char *kReviveClip = PuppetClip::kRevive;
constexpr const char *kReviveExplosionClip = PuppetClip::kReviveExplosion;
constexpr const char *kRevivingClip = PlayerClip::kRevivingPuppet;
constexpr const char *kRevivingFastClip = PlayerClip::kRevivingPuppetFast;
// Below this vertical speed a dead puppet has come to rest and its body is switched off again.
constexpr float kRestingSpeed = 0.001f;

// Gives null both for a reference that no longer resolves and for a component of another type, so
// callers need a single test.
ParticleSystem *Particles(ObjectRef<Component> &reference) {
    return dynamic_cast<ParticleSystem *>(reference.Get());
}

StringPhysicsManager *Manager(ObjectRef<Component> &reference) {
    return dynamic_cast<StringPhysicsManager *>(reference.Get());
}

// Moves the object of the reference to the point, when the reference still resolves.
void MoveTo(ObjectRef<Transform> &reference, const Vector3D &point) {
    if (Transform *transform = reference.Get()) {
        transform->SetPosition(point);
    }
}

// Changes only the `playing` flag; it neither restarts a system nor removes its particles, so it
// can be called on each update.
void Show(std::vector<ObjectRef<Component>> &systems, bool shown) {
    for (ObjectRef<Component> &reference : systems) {
        if (ParticleSystem *system = Particles(reference)) {
            system->playing = shown;
        }
    }
}

void Stop(std::vector<ObjectRef<Component>> &systems) {
    for (ObjectRef<Component> &reference : systems) {
        if (ParticleSystem *system = Particles(reference)) {
            system->Stop();
        }
    }
}

// Restarts each system's emission and hides it until the revive shows it.
void PlayHidden(std::vector<ObjectRef<Component>> &systems) {
    for (ObjectRef<Component> &reference : systems) {
        if (ParticleSystem *system = Particles(reference)) {
            system->Play();
            // The flag is lowered after Play, so that Play cannot leave the system showing.
            system->playing = false;
        }
    }
}

Animator *AnimatorOfPuppet(PlayerPuppet &puppet) {
    return dynamic_cast<Animator *>(puppet.animator_.Get());
}

} // namespace

// Sets up everything HandleRevive relies on. The position is recorded first because the zone and
// all four effects are placed from it; without a puppet nothing is touched and no revive begins.
void PlayerCharacter::OnPuppetDeath() {
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet == nullptr) {
        return;
    }
    puppetDownPosition_ = puppet->GetTransform()->GetPosition();
    puppetDown_ = true;
    // The wait before healing starts from zero, even if the player is already standing beside the
    // puppet.
    regenTimer_ = 0.0f;

    if (GameObject *zone = regenZone_.Get()) {
        zone->transform_.SetPosition(puppetDownPosition_);
        Activate(zone);
    }
    EnablePhysics();
    for (ObjectRef<Component> &reference : stringManagers_) {
        if (StringPhysicsManager *manager = Manager(reference); manager != nullptr && !manager->strings.empty()) {
            manager->strings[0].gravityFactor = deadStringGravity_;
        }
    }
    MoveTo(regenPermInstance_, puppetDownPosition_);
    PlayHidden(regenPermParticles_);
    MoveTo(regenActiveInstance_, puppetDownPosition_);
    PlayHidden(regenActiveParticles_);
    MoveTo(regenInactiveInstance_, puppetDownPosition_);
    PlayHidden(regenInactiveParticles_);
    // This effect is only moved, not started: RegenerateInZone plays its systems when the fast
    // rate begins.
    MoveTo(regenIncreasedInstance_, puppetDownPosition_);
    if (Animator *animator = AnimatorOf()) {
        animator->Restart(PlayerClip::kIdle, Animator::kBaseLayer);
    }
}

// The order matters: FollowDeadPuppet sets the inRegenZone_ that picks the branch below, and the
// position at which both branches place their effects.
void PlayerCharacter::HandleRevive() {
    if (!puppetDown_) {
        return;
    }
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet == nullptr) {
        return;
    }
    // Scaled by TimeScale, so healing, draining and their waits slow down with a slow motion.
    const float dt = TimeScale * DeltaTime;
    Animator *puppetAnimator = AnimatorOfPuppet(*puppet);
    // The clip is restarted only when neither revive clip is playing. A restart on each update
    // would hold it at its beginning.
    if (puppetAnimator != nullptr && !puppetAnimator->IsPlaying(kReviveClip) &&
        !puppetAnimator->IsPlaying(kReviveExplosionClip)) {
        puppetAnimator->Restart(kReviveClip, Animator::kBaseLayer);
    }
    ReelInWhileHeld(*puppet);
    FollowDeadPuppet(*puppet);
    if (inRegenZone_) {
        RegenerateInZone(*puppet, puppetAnimator, dt);
    } else {
        DrainOutsideZone(*puppet, puppetAnimator, dt);
    }
}

// The puppet's body is switched on while the button is held, and after release it stays on until
// the vertical speed is close to zero. A puppet let go in a fall at -2 thus keeps falling, and one
// at 0.0005 is switched off.
void PlayerCharacter::ReelInWhileHeld(PlayerPuppet &puppet) {
    // Holding the call-back reels the dead puppet in: its body moves while the button is held.
    RigidBody *puppetBody = puppet.Body();
    if (Input::GetAction(CALLBACK_PUPPET, InputState::HELD)) {
        puppet.ReelIn(true);
        if (puppetBody != nullptr) {
            puppetBody->isEnabled = true;
        }
        if (SoundPlayer *sounds = Sounds()) {
            sounds->Play(kCallbackHeldSound, true, 1.0f);
        }
    } else {
        puppet.ReelIn(false);
        if (puppetBody != nullptr && std::fabs(puppetBody->vel_.y) < kRestingSpeed) {
            puppetBody->isEnabled = false;
        }
        Silence(kCallbackHeldSound);
    }
}

void PlayerCharacter::FollowDeadPuppet(PlayerPuppet &puppet) {
    // The distance is taken to where the puppet lay, before the marker follows it.
    const Vector3D o = GetTransform()->GetPosition();
    const float dx = o.x - puppetDownPosition_.x;
    const float dy = o.y - puppetDownPosition_.y;
    const float dz = o.z - puppetDownPosition_.z;
    // Compared as a square, which saves the root. An offset of (3, 0, 4) gives 25, and with
    // regenRadiusSq_ at 25 the player is still inside, as the edge counts.
    const float distanceSq = dx * dx + dy * dy + dz * dz;

    // The perm effect follows the puppet and stops emitting while it slides.
    const Vector3D p = puppet.GetTransform()->GetPosition();
    MoveTo(regenPermInstance_, p);
    // Exact comparison with the position of the previous call; a puppet whose body is at rest
    // gives the same numbers.
    const bool moved = !(p == puppetDownPosition_);
    for (ObjectRef<Component> &reference : regenPermParticles_) {
        ParticleSystem *system = Particles(reference);
        if (system == nullptr) {
            continue;
        }
        if (moved) {
            system->Stop();
            const std::int32_t type = system->type.value;
            if (type >= 0 && type <= 2) {
                // Written after Stop so that the flag has the last word: systems of types 0 to 2
                // stay marked as playing although their emission was stopped.
                system->playing = true;
            }
        } else {
            system->playing = true;
        }
    }
    // Stored only after the distance and `moved` have been taken; stored earlier, `moved` would
    // always be false.
    puppetDownPosition_ = p;
    inRegenZone_ = distanceSq <= regenRadiusSq_;
}

// Healing starts once the player has stayed for regenHealthTime_ without a break, since
// DrainOutsideZone sets regenTimer_ back to zero. In return, entering the zone clears loseTimer_,
// so the wait before draining starts over at the next exit.
void PlayerCharacter::RegenerateInZone(PlayerPuppet &puppet, Animator *puppetAnimator, float dt) {
    if (SoundPlayer *sounds = Sounds()) {
        sounds->Play(kRegenZoneSound, true, 1.0f);
    }
    loseTimer_ = 0.0f;
    MoveTo(regenActiveInstance_, puppetDownPosition_);
    Show(regenActiveParticles_, true);
    Show(regenInactiveParticles_, false);
    regenTimer_ += dt;
    if (regenTimer_ < regenHealthTime_) {
        return;
    }
    float rate = regenHealthRate_;
    // `rate` is per second and sets the pace of the clip; `gain` is the share of this update and
    // goes to the puppet. The fast rate has to multiply both, or clip and hit points would drift
    // apart.
    float gain = rate * dt;
    // A tap does not add time but sets the timer back to its full length. Taps during the wait
    // above are not read, as the method has already returned.
    if (Input::GetAction(LIGHT_ATTACK, InputState::PRESSED)) {
        increasedRateTimer_ = increaseRateTime_;
    }
    // Zero still counts as fast. With increaseRateTime_ at 0.5 and updates of 0.25, the timer
    // reads 0.5, 0.25 and 0 on three fast updates, then -0.25 ends the spell.
    if (increasedRateTimer_ >= 0.0f) {
        increasedRate_ = true;
        increasedRateTimer_ -= dt;
        rate *= reviveRateFactor_;
        gain *= reviveRateFactor_;
        MoveTo(regenIncreasedInstance_, puppetDownPosition_);
        for (ObjectRef<Component> &reference : regenIncreasedParticles_) {
            ParticleSystem *system = Particles(reference);
            // Only systems not yet playing are started, so a spell kept up by tapping does not
            // restart the effect on each update.
            if (system != nullptr && !system->playing) {
                system->Play();
            }
        }
        for (ObjectRef<Component> &reference : stringManagers_) {
            if (StringPhysicsManager *manager = Manager(reference)) {
                manager->traversalSpeed = fastTraverseSpeed_;
            }
        }
    } else {
        increasedRate_ = false;
        Stop(regenIncreasedParticles_);
        for (ObjectRef<Component> &reference : stringManagers_) {
            if (StringPhysicsManager *manager = Manager(reference)) {
                manager->traversalSpeed = normalTraverseSpeed_;
            }
        }
    }
    puppet.Regenerate(gain);
    if (puppet.currHp_ >= puppet.maxHp_) {
        CompleteRevive();
        if (puppetAnimator != nullptr) {
            // Set back after the revive's end, so that the puppet's animator does not go on at the
            // slow pace of the healing.
            puppetAnimator->multiplier = 1.0f;
        }
    } else if (puppetAnimator != nullptr) {
        // The revive clip runs at the pace of the regeneration.
        puppetAnimator->multiplier = rate / puppet.maxHp_;
    }
}

// The counterpart of RegenerateInZone: the active effects give way to the inactive ones, and after
// loseHealthTime_ away the puppet starts to lose hit points.
void PlayerCharacter::DrainOutsideZone(PlayerPuppet &puppet, Animator *puppetAnimator, float dt) {
    Silence(static_cast<unsigned>(kRegenZoneSound));
    regenTimer_ = 0.0f;
    MoveTo(regenActiveInstance_, puppetDownPosition_);
    Show(regenActiveParticles_, false);
    Stop(regenIncreasedParticles_);
    MoveTo(regenInactiveInstance_, puppetDownPosition_);
    Show(regenInactiveParticles_, true);
    loseTimer_ += dt;
    if (loseTimer_ < loseHealthTime_) {
        if (puppetAnimator != nullptr) {
            // During the wait nothing is lost yet, so the clip is frozen where it stands.
            puppetAnimator->multiplier = 0.0f;
        }
        return;
    }
    puppet.Drain(dt * loseHealthRate_);
    if (puppetAnimator != nullptr) {
        // The revive clip runs backwards while the puppet drains.
        puppetAnimator->multiplier = -(loseHealthRate_ / puppet.maxHp_);
    }
}

// Called from RegenerateInZone once the hit points are full. Clearing puppetDown_ is what ends the
// revive: HandleRevive returns at once from the next call on.
void PlayerCharacter::CompleteRevive() {
    Silence(kCallbackHeldSound);
    Silence(static_cast<unsigned>(kRegenZoneSound));
    if (PlayerPuppet *puppet = puppet_.Get()) {
        puppet->ReviveExplosion(puppetDownPosition_);
    }
    puppetDown_ = false;
    if (Animator *animator = AnimatorOf()) {
        animator->Restart(PlayerClip::kRiding, Animator::kBaseLayer);
    }
    for (ObjectRef<Component> &reference : stringManagers_) {
        if (StringPhysicsManager *manager = Manager(reference); manager != nullptr && !manager->strings.empty()) {
            manager->strings[0].gravityFactor = aliveStringGravity_;
        }
    }
    for (auto *list :
         {&regenPermParticles_, &regenActiveParticles_, &regenInactiveParticles_, &regenIncreasedParticles_}) {
        for (ObjectRef<Component> &reference : *list) {
            if (ParticleSystem *system = Particles(reference)) {
                system->KillAll();
                system->Stop();
            }
        }
    }
    HideReviveMarkers();
}

// Shared by CompleteRevive and Respawn, so that both ends of the down state leave the zone hidden
// and all pulses back in their pools.
void PlayerCharacter::HideReviveMarkers() {
    if (GameObject *zone = regenZone_.Get()) {
        characters::Deactivate(zone);
    }
    for (auto *pool : {&pulseEffects_, &fastPulseEffects_}) {
        for (ObjectRef<GameObject> &reference : *pool) {
            if (GameObject *pulse = reference.Get()) {
                characters::Deactivate(pulse);
            }
        }
    }
    // A pulse back in its pool travels no more: left on a string it would be sent out twice at the next revive.
    for (ObjectRef<Component> &reference : stringManagers_) {
        if (StringPhysicsManager *manager = Manager(reference)) {
            // Only travellers that IsPulse recognises are removed; anything else on the string
            // travels on.
            std::erase_if(manager->travellers, [this](const StringPhysicsManager::Traveller &traveller) {
                return IsPulse(traveller.object);
            });
        }
    }
}

void PlayerCharacter::UpdateRevivePulses() {
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet == nullptr || !puppet->isDead_) {
        return;
    }
    // The period counts real time: a slow motion slows the pulses' travel, not their launch.
    if (pulseTimer_ > 0.0f) {
        pulseTimer_ -= DeltaTime;
        return;
    }
    // The timer also runs down outside the zone, so a player who comes back after a while gets a
    // pulse without waiting.
    if (!inRegenZone_) {
        return;
    }
    pulseTimer_ = delayBetweenPulseTime_;
    std::vector<ObjectRef<GameObject>> &pool = increasedRate_ ? fastPulseEffects_ : pulseEffects_;
    // One index serves all strings, so each takes the next free pulse of the pool. It is not
    // advanced after a launch: the isActive test moves the search past the pulse just sent.
    std::size_t i = 0;
    for (ObjectRef<Component> &reference : stringManagers_) {
        StringPhysicsManager *manager = Manager(reference);
        if (manager == nullptr) {
            continue;
        }
        while (i < pool.size() && (pool[i].Get() == nullptr || pool[i].Get()->isActive)) {
            ++i;
        }
        // With the pool used up, the remaining strings go without a pulse this time; none is
        // created and none is taken from another string.
        if (i == pool.size()) {
            continue;
        }
        GameObject *pulse = pool[i].Get();
        Activate(pulse);
        if (GameObject *managerObject = manager->owner_.Get()) {
            // Placed at the manager's object before it joins the travellers at 0, so it does not
            // appear where its last trip ended.
            pulse->transform_.SetPosition(managerObject->transform_.GetPosition());
        }
        manager->travellers.push_back(StringPhysicsManager::Traveller{pulse, 0.0f});
    }
}

// Counts its cooldown in fixed steps, so it belongs in the fixed update. The frames seen are
// dropped whenever no revive clip is playing, so a later play is not compared with an old frame.
void PlayerCharacter::UpdateRevivePulseSound() {
    if (!puppetDown_) {
        pulseSoundFrames_.clear();
        return;
    }
    if (PulseSoundCooldown > 0.0f) {
        PulseSoundCooldown -= TimeScale * FixedTimeStep;
    }
    Animator *animator = AnimatorOf();
    if (animator == nullptr || (!animator->IsPlaying(kRevivingClip) && !animator->IsPlaying(kRevivingFastClip))) {
        pulseSoundFrames_.clear();
        return;
    }
    for (auto &[index, layer] : animator->layers_) {
        Animation *clip = layer.animation.Get();
        const std::string name = clip != nullptr ? clip->GetName() : std::string();
        if (name != kRevivingClip && name != kRevivingFastClip) {
            pulseSoundFrames_.erase(index);
            continue;
        }
        const float u = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 1.0f;
        const auto frame = static_cast<std::int32_t>(static_cast<float>(layer.frameCount) * u);
        // The sound frame counts as reached when it lies among the frames passed since the last fixed update: a
        // slow frame rate steps over it, a fast one stays on it for several updates. A clock that went back
        // (a loop, a restart) passed the rest of the last pass and the start of this one.
        PulseSoundFrame &seen = pulseSoundFrames_[index];
        // A layer that was playing another clip starts at -1, as if nothing had been seen, so
        // switching between the normal and the fast clip is not taken for a clock that went back.
        const std::int32_t previous = seen.clip == name ? seen.frame : -1;
        seen.clip = name;
        seen.frame = frame;
        // Were the sound frame 10, a step from 8 to 12 passes it and one from 12 to 15 does not.
        // Going back from 30 to 11 passes it in the new pass, from 8 to 2 in the rest of the old
        // one, and from 30 to 2 not at all.
        const bool passed = frame >= previous ? previous < kPulseSoundFrame && kPulseSoundFrame <= frame
                                              : previous < kPulseSoundFrame || kPulseSoundFrame <= frame;
        // The cooldown is shared by all layers, so two layers passing the frame together give one
        // sound. A pass during the cooldown is dropped, not delayed, because its frame is already
        // stored as seen.
        if (passed && PulseSoundCooldown <= 0.0f) {
            if (SoundPlayer *sounds = Sounds()) {
                sounds->Play(increasedRate_ ? kFastPulseSound : kPulseSound, true, 1.0f);
            }
            PulseSoundCooldown = kPulseSoundCooldown;
        }
    }
}
