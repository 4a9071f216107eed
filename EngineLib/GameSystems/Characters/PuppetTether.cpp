/*
 * Keeps the reel-in flag and the regeneration distance's default.
 */
#include "EngineLib/GameSystems/Characters/PuppetTether.h"

void PuppetTether::ReelIn(bool held) {
    isPullingBack_ = held;
}

void PuppetTether::DefaultRegenTether() {
    // Zero means unset, so minDistFromPlayer_ must already be loaded.
    if (minTetherDistDuringRegen_ == 0.0f) {
        minTetherDistDuringRegen_ = minDistFromPlayer_;
    }
}
