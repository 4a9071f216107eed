/*
 * Lists the stored number as a property and registers the component type.
 */
#include "EngineLib/GameSystems/UI/LoadingPetal.h"

#include "EngineLib/Objects/ComponentType.h"

PROPERTY_TABLE(LoadingPetal, PROPERTY_BASE(Component), PROPERTY(time).Text("temp text"));

COMPONENT_REGISTRY_ENTRY(LoadingPetal)
