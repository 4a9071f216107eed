#pragma once
#include "EngineLib/Objects/Component.h"

// The player's cinematics on the scene object "PlayerCinematics". Only its one setting is here: how far the puppet
// is sent out from the player when the main menu sets the pair up. The cinematics themselves (locking the player
// and the puppet, warping the puppet away) are not built, and no file can add it yet: the component registry lists
// it as not built.
class PlayerCinematics : public Component {
    PROPERTY_CLASS(PlayerCinematics);
    COMPONENT_TYPE(PlayerCinematics);

public:
    float puppetDistFromPlayer_ = 0.0f;

    PlayerCinematics() = default;
    PlayerCinematics(const PlayerCinematics &source) = default;
};
