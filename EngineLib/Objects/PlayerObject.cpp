#include "EngineLib/Objects/PlayerObject.h"

GameObject *PlayerObject = nullptr;

void ResetPlayerObject() {
    PlayerObject = nullptr;
}
