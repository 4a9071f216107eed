#pragma once
#include "EngineLib/Objects/Component.h"

// The base of everything a switch can drive (switches themselves, doors): Trigger is the pressed signal, Untrigger
// the released one, each reporting whether it acted. A bare TriggerableInterface is a registered type too: an inert
// target that does nothing.
class TriggerableInterface : public Component {
    PROPERTY_CLASS(TriggerableInterface);
    COMPONENT_TYPE(TriggerableInterface);

public:
    TriggerableInterface() = default;
    TriggerableInterface(const TriggerableInterface &source) = default;

    // Nothing in the base; false.
    virtual bool Trigger();
    virtual bool Untrigger();
};
