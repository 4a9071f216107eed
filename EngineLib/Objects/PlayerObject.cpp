/*
 * Holds the shared player object pointer and nulls it at the Scenes reset stage.
 */
#include "EngineLib/Objects/PlayerObject.h"

#include "EngineLib/Core/StateReset.h"

GameObject *PlayerObject = nullptr;

void ResetPlayerObject() {
    PlayerObject = nullptr;
}

const StateReset kPlayerObjectReset(ResetStage::Scenes, "PlayerObject", &ResetPlayerObject);
