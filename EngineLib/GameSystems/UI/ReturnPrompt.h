#pragma once
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"

// A control prompt shown only for the puppet while it is out (the player is not riding it); the player and the two
// trigger flags play no part.
class ReturnPrompt : public ButtonPrompt {
    PROPERTY_CLASS(ReturnPrompt);
    COMPONENT_TYPE(ReturnPrompt);

public:
    ReturnPrompt() = default;
    ReturnPrompt(const ReturnPrompt &source) = default;

    void OnTrigger(CollisionInfo &info) override;
};
