// The heavy enemy's presentation: the animation-state switch and its flinch guard, the body's colour fade, the
// strings, the footsteps, the particles and the loop sounds.
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"

#include <cstddef>

namespace {

// How a state's clip starts: played, or cross-faded over the seconds given.
constexpr float kPlay = 0.0f;
// Seconds of blending for the clips that cross-fade.
constexpr float kCrossFade = 0.25f;
// Indexed by animation state like HeavyEnemyClip::kByState, so both tables must keep the same
// order and length. Entry 9, the flinch, blends in over 0.25 s, while entry 6, the slam, starts at
// once.
constexpr float kStateFades[11] = {kPlay, kPlay, kCrossFade, kCrossFade, kCrossFade, kPlay,
                                   kPlay, kPlay, kPlay,      kCrossFade, kCrossFade};

} // namespace

bool HeavyEnemy::FlinchInProgress() {
    // The flinch is over once its clip has reached its end on the base layer (or left it).
    Animator *animator = AnimatorOf();
    // Without an animator or a base layer the flinch counts as over, so SetState cannot be held in
    // it for ever.
    if (animator == nullptr) {
        return false;
    }
    auto found = animator->layers_.find(Animator::kBaseLayer);
    if (found == animator->layers_.end()) {
        return false;
    }
    AnimatorLayer &layer = found->second;
    Animation *clip = layer.animation.Get();
    return clip != nullptr && clip->GetName() == HeavyEnemyClip::kFlinch && layer.time < layer.duration;
}

// Requests a state. A refused request is dropped, not queued, so the caller has to ask again.
// Death is final here: Reset leaves it by writing kAnimNone to animState first.
void HeavyEnemy::SetState(int state) {
    if (state == animState || animState == kAnimDeath) {
        return;
    }
    // Death is the one state that may cut a running flinch short.
    if (animState == kAnimFlinch && state != kAnimDeath && FlinchInProgress()) {
        return;
    }
    StartStateClip(state);
}

// Starts the clip without SetState's guards. Die, Flinch and UpdatePhases call it directly and
// make their own checks.
void HeavyEnemy::StartStateClip(int state) {
    // Keeps the index inside both 11-entry tables: -1 or 11 gives a null clip and a fade of 0.
    const bool listed = state >= 0 && state < static_cast<int>(HeavyEnemyClip::kByState.size());
    // A clip the animator does not list starts nothing; the state is still taken.
    enemies::StartStateClip(AnimatorOf(), listed ? HeavyEnemyClip::kByState[static_cast<std::size_t>(state)] : nullptr,
                            listed ? kStateFades[state] : 0.0f, state == kAnimIdle || state == kAnimWalk);
    animState = state;
}

void HeavyEnemy::UpdateColourFade() {
    enemies::StepColourFade(meshRenderer.Get(), colourFadeTarget, colourFadeDuration, colourFadeTimer);
}

// Only records the fade; UpdateColourFade carries it out. The timer starts at the full duration,
// so a new call replaces a fade still under way, as when Die darkens a body that is still glowing
// up.
void HeavyEnemy::FadeBodyTo(const Color &target, float seconds) {
    colourFadeTarget = target;
    colourFadeDuration = seconds;
    colourFadeTimer = seconds;
}

void HeavyEnemy::UpdateStrings() {
    enemies::UpdateStringsOf(*this);
}

void HeavyEnemy::StraightenStrings() {
    enemies::StraightenStringsOf(*this);
}

// The last frame and the last sound picked are members, because both must carry over from one call
// to the next.
void HeavyEnemy::UpdateFootsteps() {
    if (enemies::FootstepDue(AnimatorOf(), HeavyEnemyClip::kWalk, footstepFrames_, lastFootstepFrame)) {
        enemies::PlayPickedSound(soundPlayer.Get(), kFirstFootstepSound, numFootstepSounds_, lastFootstepIndex);
    }
}

void HeavyEnemy::SpawnHitParticle(ObjectRef<Prefab> &prefab, const Vector3D &position, const Vector3D &rotation) {
    Prefab *source = prefab.Get();
    Scene *scene = SceneManager::CurrentScene;
    // Checked before Instantiate, so no particle is made without a scene to hold it.
    if (source == nullptr || scene == nullptr) {
        return;
    }
    GameObject *particle = source->Instantiate(0);
    if (particle == nullptr) {
        return;
    }
    particle->transform_.SetPosition(position);
    particle->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
    particle->SetName(kHeavyEnemyParticleName);
    // The particle hangs from the scene's root and not from the enemy, so it does not follow the
    // enemy after the hit.
    scene->root_->transform_.AddChild(&particle->transform_);
    // The broadcasts come last, so the particle's components find it placed, named and in the tree
    // when they set themselves up.
    particle->BroadcastOnInstantiate();
    particle->BroadcastOnInit();
}

Vector3D HeavyEnemy::PlaceOf(ObjectRef<Transform> &place) {
    // A missing place falls back on the enemy's own position.
    if (Transform *transform = place.Get()) {
        return transform->GetPosition();
    }
    GameObject *owner = owner_.Get();
    // Without an owner either, the result is a default Vector3D.
    return owner != nullptr ? owner->transform_.GetPosition() : Vector3D();
}

void HeavyEnemy::PlaySound(unsigned index) {
    // An index past the player's list plays nothing.
    if (SoundPlayer *sounds = soundPlayer.Get()) {
        sounds->Play(index, true, 1.0f);
    }
}

// Turns a position counted from the end of the sound list into an index: with 12 sounds, fromEnd 1
// gives 11 and 2 gives 10. Callers pass at least 1, as 0 would give an index past the list.
bool HeavyEnemy::LoopIndex(unsigned fromEnd, SoundPlayer *&sounds, unsigned &index) {
    sounds = soundPlayer.Get();
    // A list shorter than fromEnd is turned away here, because the unsigned subtraction below
    // would wrap round to a huge index.
    if (sounds == nullptr || sounds->sounds.size() < fromEnd) {
        return false;
    }
    index = static_cast<unsigned>(sounds->sounds.size() - fromEnd);
    return true;
}

void HeavyEnemy::PlayLoop(unsigned fromEnd) {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopIndex(fromEnd, sounds, index)) {
        return;
    }
    sounds->Play(index, true, 1.0f);
    // Registered under the same player and index that StopLoop later removes.
    UIManager::AddPausedSound(sounds, static_cast<int>(index));
}

// Undoes PlayLoop and needs the same fromEnd. It may be called when the loop is not playing:
// UpdatePhases does so on each call while the death clip runs.
void HeavyEnemy::StopLoop(unsigned fromEnd) {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopIndex(fromEnd, sounds, index)) {
        return;
    }
    characters::StopSoundChannel(sounds, index);
    UIManager::RemovePausedSound(sounds, static_cast<int>(index));
}

// Covers the awake loop only; the wind-up loop has its own position from the end and is stopped
// separately.
void HeavyEnemy::StopLoopSound() {
    StopLoop(kAwakeLoopFromEnd);
}
