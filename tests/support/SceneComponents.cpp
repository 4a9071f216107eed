/*
 * Describes two test components to the engine's property and component tables, and limits the
 * serializer's reader list to those two while a test runs. SetUp installs the short list once the
 * base world is up. TearDown goes the other way round: it frees the prefabs, gives the reader the
 * full registry list again and takes the base world down last.
 */
#include "tests/support/SceneComponents.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"

namespace testing_support {

using ::testing_support::SceneMarker;
using ::testing_support::SceneMover;

// clang-format off
PROPERTY_TABLE(SceneMover,
    PROPERTY_BASE(Component),
    PROPERTY(speedMax),
    PROPERTY(speed),
    PROPERTY(count),
    PROPERTY(label),
    PROPERTY(values),
    PROPERTY_GROUP("$Emission",
        PROPERTY(spawnInterval)));

PROPERTY_TABLE(SceneMarker,
    PROPERTY_BASE(Component),
    PROPERTY(flag),
    PROPERTY(power));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SceneMover)
COMPONENT_REGISTRY_ENTRY(SceneMarker)

const std::array<ComponentType, 2> &SceneComponentTypes() {
    // Built on the first call and then shared, so the component types are not asked for during
    // static initialisation.
    static const std::array<ComponentType, 2> types{ComponentTypeOf_SceneMover(), ComponentTypeOf_SceneMarker()};
    return types;
}

void SceneWorld::SetUp() {
    ObjectWorld::SetUp();
    Serializer::ReaderComponentTypes() = SceneComponentTypes();
}

void SceneWorld::TearDown() {
    DestroyPrefabs();
    Serializer::ReaderComponentTypes() = ComponentRegistry::ComponentTypeList();
    ObjectWorld::TearDown();
}

void SceneWorld::DestroyPrefabs() {
    while (!AssetManager::PrefabMap.empty()) {
        Prefab *prefab = AssetManager::PrefabMap.begin()->second;
        // The entry goes before the prefab is deleted, so the map never holds a dead pointer;
        // begin() is taken anew each round because erasing invalidates it.
        AssetManager::PrefabMap.erase(AssetManager::PrefabMap.begin());
        MemoryPool::Delete(prefab);
    }
}

} // namespace testing_support
