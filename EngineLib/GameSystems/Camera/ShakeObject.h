#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"

// Jitters its own object for a while and then puts it back. Callers start a shake by writing magnitude_,
// remainingDuration_ and, optionally, remainingDelay_; the shake runs in unscaled time (slow motion does not slow
// it), stays within +-magnitude_ of its start on each axis and removes only its own displacement at the end. While
// its object carries an enabled CinematicCamera each step goes to that camera, which adds it to the pose it writes,
// and the object is not moved; the shake still ends after its duration.
class ShakeObject : public Component {
    PROPERTY_CLASS(ShakeObject);
    COMPONENT_TYPE(ShakeObject);

public:
    bool resetPosAfterShake_ = false;    // stored with the component; the shake puts its object back in every case
    Vector3D offset_{0.0f, 0.0f, 0.0f};  // displacement the shake has added so far
    float magnitude_ = 0.0f;             // length of one step and the bound of offset_ on each axis
    float baseMagnitude_ = 0.0f;         // magnitude_ at OnInit; restored when a shake ends
    float remainingDuration_ = 0.0f;     // seconds of shaking left
    float remainingDelay_ = 0.0f;        // seconds to wait before shaking
    Vector3D step_{0.0f, 0.0f, 0.0f};    // the step of the last update
    Vector3D applied_{0.0f, 0.0f, 0.0f}; // the part of offset_ that moved the object (steps not handed to a camera)

    ShakeObject() = default;
    ShakeObject(const ShakeObject &source) = default;

    void OnInit() override;
    void OnUpdate() override;
};
