// Keyboard polling, the mouse position and mouse rays.
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Window.h"
#include "tests/Core/InputTestSupport.h"
#include <cmath>

namespace {

namespace hl = platform::headless;

using InputKeyboard = InputFixture;

TEST_F(InputKeyboard, AKeyHeldOverManyPassesIsPressedOnceThenHeldThenReleasedOnce) {
    const int keys[] = {'A', VK_SPACE, VK_CONTROL, VK_F7, VK_F12, VK_UP, VK_LBUTTON, VK_RBUTTON};
    for (int vk : keys) {
        SCOPED_TRACE(vk);
        Poll();
        hl::PressKey(vk);
        std::vector<int> phases;
        for (int pass = 0; pass < 4; ++pass) {
            Poll();
            phases.push_back(Phase(vk));
        }
        hl::ReleaseKey(vk);
        Poll();
        phases.push_back(Phase(vk));
        Poll();
        phases.push_back(Phase(vk));
        EXPECT_EQ(phases, (std::vector<int>{0, 1, 1, 1, 2, 3}));
        EXPECT_EQ(Input::IsKeyHeld(vk), 0);
    }
}

TEST_F(InputKeyboard, IsKeyHeldNeedsBothPassesAndTheFocus) {
    hl::PressKey('W');
    Poll();
    Poll();
    EXPECT_EQ(Input::IsKeyHeld('W'), 1);
    EXPECT_EQ(Input::IsKeyHeld('S'), 0);
    Input::InputActive = 0;
    EXPECT_EQ(Input::IsKeyHeld('W'), 0);
}

TEST_F(InputKeyboard, AfterTheFocusComesBackAKeyReleasedMeanwhileReadsReleased) {
    hl::PressKey('D');
    Poll();
    Poll();
    ASSERT_EQ(Phase('D'), 1);
    // No polls while the window is in the background; the key comes up there.
    hl::SetFocus(nullptr);
    hl::ReleaseKey('D');
    Poll(); // the first pass with the focus back
    EXPECT_EQ(Phase('D'), 2);
}

TEST_F(InputKeyboard, ClearKeyStatesMakesEveryKeyUpUntilTheNextPoll) {
    hl::PressKey('E');
    Poll();
    Poll();
    Input::ClearKeyStates();
    EXPECT_EQ(Phase('E'), 3);
    EXPECT_EQ(Input::BufferToggle, 0);
    Poll();
    EXPECT_EQ(Phase('E'), 0); // seen going down again against the cleared buffer
}

TEST_F(InputKeyboard, AFailedPollLogsTheErrorAndComparesAgainstTheStateOfTwoPassesAgo) {
    hl::PressKey('Q');
    Poll(); // Q pressed
    hl::FailKeyboardState(1400);
    Poll(); // fills nothing: the buffer still holds the state from before Q
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_ERROR].back(),
              "[SYSTEM_ERROR] Input: GetKeyboardState failed with error 1400");
    EXPECT_EQ(Phase('Q'), 2);
    hl::FailKeyboardState(0);
}

TEST_F(InputKeyboard, StartUpWithoutAKeyboardLeavesThePointersUnset) {
    Input::FreeKeyStates();
    hl::FailKeyboardState(5);
    Input::InitKeyStates();
    EXPECT_EQ(Input::CurrentKeyState, nullptr);
    EXPECT_EQ(Input::PreviousKeyState, nullptr);
    EXPECT_EQ(Input::IsKeyHeld('A'), 0);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::PRESSED), 0);
    Input::PollKeyboard(); // polls without buffers do nothing
    hl::FailKeyboardState(0);
}

class InputMouse : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 0);
        ASSERT_NE(Window::Token, nullptr);
        // A smaller window away from the screen's corner, so client and screen coordinates differ.
        SetWindowPos(Window::Handle, nullptr, 200, 100, 800, 600, SWP_NOZORDER);
    }
};

TEST_F(InputMouse, PositionIsInClientCoordinatesAndMapsBackToTheScreen) {
    hl::MoveMouse(15, 25);
    Input::PollMouse();
    EXPECT_EQ(Input::MousePosition.x, 15);
    EXPECT_EQ(Input::MousePosition.y, 25);
    POINT screen = Input::GetMouseScreenPosition();
    EXPECT_EQ(screen.x, 215);
    EXPECT_EQ(screen.y, 125);
    Input::InputActive = 0;
    screen = Input::GetMouseScreenPosition();
    EXPECT_EQ(screen.x, 15); // without the focus: the stored position as it is
}

