/*
 * Keeps the mouse at one point of the window during play and turns its drift from that point into
 * look movement. ComputeCursorAnchor writes the anchor in client coordinates and AnchorToScreen
 * then rewrites the same two fields in screen coordinates, so the order of the two matters.
 * ReleaseCursor only drops the captured flag, which makes the next focused TakeMouseMovement
 * compute the anchor again.
 */
#include "EngineLib/GameSystems/Characters/PlayerCursor.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Objects/SceneManager.h"

void PlayerCursor::UpdateCursorVisibility() {
    const bool show = (Input::InputActive && Input::KeyWentDown(VK_ESCAPE)) || !SceneRunning ||
                      SceneManager::Mode == SceneManager::kModePaused || characters::InMenu();
    if (show) {
        if (EditorMode) {
            // ShowCursor changes a counter by one each call, and the cursor is visible from 0 up,
            // so one call may not be enough.
            while (ShowCursor(TRUE) < 0) {
            }
            cursorShown_ = true;
        }
        CursorVisible = 1;
    } else {
        HideSystemCursor();
        cursorShown_ = false;
        CursorVisible = 0;
    }
}

void PlayerCursor::CaptureCursor(const Vector2D &cameraRatio) {
    if (characters::WindowFocused()) {
        ComputeCursorAnchor(cameraRatio);
    }
    AnchorToScreen();
    SetCursorPos(cursorAnchorX_, cursorAnchorY_);
    HideSystemCursor();
    cursorShown_ = false;
}

std::pair<float, float> PlayerCursor::TakeMouseMovement(const Vector2D &cameraRatio) {
    if (!cursorCaptured_ && characters::WindowFocused()) {
        ComputeCursorAnchor(cameraRatio);
        AnchorToScreen();
    }
    const POINT m = Input::GetMouseScreenPosition();
    SetCursorPos(cursorAnchorX_, cursorAnchorY_);
    // With the anchor at (960, 540) and the mouse at (972, 535) this gives (12, -5).
    return {static_cast<float>(m.x - cursorAnchorX_), static_cast<float>(m.y - cursorAnchorY_)};
}

void PlayerCursor::ReleaseCursor() {
    cursorCaptured_ = false;
}

void PlayerCursor::HideSystemCursor() {
    while (ShowCursor(FALSE) >= 0) {
    }
}

void PlayerCursor::ComputeCursorAnchor(const Vector2D &cameraRatio) {
    RECT client{};
    GetClientRect(Window::Handle, &client);
    // A client rectangle starts at 0, so right is its width.
    cursorAnchorX_ = client.right / 2 + static_cast<std::int32_t>(ScreenSize.x * cameraRatio.x);
    GetClientRect(Window::Handle, &client);
    cursorAnchorY_ = client.bottom / 2 + static_cast<std::int32_t>(ScreenSize.y * cameraRatio.y);
    cursorCaptured_ = true;
}

void PlayerCursor::AnchorToScreen() {
    POINT anchor{cursorAnchorX_, cursorAnchorY_};
    ClientToScreen(Window::Handle, &anchor);
    cursorAnchorX_ = anchor.x;
    cursorAnchorY_ = anchor.y;
}
