/*
 * Compares the gauge as a fraction: 50 meets a requirement of 0.5.
 */
#include "EngineLib/GameSystems/Characters/PuppetPull.h"

bool PuppetPull::PullExplosionReady(float comboGauge) const {
    return comboGauge / 100.0f >= pullPlayerExplosionRequiredGauge_;
}
