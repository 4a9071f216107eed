#include "EngineLib/GameSystems/Camera/LevelTransition.h"

void LevelTransition::OnFixedUpdate() {}
