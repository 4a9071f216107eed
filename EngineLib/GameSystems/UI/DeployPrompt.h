#pragma once
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"

// A control prompt shown only for the puppet while the player rides it; the player and the two trigger flags play no
// part.
class DeployPrompt : public ButtonPrompt {
    PROPERTY_CLASS(DeployPrompt);
    COMPONENT_TYPE(DeployPrompt);

public:
    DeployPrompt() = default;
    DeployPrompt(const DeployPrompt &source) = default;

    void OnTrigger(CollisionInfo &info) override;
};
