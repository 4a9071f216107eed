/*
 * Turns the configured revive times and radius into the rates and squared radius used for the
 * puppet's revive, and recognises the pulse objects held in the two pools.
 */
#include "EngineLib/GameSystems/Characters/PlayerRevive.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/GameObject.h"

namespace {

// The revive times taken when the stored ones are not above 0.
constexpr float kDefaultMaxReviveTime = 8.0f;
constexpr float kDefaultMinReviveTime = 3.0f;

} // namespace

void PlayerRevive::DeriveReviveRates(float puppetMaxHp) {
    regenRadiusSq_ = radiusToRegenPuppetHealth_ * radiusToRegenPuppetHealth_;
    const float maxReviveTime = maxTimeToRevivePuppet_ > 0.0f ? maxTimeToRevivePuppet_ : kDefaultMaxReviveTime;
    const float minReviveTime = minTimeToRevivePuppet_ > 0.0f ? minTimeToRevivePuppet_ : kDefaultMinReviveTime;
    if (!(maxTimeToRevivePuppet_ > 0.0f) || !(minTimeToRevivePuppet_ > 0.0f)) {
        Output::Stream() << "WARNING: PlayerCharacter revive times must be above 0, using maxTimeToRevivePuppet_ "
                         << maxReviveTime << " and minTimeToRevivePuppet_ " << minReviveTime << std::endl;
    }
    // With 200 hit points and times of 8 and 3 the rate is 25 per second and the factor about
    // 2.67. The defaults above keep both divisors over 0.
    regenHealthRate_ = puppetMaxHp / maxReviveTime;
    reviveRateFactor_ = maxReviveTime / minReviveTime;
}

bool PlayerRevive::IsPulse(const GameObject *object) {
    for (auto *pool : {&pulseEffects_, &fastPulseEffects_}) {
        for (ObjectRef<GameObject> &reference : *pool) {
            // Without the null test, a null argument would match a reference whose object is gone.
            if (object != nullptr && reference.Get() == object) {
                return true;
            }
        }
    }
    return false;
}
