#pragma once
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

class FontRenderer;

// Turns a button into a slider knob: the knob moves along a short horizontal track, local x from -0.1 to +0.1, and
// writes a value between min and max into the float it edits, shown with two decimals in the text of a font
// renderer found by name. The edited value lives elsewhere (the display gamma, the master volume); whoever owns it
// points target at it and runs OnInit again.
class SliderController : public Component {
    PROPERTY_CLASS(SliderController);
    COMPONENT_TYPE(SliderController);

public:
    static constexpr float kTrackHalfWidth = 0.1f;

    float min = 0.0f;
    float max = 1.0f;
    float *target = nullptr; // the value the slider edits; not owned
    std::string fontObjName; // the object whose first FontRenderer shows the value
    // That FontRenderer, bound by OnInit; looked up on its object at each use, so a label destroyed since is never
    // written.
    ObjectRef<Component> label;

    SliderController() = default;
    // Every field copied as it is, the target and the label included.
    SliderController(const SliderController &source) = default;

    // Places the knob from the target value (world x; not when there is no target or min equals max), then binds
    // the label and writes the value into it. Without a fontObjName object the label is left as it was.
    void OnInit() override;

    // Moves the knob to the pointer's x clamped to the track (its y and z taken from its world position, all
    // written as local values) and writes the matching value into the target; then the label.
    void SetFromPointer(Vector2D pointer);
    // Writes the target value ("0.00" without a target) into the label's text, when there is a label.
    void UpdateLabel();
    // The bound label, or null.
    FontRenderer *Label();
};
