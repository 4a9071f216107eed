#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/Misc/CallTrace.h"

void CursorController::UpdateActive() {
    CallTrace::Note("CursorController::UpdateActive");
}
