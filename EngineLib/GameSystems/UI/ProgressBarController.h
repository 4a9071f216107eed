#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

class SpriteRenderer;

// Links a value between 0 and 1 to the horizontal cut-off of a sprite elsewhere in the scene: value 1 shows the
// whole bar (cutoffX 0), value 0 none of it (cutoffX 1). It has no per-frame work: OnInit finds the sprite by its
// object's name and resets both; from then on the owner of the progress writes the value and the cut-off together.
class ProgressBarController : public Component {
    PROPERTY_CLASS(ProgressBarController);
    COMPONENT_TYPE(ProgressBarController);

public:
    std::string barObjectName_; // name of the scene object that carries the bar's SpriteRenderer
    bool resetToFull_ = false;  // the reset fills the bar; else it empties it
    float value_ = 1.0f;        // the shown fraction
    ObjectRef<Component> bar_;  // the bar's SpriteRenderer; unset until OnInit linked it

    ProgressBarController() = default;
    // The properties; the copy links its sprite again when it is initialised.
    ProgressBarController(const ProgressBarController &source);

    void OnInit() override;

    // value_ 1 and cutoffX 0 with resetToFull_, else value_ 0 and cutoffX 1; the sprite is left alone while
    // no sprite is linked.
    void Reset();
    // A copy of the reference to the bar's sprite; unresolved until the bar has linked it.
    ObjectRef<Component> GetBarRendererRef() const { return bar_; }
    // The linked bar sprite, or null.
    SpriteRenderer *Bar();
};