Input::CameraView LookingDownMinusZ() {
    Input::CameraView camera;
    camera.position = Vector3D(1, 2, 3);
    camera.forward = Vector3D(0, 0, -1);
    camera.up = Vector3D(0, 1, 0);
    camera.right = Vector3D(1, 0, 0);
    camera.fov = 90.0f;
    camera.nearPlane = 0.5f;
    camera.farPlane = 100.0f;
    return camera;
}

void ExpectNear(const Vector3D &a, const Vector3D &b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST_F(InputMouse, RayThroughTheViewportCentreFollowsTheCameraForward) {
    Input::MousePosition = POINT{400, 300};
    Input::Segment ray = Input::GetMouseRay(LookingDownMinusZ(), 800, 600, 0, 0);
    ExpectNear(ray.start, Vector3D(1, 2, 3));
    ExpectNear(ray.end, Vector3D(1, 2, 3 - 100));
}

TEST_F(InputMouse, RayThroughTheTopLeftCornerPassesThroughTheNearPlaneCorner) {
    Input::MousePosition = POINT{100, 50}; // the corner of a viewport at (100, 50)
    Input::Segment ray = Input::GetMouseRay(LookingDownMinusZ(), 800, 600, 100, 50);
    // Near plane half extents: h = tan(45) * 0.5 = 0.5, w = 4/3 * 0.5.
    Vector3D corner(-0.5f * 4.0f / 3.0f, 0.5f, -0.5f);
    Vector3D d = corner;
    d.Normalize();
    ExpectNear(ray.end, Vector3D(1, 2, 3) + d * 100.0f);
}

TEST_F(InputMouse, RayOfARotatedCameraAndWithoutTheFocus) {
    Input::CameraView camera = LookingDownMinusZ();
    camera.forward = Vector3D(1, 0, 0); // looking along +x: right is +z
    camera.right = Vector3D(0, 0, 1);
    Input::MousePosition = POINT{400, 300};
    ExpectNear(Input::GetMouseRay(camera, 800, 600, 0, 0).end, Vector3D(101, 2, 3));
    // Without the focus the mouse counts as being at (0, 0): the top-left corner of this viewport.
    Input::InputActive = 0;
    Input::MousePosition = POINT{400, 300};
    Input::Segment unfocused = Input::GetMouseRay(camera, 800, 600, 0, 0);
    Input::InputActive = 1;
    Input::MousePosition = POINT{0, 0};
    Input::Segment corner = Input::GetMouseRay(camera, 800, 600, 0, 0);
    ExpectNear(unfocused.end, corner.end);
}

TEST_F(InputMouse, ZeroViewportGivesTheZeroSegment) {
    Input::MousePosition = POINT{400, 300};
    for (auto [w, h] : {std::pair{800.0f, 0.0f}, std::pair{0.0f, 600.0f}}) {
        Input::Segment ray = Input::GetMouseRay(LookingDownMinusZ(), w, h, 0, 0);
        ExpectNear(ray.start, Vector3D());
        ExpectNear(ray.end, Vector3D());
    }
}

TEST_F(InputMouse, FocusedWindowRayRefreshesAZeroClientSizeFromTheWindow) {
    Input::ClientSize = Vector2D(0, 0);
    Input::MousePosition = POINT{400, 300};
    Input::Segment ray = Input::GetMouseRayFocusedWindow(LookingDownMinusZ());
    EXPECT_EQ(Input::ClientSize.x, 800);
    EXPECT_EQ(Input::ClientSize.y, 600);
    ExpectNear(ray.end, Vector3D(1, 2, -97));
    // Minimised: the client area is empty and stays so; the ray is the zero segment.
    ShowWindow(Window::Handle, SW_MINIMIZE);
    Input::ClientSize = Vector2D(0, 0);
    ray = Input::GetMouseRayFocusedWindow(LookingDownMinusZ());
    ExpectNear(ray.end, Vector3D());
}

} // namespace
