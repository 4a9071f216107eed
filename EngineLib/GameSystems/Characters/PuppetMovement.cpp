/*
 * Gathers the pad's or the keys' movement into moveInput_ for a later step to use.
 */
#include "EngineLib/GameSystems/Characters/PuppetMovement.h"

#include "EngineLib/Core/Input.h"

// Flags are only raised here, never lowered, so a press stays until moveInput_ is reset. The jump
// is read with or without a pad.
void PuppetMovement::ReadMoveInput() {
    if (Input::GamepadConnected) {
        moveInput_.stick = Input::CurrentPad.leftStick;
    } else {
        if (Input::GetAction(UP, InputState::HELD)) {
            moveInput_.up = true;
        } else if (Input::GetAction(DOWN, InputState::HELD)) {
            moveInput_.down = true;
        }
        if (Input::GetAction(LEFT, InputState::HELD)) {
            moveInput_.left = true;
        } else if (Input::GetAction(RIGHT, InputState::HELD)) {
            moveInput_.right = true;
        }
    }
    if (Input::GetAction(JUMP, InputState::PRESSED)) {
        moveInput_.jump = true;
    }
}
