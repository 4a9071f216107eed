#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"

#include "EngineLib/Objects/GameObject.h"

// clang-format off
PROPERTY_TABLE(StringPhysicsManager::StringSet,
    PROPERTY(numSegments).Text("Number to generate"),
    PROPERTY(anchorObjectName).Text("End point object"),
    PROPERTY(tolerableDistance).Text("Distance which segments will not act on each other"),
    PROPERTY(gravityFactor).Text("Gravity factor"));

PROPERTY_TABLE(StringPhysicsManager,
    PROPERTY_BASE(Component),
    PROPERTY(prefabName).Text("Prefab name"),
    PROPERTY(strings).Text("Set of strings"),
    PROPERTY(traversalSpeed).Text("Traversal speed"));
// clang-format on
