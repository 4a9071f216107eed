/*
 * Registers the enemy health bar, with only Component as its property base.
 */
#include "EngineLib/GameSystems/UI/EnemyHealthbarController.h"

#include "EngineLib/Objects/ComponentType.h"

PROPERTY_TABLE(EnemyHealthbarController, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(EnemyHealthbarController)
