#pragma once

// The player character comes with the player subsystem; until then only its object pointer exists.
#include "EngineLib/Objects/PlayerObject.h"
