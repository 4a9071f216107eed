/*
 * Both signals do nothing and return false here, so only a derived class that overrides them can
 * act.
 */
#include "EngineLib/GameSystems/Level/TriggerableInterface.h"

#include "EngineLib/Objects/ComponentType.h"

// clang-format off
PROPERTY_TABLE(TriggerableInterface,
    PROPERTY_BASE(Component));
// clang-format on

COMPONENT_REGISTRY_ENTRY(TriggerableInterface)

bool TriggerableInterface::Trigger() {
    return false;
}

bool TriggerableInterface::Untrigger() {
    return false;
}
