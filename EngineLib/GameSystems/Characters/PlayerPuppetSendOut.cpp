#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

void PlayerPuppet::ChargeSendOut() {}

void PlayerPuppet::ReleaseSendOut() {}

void PlayerPuppet::FireCallbackExplosion() {}

void PlayerPuppet::StartPullPlayer() {}

void PlayerPuppet::UpdatePulledPlayer() {}

void PlayerPuppet::ReelInDeadPuppet() {}
