/*
 * Overrides the button's pointer handlers so that a drag moves the object, while entering, leaving
 * and releasing only print a line.
 */
#include "EngineLib/GameSystems/UI/DragAndDropButton.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// Only the component's part: a scene cannot give a drag-and-drop button a rectangle, an action or neighbours.
PROPERTY_TABLE(DragAndDropButton, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(DragAndDropButton)

void DragAndDropButton::OnPointerExit() {}

void DragAndDropButton::OnPointerEnter() {
    Output::Stream() << "ENTA \n";
}

void DragAndDropButton::OnPointerStay() {}

// The empty body keeps the inherited click handling from running.
void DragAndDropButton::OnClick() {}

// Takes the pointer's coordinates as a world position unscaled; z becomes 0, so a drag discards
// the depth the object had.
void DragAndDropButton::OnDrag(Vector2D pointer) {
    if (Transform *transform = GetTransform()) {
        transform->SetPosition(Vector3D(pointer.x, pointer.y, 0.0f));
    }
}

void DragAndDropButton::OnPointerRelease() {
    Output::Stream() << "LELEASE \n";
}

void DragAndDropButton::OnPointerLeave() {
    Output::Stream() << "ESIT \n";
}

void DragAndDropButton::Navigate(int) {}
