/*
 * Orbits a camera around a point near the player, turned by the pad's right stick or by the mouse.
 * alpha_ (pitch) and beta_ (yaw) are whole-number angle units, converted to radians where they are
 * used. The aiming methods write the orbited point to the camera's controllerVector, and Orbit
 * reads it back to place this object and set the camera's axes. With the mouse, the cursor is held
 * at cursorCentre_ and its distance from there is the turn; cursorFree_ suspends this.
 */
#include "EngineLib/GameSystems/Camera/GameCameraController.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Win32.h"

#include <algorithm>
#include <cmath>

// clang-format off
PROPERTY_TABLE(GameCameraController,
    PROPERTY_BASE(Component),
    PROPERTY(minDistFromPlayer_).Text("Min distance from player"),
    PROPERTY(maxDistFromPlayer_).Text("Max distance from player"),
    PROPERTY(camPosOffset_).Text("Offset for camera's target position, relative to object's rotation"),
    PROPERTY(controllerSensitivity_).Text("Sensitivity of camera movement with controller"),
    PROPERTY(alpha_).Text("Starting alpha"),
    PROPERTY(beta_).Text("Starting beta"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(GameCameraController)

namespace {

constexpr int kFreeKey = 0x1B;    // Escape
constexpr int kCaptureKey = 0x30; // '0'

// ShowCursor changes a display count and returns the new value, and the cursor is hidden only
// below 0. One call may not be enough: from a count of 1 the calls return 0 and then -1.
void HideSystemCursor() {
    while (ShowCursor(FALSE) >= 0) {
    }
}

void ShowSystemCursor() {
    while (ShowCursor(TRUE) < 0) {
    }
}

} // namespace

VulkanCamera *GameCameraController::Camera() {
    return camera_.IsSet() ? dynamic_cast<VulkanCamera *>(FindComponentByUid(camera_.ownerId, camera_.uid)) : nullptr;
}

// The order matters: the player and camera references must be set before the capture and the aim
// resolve them, and Orbit needs the point that the aim stores.
void GameCameraController::OnInit() {
    BindPlayer();
    GameObject *own = owner_.Get();
    if (auto *camera = Require<VulkanCamera>(own)) {
        camera_.Set(camera->uid_, camera->GetName(), own->uid_);
    }
    CaptureCursorAtViewportCentre();
    AimFromPlayerAxes();
    Orbit();
}

void GameCameraController::BindPlayer() {
    if (GameObject *player = ObjectRegistry::FindByName(kPlayerObjectName)) {
        player_.Set(player->uid_, player->GetName());
        return;
    }
    // The stand-in is only a point to orbit: its character is marked as set up, so that no set-up of it (the
    // scene's own broadcast reaches it too) looks for the player's rig, which this scene does not have.
    GameObject *placeholder = placeholders_.Make(kPlayerObjectName, [](GameObject &object) {
        object.AddComponent<VulkanRenderer>();
        object.AddComponent<PlayerCharacter>()->initialised_ = true;
    });
    if (placeholder != nullptr) {
        player_.Set(placeholder->uid_, placeholder->GetName());
    }
}

void GameCameraController::CaptureCursorAtViewportCentre() {
    const VulkanCamera *camera = Camera();
    const Vector2D ratio = camera != nullptr ? camera->ratioPosition : Vector2D(0.0f, 0.0f);
    RECT client{};
    GetClientRect(Window::Handle, &client);
    // A client rectangle starts at 0, so right and bottom are its width and height. With a client
    // width and ScreenSize.x of 1280 and a ratio of 0.25, x is 640 + 320 = 960.
    POINT centre{client.right / 2 + static_cast<LONG>(ratio.x * ScreenSize.x),
                 client.bottom / 2 + static_cast<LONG>(ratio.y * ScreenSize.y)};
    // SetCursorPos and the later mouse readings use screen coordinates, so the client point is
    // converted before it is stored.
    ClientToScreen(Window::Handle, &centre);
    cursorCentre_ = ScreenPoint{centre.x, centre.y};
    SetCursorPos(centre.x, centre.y);
    if (EditorMode) {
        HideSystemCursor();
    }
    CursorVisible = 0;
}

// Gives only the starting aim, along the player's own axes and with x counted against the right
// axis. From the first late update AimAtPlayer replaces it with an offset turned by beta_.
void GameCameraController::AimFromPlayerAxes() {
    VulkanCamera *camera = Camera();
    GameObject *player = player_.Get();
    if (camera == nullptr || player == nullptr) {
        return;
    }
    Transform &axes = player->transform_;
    camera->controllerVector = axes.GetPosition() - axes.GetRight() * camPosOffset_.x + axes.GetUp() * camPosOffset_.y +
                               axes.GetForward() * camPosOffset_.z;
}

// The angles are clamped before the aim and the orbit use them, and the aim comes before the orbit
// that reads its point.
void GameCameraController::OnLateUpdate() {
    ReadLookInput();
    ClampAngles();
    AimAtPlayer();
    HandleCursorKeys();
    Orbit();
}

void GameCameraController::ReadLookInput() {
    // A connected pad takes over completely: the mouse is not read and the cursor is not put back.
    if (Input::GamepadConnected) {
        const float f = TimeScale * DeltaTime * controllerSensitivity_;
        const Vector2D stick = Input::CurrentPad.rightStick;
        alpha_ += static_cast<std::int32_t>(stick.y * kStickToUnits * f);
        beta_ += static_cast<std::int32_t>(stick.x * kStickToUnits * f);
        return;
    }
    // Without the focus the pointer is not the game's: it is neither read nor put back, so the view holds still
    // and the cursor is left to the window that has it.
    if (cursorFree_ || !Input::InputActive) {
        return;
    }
    const POINT cursor = Input::GetMouseScreenPosition();
    // Putting the cursor back each time makes the next difference one update's movement and keeps
    // it from running into the screen's edge.
    SetCursorPos(cursorCentre_.x, cursorCentre_.y);
    // Screen y grows downward, hence the reversed order: with the centre at (960, 540) and the
    // cursor at (970, 530), both angles grow by 10.
    alpha_ += cursorCentre_.y - cursor.y;
    beta_ += cursor.x - cursorCentre_.x;
}

// Pitch stops at its limits while yaw wraps, so -10 becomes kTurn - 10. One correction is enough
// as long as an update turns by less than a full turn.
void GameCameraController::ClampAngles() {
    if (alpha_ < kLowestAlpha) {
        alpha_ = kLowestAlpha;
    } else if (alpha_ >= 0) {
        alpha_ = 0;
    }
    if (beta_ < 0) {
        beta_ += kTurn;
    } else if (beta_ > kTurn) {
        beta_ -= kTurn;
    }
}

void GameCameraController::AimAtPlayer() {
    VulkanCamera *camera = Camera();
    GameObject *player = player_.Get();
    if (camera == nullptr || player == nullptr) {
        return;
    }
    // Only the yaw turns the offset, so it swings around the player with the view while its height
    // stays the same.
    const Matrix4x4 yaw = Matrix4x4::Rotation(static_cast<float>(beta_) * kUnitToRadians, 'y');
    camera->controllerVector = player->transform_.GetPosition() + yaw.TransformPoint(camPosOffset_);
}

void GameCameraController::HandleCursorKeys() {
    if (!Input::InputActive) {
        return;
    }
    if (Input::KeyWentDown(kFreeKey)) {
        // Acting only on a real change of state keeps a repeated key from running the show or hide
        // calls again.
        if (!cursorFree_) {
            cursorFree_ = true;
            CursorVisible = 1;
            if (EditorMode) {
                ShowSystemCursor();
            }
        }
    } else if (Input::KeyWentDown(kCaptureKey) && cursorFree_) {
        cursorFree_ = false;
        CursorVisible = 0;
        if (EditorMode) {
            HideSystemCursor();
        }
    }
}

void GameCameraController::Orbit() {
    VulkanCamera *camera = Camera();
    if (camera == nullptr) {
        return;
    }
    const Vector3D referenceUp = alpha_ > 2000 ? Vector3D(0.0f, 1.0f, 0.0f) : Vector3D(0.0f, -1.0f, 0.0f);
    camera->up = referenceUp;
    // The upper limit is applied last and wins a conflict: a minimum of 12 with a maximum of 10
    // gives 10.
    const float d = std::min(maxDistFromPlayer_, std::max(kLeastDistance, minDistFromPlayer_));
    const float a = static_cast<float>(alpha_) * kUnitToRadians;
    const float b = static_cast<float>(beta_) * kUnitToRadians;
    const Vector3D target = camera->controllerVector;
    // At both angles 0 the camera sits at target.z - d and looks along +z; a small negative alpha_
    // raises it above the target, since sin(a) is then negative.
    const Vector3D position(target.x - d * std::sin(b) * std::cos(a), target.y - d * std::sin(a),
                            target.z - d * std::cos(b) * std::cos(a));
    const Vector3D forward = (target - position).Normalized();
    const Vector3D right = forward.Cross(referenceUp).Normalized();
    camera->forward = forward;
    camera->right = right;
    // Replaces the reference set above with an axis at right angles to the view. The two cross
    // products also flip its sign: looking along +z, the reference (0, -1, 0) gives right (1, 0,
    // 0) and up (0, 1, 0).
    camera->up = forward.Cross(right).Normalized();
    if (Transform *own = GetTransform()) {
        own->SetPosition(position);
    }
}

void GameCameraController::OnUnload() {
    // Gives a captured cursor back to the system, as the hidden state would otherwise outlast this
    // controller.
    if (!cursorFree_) {
        cursorFree_ = true;
        ShowSystemCursor();
    }
    placeholders_.FreeKept();
}
