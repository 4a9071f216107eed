#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/Core/CallTrace.h"

void CursorController::UpdateActive() {
    CallTrace::Note("CursorController::UpdateActive");
}
