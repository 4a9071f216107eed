#pragma once
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>

// The base of every menu element the pointer or the pad can act on: a hit rectangle around its object's world
// position in UI space, whether it is the highlighted one, whether the pad selects it by default, and a small pointer
// state machine. HitTest turns the pointer and the left mouse button into one event a frame and calls the matching
// operation; the pad path of the UI manager calls the same operations directly. The base does almost nothing in them:
// the buttons give them their meaning. Scenes never name this class: it is not a registered component type.
class InteractableUI : public Component {
    PROPERTY_CLASS(InteractableUI);
    COMPONENT_TYPE(InteractableUI);

public:
    // The pointer states HitTest leaves behind.
    enum PointerState : std::int32_t { kOutside = 0, kEntered = 1, kHovering = 2, kDragging = 5 };
    // The event codes of HitTest, one a frame.
    enum PointerEvent : std::int32_t {
        kEventOutside = 0, // OnPointerExit
        kEventEnter = 1,   // OnPointerEnter
        kEventStay = 2,    // OnPointerStay
        kEventClick = 3,   // OnClick: pressed inside
        kEventLeave = 4,   // OnPointerLeave: left after hovering
        kEventDrag = 5,    // OnDrag: held inside, or outside after a drag with the button still held
        kEventRelease = 6, // OnPointerRelease: released inside
    };

    // The normal scale is (2 colX_, 2 colY_, 1); the hit rectangle's half-extents are screenScaleFactor_ times
    // colX_ and colY_.
    float colX_ = 0.2f;
    float colY_ = 0.1f;
    float screenScaleFactor_ = 0.5f;
    std::int32_t pointerState = kOutside;
    bool highlighted = false;       // the selected element: the selector arrows sit beside it
    bool defaultSelected_ = false;  // the pad selects it when nothing is highlighted
    ObjectRef<Component> spriteRef; // the first SpriteRenderer of its own object, bound by the base OnInit
    std::int32_t lastPointerEvent = kEventOutside;

    InteractableUI() = default;
    // Every field copied; the sprite reference resolves again.
    InteractableUI(const InteractableUI &source) = default;
    ~InteractableUI() override;

    // Gives its object the normal scale and binds its sprite (left unset when the object has none).
    void OnInit() override;

    // The appended operations, in this order after the component's own.
    // The per-frame update of the element's object and its children.
    virtual void RefreshObject();
    virtual void OnPointerExit();
    virtual void OnPointerEnter();
    virtual void OnPointerStay();
    virtual void OnClick();
    virtual void OnPadDecrease();
    // Clicks.
    virtual void OnPadConfirm();
    virtual void OnDrag(Vector2D pointer);
    virtual void OnPointerRelease();
    virtual void OnPointerLeave();
    // 0 up, 1 down, 2 left, 3 right.
    virtual void Navigate(int direction);
    virtual void SetHighlighted(bool value);

    // One pointer event for the element, the pointer in UI space: clears highlighted, decides the event from where
    // the pointer is (the rectangle's edges count as inside), the element's pointer state and the left mouse button
    // (up while the window lacks the focus), and calls its operation. True when the pointer is inside.
    static bool HitTest(InteractableUI *element, Vector2D pointer);
    // Highlights the element, calls its OnPointerEnter and places the selector arrows beside its object.
    static void Select(InteractableUI *element);
};
