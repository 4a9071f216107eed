/*
 * Plays an attack's swipe at once and adds a grunt when its chance is no less than a fresh draw.
 */
#include "EngineLib/GameSystems/Characters/PlayerAttacks.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "Platform/Random.h"

namespace {

// One draw of the game's random numbers, in [0, 1].
float Draw() {
    return static_cast<float>(platform::rand()) / 32767.0f;
}

} // namespace

void PlayerAttacks::PlayLightAttackSounds(SoundPlayer *sounds, bool grunt) const {
    if (sounds == nullptr) {
        return;
    }
    sounds->Play(7, false, 1.0f);
    // grunt is tested first, so a call that asks for none draws no random number.
    if (grunt && lightAttackGruntChance_ >= Draw()) {
        sounds->Play(6, false, 1.0f);
    }
}

void PlayerAttacks::PlayDashAttackSounds(SoundPlayer *sounds) const {
    if (sounds == nullptr) {
        return;
    }
    sounds->Play(15, false, 1.0f);
    if (dashAttackGruntChance_ >= Draw()) {
        sounds->Play(14, false, 1.0f);
    }
}
