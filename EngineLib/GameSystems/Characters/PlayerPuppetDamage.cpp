// The puppet hurt, going down, warping away, revived and reset; its scene's end.
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

using namespace puppet_support;

// Takes the puppet from being hurt to going down and back to life. TakeDamage lowers currHp_ and
// at zero runs GoDown, then sets isDead_, which halts the puppet's fixed step until a return
// clears it. ReviveExplosion and ReturnToDefenceIdle both restore through RestoreLivingState, but
// the revive holds justRevived_ until its clip ends and the fixed step then calls WarpAway, while
// the reset calls MountPlayer at once. WarpAway merely starts a warp: calledBack_ hands the rest
// to UpdateWarpBack.
constexpr unsigned kDeathSound = 9;
constexpr unsigned kHurtSound = 6;
constexpr unsigned kResetSound = 10;
constexpr unsigned kReviveSound = 16;
constexpr unsigned kCallbackSound = 17; // the player's
constexpr float kLift = 0.01f;          // a revived or reset puppet stands this far above the given point

} // namespace

bool PlayerPuppet::Jump() {
    return GameCharacter::Jump();
}

void PlayerPuppet::SetGodMode(bool on) {
    godMode_ = on;
}

// Asks for a reset of a living puppet, which ReturnToDefenceIdle would otherwise turn away. A dead
// one passes that check through isDead_, so its request is stored as false.
void PlayerPuppet::RequestRespawn() {
    respawnRequested_ = !isDead_;
}

void PlayerPuppet::Regenerate(float amount) {
    currHp_ += amount;
}

// The inner min stops a negative amount from healing, the outer max stops at zero: from 30,
// draining 50 gives 0 and draining -5 leaves 30. Reaching zero here does not run GoDown;
// TakeDamage does that.
void PlayerPuppet::Drain(float amount) {
    currHp_ = std::max(0.0f, std::min(currHp_, currHp_ - amount));
}

void PlayerPuppet::ApplyHealthColour() {
    // Without a maximum there is no share of it: the colour of no health rather than a colour of NaNs.
    const Color colour = GlowColour(currHp_, maxHp_);
    if (PointLight *light = light_.Get()) {
        light->color = colour;
    }
    if (VulkanRenderer *renderer = animatorRenderer_.Get()) {
        // The alpha carries the low-health blink.
        renderer->colorEmissive = Color(colour.r, colour.g, colour.b, renderer->colorEmissive.a);
    }
}

// Prefers the sprite the progress bar itself names; without a bar, or when it has none, the sprite
// is looked up on the object of barSprite_. The result may be null, so callers check it.
SpriteRenderer *PlayerPuppet::BarSprite() {
    if (auto *bar = dynamic_cast<ProgressBarController *>(progressBar_.Get())) {
        if (SpriteRenderer *sprite = bar->Bar()) {
            return sprite;
        }
    }
    Transform *barTransform = barSprite_.Get();
    GameObject *barObject = barTransform != nullptr ? barTransform->GetGameObject() : nullptr;
    return barObject != nullptr ? barObject->GetComponent<SpriteRenderer>() : nullptr;
}

void PlayerPuppet::TakeDamage(float amount, GameObject *source) {
    PlayerCharacter *character = playerCharacter_.Get();
    // justRevived_ shields the puppet from the start of a revive until the fixed step finds the
    // revive clip over.
    if (isDead_ || (character != nullptr && character->currHp_ <= 0.0f) || justRevived_ || godMode_) {
        return;
    }
    // Bullets pass through a dashing puppet.
    if (isDashing_ && source != nullptr && source->GetComponent<Bullet>() != nullptr) {
        return;
    }
    GameObject *owner = owner_.Get();
    const std::string name = owner != nullptr ? owner->GetName() : std::string();
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, name, " took ", amount, " damage");
    currHp_ -= amount;
    SoundPlayer *sounds = soundPlayer_.Get();
    if (sounds != nullptr) {
        sounds->Play(kHurtSound, true, 1.0f);
    }
    ApplyHealthColour();

    const Vector3D position = owner != nullptr ? owner->transform_.GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
    // A hit of zero or less shows no effect, though it still sounds and can flinch. An amount
    // equal to the threshold counts as light: with a threshold of 20, a hit of 20 is light and 21
    // heavy.
    if (amount > 0.0f) {
        const std::string &effect =
            amount > lightDamageThreshold_ ? heavyDamagedParticleEffectName_ : lightDamagedParticleEffectName_;
        characters::Spawn(effect, position + Vector3D(0.0f, damagedParticleEffectYOffset_, 0.0f));
    }

    Animator *animator = AnimatorOf(animator_);
    if (currHp_ > 0.0f) {
        const bool attacking =
            std::any_of(std::begin(hitboxActive_), std::end(hitboxActive_), [](bool a) { return a; });
        // The flinch restarts the base layer and would cut off what plays there, so an attack, a
        // warp, a pull or a charged send-out is left to run.
        if (!attacking && !IsWarpingOrPulling() && !sendOutCharged_ && animator != nullptr) {
            animator->Restart(isDeployed_ ? PuppetClip::kFlinchOffense : PuppetClip::kFlinchDefense,
                              Animator::kBaseLayer);
        }
        return;
    }

    GoDown();
    isDead_ = true;
    if (character != nullptr) {
        character->OnPuppetDeath();
    }
    DebugLog::Log(name);
    if (sounds != nullptr) {
        sounds->Play(kDeathSound, true, 1.0f);
    }
    BGMController::SetTrack(MUSIC_PUPPET_DOWN);
}

