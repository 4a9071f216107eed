#pragma once
#include "EngineLib/Objects/Component.h"

// Removes its object from the scene once its lifetime has run out: the lifetime counts down by the scaled fixed step
// once per fixed-update broadcast, and when it reaches 0 the object is queued for the end of the frame. Spawned
// effects carry it; code that wants to keep such an object strips the component off.
class TimedDestructorComponent : public Component {
    PROPERTY_CLASS(TimedDestructorComponent);
    COMPONENT_TYPE(TimedDestructorComponent);

public:
    float lifetime_ = 0.0f; // seconds left

    TimedDestructorComponent() = default;
    TimedDestructorComponent(const TimedDestructorComponent &source) = default;

    void OnFixedUpdate() override;
};
