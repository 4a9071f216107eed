/*
 * Fits the screen overlay template to PlayerPuppet by overriding the watched name and the pulse
 * condition; it adds no fields, so its settings live in the base.
 */
#pragma once
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/ScreenOverlayEffect.h"

// The dead-puppet warning: pulses while the puppet is dead.
class DeadPuppetScreenEffect : public ScreenOverlayEffect<PlayerPuppet> {
    PROPERTY_CLASS(DeadPuppetScreenEffect);
    COMPONENT_TYPE(DeadPuppetScreenEffect);

public:
    DeadPuppetScreenEffect() = default;
    DeadPuppetScreenEffect(const DeadPuppetScreenEffect &source) = default;

protected:
    const char *WatchedObjectName() const override;
    bool Pulsing(const PlayerPuppet &puppet) const override;
};
