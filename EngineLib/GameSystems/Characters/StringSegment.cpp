#include "EngineLib/GameSystems/Characters/StringSegment.h"

#include "EngineLib/Objects/ComponentType.h"

// clang-format off
PROPERTY_TABLE(StringSegment,
    PROPERTY_BASE(Component));
// clang-format on

COMPONENT_REGISTRY_ENTRY(StringSegment)
