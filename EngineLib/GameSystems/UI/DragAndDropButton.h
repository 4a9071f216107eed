#pragma once
#include "EngineLib/GameSystems/UI/Button.h"

// A button whose object follows the pointer while it is dragged. Scene files store none of its button settings (its
// table holds only the component's part), so it always has the defaults: a hit rectangle of 0.2 x 0.1 at scale
// factor 0.5, no action and no neighbours. Neither the enter nor the stay handler highlights it, so the mouse never
// highlights it and a click does nothing. Its copy is a plain Button with the same field values.
class DragAndDropButton : public Button {
    PROPERTY_CLASS(DragAndDropButton);

public:
    static constexpr const char *kTypeName = "class DragAndDropButton";
    using ComponentSelf = DragAndDropButton;
    ::Component *Clone() const override { return ::MemoryPool::New<Button>(*this); }

    DragAndDropButton() = default;
    DragAndDropButton(const DragAndDropButton &source) = default;

    void OnPointerExit() override;
    // Prints "ENTA ".
    void OnPointerEnter() override;
    void OnPointerStay() override;
    void OnClick() override;
    // Puts its object at (pointer.x, pointer.y, 0) in the world.
    void OnDrag(Vector2D pointer) override;
    // Prints "LELEASE ".
    void OnPointerRelease() override;
    // Prints "ESIT ".
    void OnPointerLeave() override;
    void Navigate(int direction) override;
};
