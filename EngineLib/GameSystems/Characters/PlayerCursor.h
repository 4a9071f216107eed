#pragma once
#include "EngineLib/Core/Vector2D.h"

#include <cstdint>
#include <utility>

// The player's mouse cursor, a part he owns: the anchor in screen coordinates the cursor is held at during play
// (the client centre offset by the camera's place on the screen), whether the cursor shows and whether the anchor
// has been computed since the window had the focus. The mouse look reads how far the mouse moved off the anchor.
class PlayerCursor {
public:
    std::int32_t cursorAnchorX_ = 0;
    std::int32_t cursorAnchorY_ = 0;
    bool cursorShown_ = true;
    bool cursorCaptured_ = false;

    // Shows the cursor in menus, while paused and on Escape; hides it in play.
    void UpdateCursorVisibility();
    // The cursor held at the anchor and hidden for play. Without the focus the anchor stays where it was (the
    // client area's corner) and is computed once the focus comes.
    void CaptureCursor(const Vector2D &cameraRatio);
    // The mouse movement off the anchor since the last frame, the cursor put back there; the anchor is computed
    // first when it has not been since the focus came.
    std::pair<float, float> TakeMouseMovement(const Vector2D &cameraRatio);
    // The anchor is computed afresh the next time (the scene ends).
    void ReleaseCursor();
    // Hides the system cursor: ShowCursor(false) until its counter is negative.
    static void HideSystemCursor();

private:
    // The anchor at the client centre offset by the camera's place, in client coordinates; captured.
    void ComputeCursorAnchor(const Vector2D &cameraRatio);
    // The anchor turned into screen coordinates, the ones SetCursorPos takes.
    void AnchorToScreen();
};
