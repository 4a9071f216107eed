#include "EngineLib/GameSystems/UI/CursorController.h"

void CursorController::UpdateActive() {}
