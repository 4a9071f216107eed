#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"

// clang-format off
PROPERTY_TABLE(PlayerCinematics,
    PROPERTY_BASE(Component),
    PROPERTY(puppetDistFromPlayer_).Text("Distance to send puppet out"));
// clang-format on
