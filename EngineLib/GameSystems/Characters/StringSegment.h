#pragma once
#include "EngineLib/Objects/Component.h"

// The marker component of a string's segment prefab: it has no settings and no behaviour of its own.
class StringSegment : public Component {
    PROPERTY_CLASS(StringSegment);
    COMPONENT_TYPE(StringSegment);

public:
    StringSegment() = default;
    StringSegment(const StringSegment &source) = default;
};
