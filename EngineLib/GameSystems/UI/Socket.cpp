/*
 * Registers the Socket component, whose property table adds nothing to Component's.
 */
#include "EngineLib/GameSystems/UI/Socket.h"

#include "EngineLib/Objects/ComponentType.h"

PROPERTY_TABLE(Socket, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(Socket)
