#pragma once
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/UI/ScreenOverlayEffect.h"

// The low-health warning: pulses while the player's hit points are at or below hpThreshold_.
class LowHpPlayerScreenEffect : public ScreenOverlayEffect<PlayerCharacter> {
    PROPERTY_CLASS(LowHpPlayerScreenEffect);
    COMPONENT_TYPE(LowHpPlayerScreenEffect);

public:
    float hpThreshold_ = 20.0f;

    LowHpPlayerScreenEffect() = default;
    LowHpPlayerScreenEffect(const LowHpPlayerScreenEffect &source) = default;

protected:
    const char *WatchedObjectName() const override;
    bool Pulsing(const PlayerCharacter &player) const override;
};
