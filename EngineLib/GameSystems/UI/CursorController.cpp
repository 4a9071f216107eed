/*
 * Maps the mouse position in the window to a -1 to 1 range and moves the owning object there. The
 * load, init and instantiate hooks store the controller in the static Current, and the unload,
 * deinit and destructor paths clear it. UpdateActive goes through Current to its owner, shows or
 * hides that object, and reaches OnUpdate by broadcasting to it.
 */
#include "EngineLib/GameSystems/UI/CursorController.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(CursorController,
    PROPERTY_BASE(Component));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CursorController)

CursorController *CursorController::Current = nullptr;

namespace {
// Current does not own its controller, so it is cleared with the world rather than left pointing
// at a destroyed one.
const StateReset kCurrentReset(ResetStage::World, "CursorController::Current",
                               [] { CursorController::Current = nullptr; });
} // namespace

CursorController::~CursorController() {
    Current = nullptr;
}

void CursorController::OnLoad() {
    Current = this;
}

void CursorController::OnInit() {
    Current = this;
}

void CursorController::OnUnload() {
    Current = nullptr;
}

void CursorController::OnDeinit() {
    Current = nullptr;
}

void CursorController::OnInstantiate() {
    OnLoad();
}

void CursorController::OnUpdate() {
    RECT client{};
    GetClientRect(Window::Handle, &client);
    const float width = static_cast<float>(client.right);
    const float height = static_cast<float>(client.bottom);
    // The loop reads the cursor only while the window has the focus; without it the pointer is the corner.
    const float px = Input::InputActive ? static_cast<float>(Input::MousePosition.x) : 0.0f;
    const float py = Input::InputActive ? static_cast<float>(Input::MousePosition.y) : 0.0f;
    // An empty client area would make the divisions below divide by zero.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    // In a client area 800 wide, px 600 gives 0.75, then 0.25, then 0.5. Without focus px is 0,
    // which gives -1.
    const float x = (std::clamp(px / width, 0.0f, 1.0f) - 0.5f) * 2.0f;
    const float y = (std::clamp(py / height, 0.0f, 1.0f) - 0.5f) * 2.0f;
    transform->SetPosition(Vector3D(x, y, transform->GetPosition().z));
}

void CursorController::UpdateActive() {
    CallTrace::Note("CursorController::UpdateActive");
    if (Current == nullptr) {
        return;
    }
    GameObject *object = Current->owner_.Get();
    if (object == nullptr) {
        return;
    }
    if (CursorVisible) {
        object->SetActive(true, true);
        object->BroadcastOnUpdate();
    } else {
        object->SetActive(false, true);
    }
}
