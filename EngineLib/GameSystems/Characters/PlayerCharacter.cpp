#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"

GameObject *PlayerObject = nullptr;
