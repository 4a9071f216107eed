/*
 * Starts the player's string state, with zero segments raised to one, and flags the forward pull.
 */
#include "EngineLib/GameSystems/Characters/PlayerTether.h"

void PlayerTether::PrepareStrings() {
    stringClampTimer_ = 0.0f;
    if (minStringSegments_ == 0) {
        minStringSegments_ = 1;
    }
}

void PlayerTether::StartPullForward() {
    pullingForward_ = true;
}
