/*
 * Lists the properties the light kinds share; the copy takes their values but keeps its slotIndex_
 * at -1.
 */
#include "EngineLib/Graphics/Light.h"

// clang-format off
PROPERTY_TABLE(Light,
    PROPERTY_BASE(Component),
    PROPERTY(color),
    PROPERTY(intensity),
    PROPERTY(castShadows));
// clang-format on

Light::Light() = default;

Light::Light(const Light &source)
    : Component(source), color(source.color), intensity(source.intensity), castShadows(source.castShadows) {}
