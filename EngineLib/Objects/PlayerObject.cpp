#include "EngineLib/Objects/PlayerObject.h"

GameObject *PlayerObject = nullptr;
