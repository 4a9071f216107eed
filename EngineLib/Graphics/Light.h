#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>

// The base of the three lights: colour, intensity and the shadow switch, and the slot the light holds in the
// renderer's registry of its kind. A light is never made alone, so it has no component registry entry; each kind
// takes its slot in its load operations and gives it back in its destructor.
class Light : public Component {
    PROPERTY_CLASS(Light);

public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    bool castShadows = false;
    // The slot in the registry of the light's kind; -1 when none is held.
    int32_t slotIndex_ = -1;

    Light();
    // The three properties copied; the copy holds no slot.
    Light(const Light &source);
};
