/*
 * Gives menu elements their shared pointer handling: HitTest compares the pointer with the
 * element's rectangle, picks one event from that, the mouse button and the state left by the
 * previous call, and dispatches it to a virtual operation. pointerState and lastPointerEvent carry
 * the history between calls, so the result depends on HitTest running once a frame for the
 * element. Select is the direct way to highlight an element and fires the same enter operation.
 */
#include "EngineLib/GameSystems/UI/InteractableUI.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(InteractableUI,
    PROPERTY_BASE(Component),
    PROPERTY(colX_).Text("How Wide the Button is"),
    PROPERTY(colY_).Text("How Tall the Button is"),
    PROPERTY(screenScaleFactor_).Text("Offset"),
    PROPERTY(defaultSelected_).Text("Set the Button to be the default selected"));
// clang-format on

namespace {

constexpr int kLeftButton = 1; // VK_LBUTTON

} // namespace

InteractableUI::~InteractableUI() {
    spriteRef.Reset();
}

void InteractableUI::OnInit() {
    Transform *transform = GetTransform();
    if (transform != nullptr) {
        transform->SetScale(Vector3D(2.0f * colX_, 2.0f * colY_, 1.0f));
    }
    GameObject *own = owner_.Get();
    if (auto *sprite = own != nullptr ? own->GetComponent<SpriteRenderer>() : nullptr) {
        spriteRef.SetResolved(sprite->uid_, sprite->GetName(), sprite, own->uid_);
    }
}

void InteractableUI::RefreshObject() {
    if (GameObject *own = owner_.Get()) {
        own->BroadcastOnUpdate();
    }
}

void InteractableUI::OnPointerExit() {}
void InteractableUI::OnPointerEnter() {}
void InteractableUI::OnPointerStay() {}
void InteractableUI::OnClick() {}
void InteractableUI::OnPadDecrease() {}

void InteractableUI::OnPadConfirm() {
    // Goes through the virtual call, so an element that overrides only OnClick answers the pad as
    // well.
    OnClick();
}

void InteractableUI::OnDrag(Vector2D) {}
void InteractableUI::OnPointerRelease() {}
void InteractableUI::OnPointerLeave() {}
void InteractableUI::Navigate(int) {}

void InteractableUI::SetHighlighted(bool value) {
    highlighted = value;
}

bool InteractableUI::HitTest(InteractableUI *element, Vector2D pointer) {
    if (element == nullptr) {
        return false;
    }
    // Cleared before the event is dispatched, so an operation called below can set it again. A
    // highlight set by Select lasts only until the next HitTest on that element.
    element->highlighted = false;
    Transform *transform = element->GetTransform();
    if (transform == nullptr) {
        return false; // an element on no object has no rectangle
    }
    const Vector3D p = transform->GetPosition();
    // With the defaults the half-width is 0.5 * 0.2 = 0.1, so an element at x = 0 is hit from -0.1
    // to 0.1.
    const float w = element->screenScaleFactor_ * element->colX_;
    const float h = element->screenScaleFactor_ * element->colY_;
    const bool inside = p.x - w <= pointer.x && pointer.x <= p.x + w && p.y - h <= pointer.y && pointer.y <= p.y + h;

    // Without the focus the button counts as up.
    const bool focus = Input::InputActive != 0;
    const bool now = focus && Input::KeyDown(Input::CurrentKeyState, kLeftButton);
    const bool before = focus && Input::KeyDown(Input::PreviousKeyState, kLeftButton);
    // Losing the focus in the middle of a drag makes both samples read as up, so an element under
    // the pointer gets a stay and no release.
    const bool held = now && before;

    std::int32_t event = kEventOutside;
    if (inside) {
        event = element->pointerState == kOutside ? kEventEnter : (held ? kEventDrag : kEventStay);
        // A press or a release this frame overrides the enter, stay or drag chosen above.
        if (now && !before) {
            event = kEventClick;
        } else if (!now && before) {
            event = kEventRelease;
        }
    } else if (element->pointerState == kHovering) {
        event = kEventLeave;
    } else if (element->lastPointerEvent == kEventDrag && held) {
        event = kEventDrag;
    }

    switch (event) {
    case kEventOutside:
        element->OnPointerExit();
        element->pointerState = kOutside;
        break;
    case kEventEnter:
        element->OnPointerEnter();
        element->pointerState = kEntered;
        break;
    case kEventStay:
        element->OnPointerStay();
        element->pointerState = kHovering;
        break;
    case kEventClick:
        // The state is left as it was: a press while hovering keeps kHovering, and the next frame
        // with the button held inside becomes a drag.
        element->OnClick();
        break;
    case kEventLeave:
        element->OnPointerLeave();
        element->pointerState = kOutside;
        break;
    case kEventDrag:
        element->OnDrag(pointer);
        element->pointerState = kDragging;
        break;
    case kEventRelease:
        element->OnPointerRelease();
        element->pointerState = kDragging;
        break;
    default:
        break;
    }
    element->lastPointerEvent = event;
    return inside;
}

void InteractableUI::Select(InteractableUI *element) {
    if (element == nullptr) {
        return;
    }
    element->highlighted = true;
    element->OnPointerEnter();
    // An element on no object is still highlighted and entered, but the arrows stay where they
    // were.
    if (Transform *transform = element->GetTransform()) {
        UIManager::PlaceSelectors(element->colX_, transform->GetPosition());
    }
}