// Ends the pull, the charge, the dash and the hitboxes and drops calledBack_, so the fixed step
// does not go on with a warp. Setting isDead_ is left to TakeDamage.
void PlayerPuppet::GoDown() {
    GameObject *owner = owner_.Get();
    Animator *animator = AnimatorOf(animator_);
    // Down. The death effect rides with the puppet.
    if (owner != nullptr) {
        if (GameObject *effect = characters::NewInstance(deathPSPrefabName_)) {
            owner->transform_.AddChild(&effect->transform_);
            effect->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
        }
    }
    currHp_ = 0.0f;
    StartDeathSlowMotion();
    if (animator != nullptr) {
        animator->Restart(PuppetClip::kDeath, Animator::kBaseLayer);
    }
    GameObject *playerObject = player_.Get();
    if (playerObject != nullptr) {
        Transform *seat = playerObject->transform_.GetParent();
        if (seat != nullptr && seat->GetName() == PuppetChild::kSeatBone) {
            playerObject->transform_.DetachFromParent();
        }
    }
    // Half the maximum reach, but no less than the regeneration minimum: a maximum of 10 and a
    // minimum of 3 give 5, a maximum of 4 gives 3. A deployed puppet keeps its tether and is
    // merely raised to the minimum.
    if (!isDeployed_) {
        tetherLength_ = std::max(maxDistFromPlayer_ * 0.5f, minTetherDistDuringRegen_);
    }
    tetherLength_ = std::max(tetherLength_, minTetherDistDuringRegen_);
    if (pullingPlayer_) {
        // The pull ends where the player is: he falls and walks, with no mount.
        if (playerObject != nullptr) {
            if (RigidBody *playerBody = playerObject->GetComponent<RigidBody>()) {
                playerBody->Brake(Vector3D(kLargest, 0.0f, kLargest));
            }
        }
        RestorePulledPlayer();
        if (Animator *playerAnimator = playerAnimator_.Get()) {
            playerAnimator->Restart(PlayerClip::kIdle, Animator::kBaseLayer);
        }
    }
    if (auto *bar = dynamic_cast<ProgressBarController *>(progressBar_.Get())) {
        bar->value_ = 0.0f;
        if (SpriteRenderer *sprite = BarSprite()) {
            sprite->cutoffX = 1.0f - bar->value_;
        }
    }
    attackHoldTimer_ = 0.0f;
    sendOutCharged_ = false;
    EndDash();
    calledBack_ = false;
    for (unsigned i = 0; i < static_cast<unsigned>(kAttackCount); ++i) {
        DisableHitbox(i);
    }
    // Without a pivot in the scene the camera simply stays as it is.
    if (auto *pivot = dynamic_cast<CameraPivot *>(cameraPivot_.Get())) {
        pivot->RotateBack();
        pivot->heightOffset_ = 0.0f;
    }
    if (RigidBody *body = Body()) {
        // Stops sideways motion and any rise but keeps a fall: a vertical speed of 3 becomes 0,
        // while -4 stays -4.
        const Vector3D v = body->vel_;
        body->SetVelocity(Vector3D(0.0f, std::min(v.y, 0.0f), 0.0f));
    }
}

