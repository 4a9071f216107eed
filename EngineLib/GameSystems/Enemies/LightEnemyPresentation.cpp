// The light enemy's presentation: the animation-state switch, the body's colour fade, the strings, the footstep
// and spin sounds and the loop sound.
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// How a state's clip starts: played, or cross-faded over the seconds given.
constexpr float kPlay = 0.0f;
// Indexed by animation state in the same order as LightEnemyClip::kByState, so both tables must
// change together. Entry 2 is idle with 0.2 seconds, entry 3 walk with 0.25, entries 11 and 12
// flinch and death with 0.2.
constexpr float kStateFades[13] = {kPlay, kPlay, 0.2f,  0.25f, kPlay, kPlay, kPlay,
                                   kPlay, kPlay, kPlay, kPlay, 0.2f,  0.2f};

} // namespace

float LightEnemyCharacter::FrameStep() {
    return enemies::FrameStep();
}

// Asking for the current state does nothing, so callers may repeat a request without restarting
// the clip. Death is final here: only code that writes animState directly, as Reset does, lets
// another state in.
void LightEnemyCharacter::SetState(int state) {
    if (state == animState || animState == kAnimDeath) {
        return;
    }
    // A state outside the table passes on a null clip and no fade instead of reading past either
    // array.
    const bool listed = state >= 0 && state < static_cast<int>(LightEnemyClip::kByState.size());
    // A clip the animator does not list starts nothing; the state is still taken.
    enemies::StartStateClip(AnimatorOf(), listed ? LightEnemyClip::kByState[static_cast<std::size_t>(state)] : nullptr,
                            listed ? kStateFades[state] : 0.0f, state == kAnimIdle || state == kAnimWalk);
    animState = state;
}

void LightEnemyCharacter::UpdateColourFade() {
    enemies::StepColourFade(meshRenderer.Get(), colourFadeTarget, colourFadeDuration, colourFadeTimer);
}

void LightEnemyCharacter::UpdateStrings() {
    enemies::UpdateStringsOf(*this);
}

void LightEnemyCharacter::StraightenStrings() {
    enemies::StraightenStringsOf(*this);
}

void LightEnemyCharacter::UpdateFootsteps() {
    if (enemies::FootstepDue(AnimatorOf(), LightEnemyClip::kWalk, footstepFrames_, lastFootstepFrame)) {
        PlayPickedSound(kFirstFootstepSound, numFootstepSounds_, lastFootstepIndex);
    }
}

void LightEnemyCharacter::PlaySpinSound() {
    // Spin sounds lie directly after the footsteps in the sound list. With 4 footsteps they start
    // at kFirstFootstepSound + 4, so a changed footstep count moves them. Each group remembers its
    // own last pick.
    PlayPickedSound(kFirstFootstepSound + numFootstepSounds_, numSpinSounds_, lastSpinSoundIndex);
}

void LightEnemyCharacter::PlayPickedSound(unsigned first, std::uint32_t count, std::uint32_t &last) {
    enemies::PlayPickedSound(soundPlayer.Get(), first, count, last);
}

bool LightEnemyCharacter::LoopSoundIndex(SoundPlayer *&sounds, unsigned &index) {
    sounds = soundPlayer.Get();
    // The empty list must be ruled out first, because size() - 1 would wrap round to a huge index.
    if (sounds == nullptr || sounds->sounds.empty()) {
        return false;
    }
    // The loop sound is the last in the list: of 6 sounds it is index 5. The index is worked out
    // anew on each call, so the list must keep its length between starting and stopping the loop.
    index = static_cast<unsigned>(sounds->sounds.size() - 1);
    return true;
}

void LightEnemyCharacter::PlayLoopSound() {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopSoundIndex(sounds, index)) {
        return;
    }
    sounds->Play(index, true, 1.0f);
    // The entry made here is taken out again by StopLoopSound with the same player and index, so
    // the two belong together.
    UIManager::AddPausedSound(sounds, static_cast<int>(index));
}

void LightEnemyCharacter::StopLoopSound() {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopSoundIndex(sounds, index)) {
        return;
    }
    characters::StopSoundChannel(sounds, index);
    UIManager::RemovePausedSound(sounds, static_cast<int>(index));
}
