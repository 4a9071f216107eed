#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"

// The revive of the puppet is not built yet; the puppet's death already calls this.
void PlayerCharacter::OnPuppetDeath() {}