// Starts the call back. The state changes in this call, but the move waits: UpdateWarpBack places
// the puppet once the warp-away clip has ended. With resetTether the tether drops to 0 at once;
// otherwise UpdateWarpBack does that on arrival.
void PlayerPuppet::WarpAway(bool resetTether) {
    if (Animator *animator = AnimatorOf(animator_)) {
        animator->Restart(PuppetClip::kWarpAway, Animator::kBaseLayer);
    }
    if (Animator *playerAnimator = playerAnimator_.Get()) {
        playerAnimator->StopAll();
        playerAnimator->Restart(PlayerClip::kCallbackPuppet, Animator::kBaseLayer);
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->StartCallingBack();
        if (SoundPlayer *playerSounds = character->soundPlayer_.Get()) {
            playerSounds->Play(kCallbackSound, true, 1.0f);
        }
    }
    calledBack_ = true;
    if (resetTether) {
        tetherLength_ = 0.0f;
    }
    // A dash in flight ends here too: the warp, not the dash, moves the puppet from now on.
    isDashing_ = false;
    for (ObjectRef<ParticleSystem> &reference : chargingEffects_) {
        if (ParticleSystem *system = reference.Get()) {
            system->Stop();
        }
    }
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    owner->SetTag("Puppet");
    // Must come before the loop below, which switches off the hitboxes this asks about; after it
    // the cancel effect would not appear.
    if (AnyHitboxActive()) {
        characters::Spawn(cancelAttackEffectPrefabName_, owner->transform_.GetPosition());
    }
    for (unsigned i = 0; i < static_cast<unsigned>(kAttackCount); ++i) {
        DisableHitbox(i);
    }
}

// Shared by both returns; owner must not be null. Position, music and justRevived_ are left to the
// callers.
void PlayerPuppet::RestoreLivingState(GameObject *owner) {
    owner->SetActive(true, true);
    currHp_ = maxHp_;
    sendOutCharged_ = false;
    EndDash();
    pullingPlayer_ = false;
    attackHeld_ = false;
    calledBack_ = false;
    isDead_ = false;
    for (unsigned i = 0; i < static_cast<unsigned>(kAttackCount); ++i) {
        DisableHitbox(i);
    }
    ApplyHealthColour();
    owner->SetTag("Puppet");
}

// Does nothing unless the puppet is down and the player alive. The body is not enabled here: the
// fixed step does that, and turns its gravity on, when the revive clip is over.
void PlayerPuppet::ReviveExplosion(Vector3D position) {
    PlayerCharacter *character = playerCharacter_.Get();
    if (!isDead_ || character == nullptr || character->currHp_ <= 0.0f) {
        return;
    }
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    // Set before the puppet is made live again, so that hits are refused from the first moment.
    justRevived_ = true;
    RestoreLivingState(owner);
    owner->transform_.SetPosition(position + Vector3D(0.0f, kLift, 0.0f));
    DismountPlayer();
    // Back to the music that played before the puppet went down.
    if (BGMController::PreviousTrack != MUSIC_NONE) {
        BGMController::SetTrack(BGMController::PreviousTrack);
    }
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Revive Explosion");
    const Vector3D at = owner->transform_.GetPosition();
    characters::Spawn(reviveExplosionPrefabName_, at);
    ArmReviveExplosion(at);
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(kReviveSound, true, 1.0f);
    }
    if (Animator *animator = AnimatorOf(animator_)) {
        animator->Restart(PuppetClip::kReviveExplosion, Animator::kBaseLayer);
    }
    if (auto *flash = dynamic_cast<ScreenFlashEffect *>(screenFlash_.Get())) {
        flash->SetColourIndex(3);
    }
}

void PlayerPuppet::ReturnToDefenceIdle(Vector3D position) {
    if (!isDead_ && !respawnRequested_) {
        return;
    }
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    justRevived_ = false;
    // isDead_ has to be read before RestoreLivingState clears it. A living puppet that respawns
    // has not switched to the puppet-down track, so its music is left alone.
    if (isDead_ && BGMController::PreviousTrack != MUSIC_NONE) {
        BGMController::SetTrack(BGMController::PreviousTrack);
    }
    respawnRequested_ = false;
    RestoreLivingState(owner);
    if (RigidBody *body = Body()) {
        // The reset plays no revive clip, so the body is enabled at once instead of waiting for
        // the fixed step.
        body->isEnabled = true;
        body->SetGravity(true);
        body->maxXZ_speed = undeployedSpeed_;
    }
    owner->transform_.SetPosition(position + Vector3D(0.0f, kLift, 0.0f));
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(kResetSound, true, 1.0f);
    }
    MountPlayer(false);
    if (Animator *animator = AnimatorOf(animator_)) {
        animator->Restart(PuppetClip::kIdleDefense, Animator::kBaseLayer);
    }
}

// Empties the hit lists and effect references gathered during the scene, and takes the moving
// sound out of the UI's paused sounds while its player can still be reached.
void PlayerPuppet::OnUnload() {
    attackHitList_.clear();
    // Undoes any slow motion still running, such as the one GoDown starts, so that it does not
    // carry on after the scene.
    TimeScale = 1.0f;
    ForgetHandTrails();
    dashHitUids_.clear();
    callbackHitList_.clear();
    pullPlayerHitList_.clear();
    reviveHitList_.clear();
    recoveryParticles_.clear();
    chargingEffects_.clear();
    comboGaugeEffects_.clear();
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        UIManager::RemovePausedSound(sounds, static_cast<int>(kMovingSound));
    }
}
