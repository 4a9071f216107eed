/*
 * Resets the state the scene and prefab readers share before a read, and afterwards frees what the
 * read left in the prefab map and the object registry. Prefabs are destroyed first; the file's
 * text is then searched for uids that still lead to a standalone object.
 */
#include "fuzz/support/ObjectFiles.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/SceneComponents.h"

#include <vector>

namespace fuzzing {

// The type list is built on the first call only, while the assignment and the two resets run on
// every call, so a corruption flag or pending scene name left by one read does not reach the next.
void UseSceneComponents() {
    // Every component the game registers, as the game's readers see them, and the two test components the fixture
    // scenes and prefabs name (after the game's, so that no game type is hidden by them).
    static const std::vector<ComponentType> types = [] {
        const ComponentRegistry::TypeList game = ComponentRegistry::ComponentTypeList();
        std::vector<ComponentType> all(game.begin(), game.end());
        for (const ComponentType &type : testing_support::SceneComponentTypes()) {
            all.push_back(type);
        }
        return all;
    }();
    Serializer::ReaderComponentTypes() = ComponentRegistry::TypeList(types);
    SceneManager::HasCorruptedObjects = 0;
    SceneManager::PendingSceneName.clear();
}

void DestroyPrefabs() {
    while (!AssetManager::PrefabMap.empty()) {
        Prefab *prefab = AssetManager::PrefabMap.begin()->second;
        // The entry goes before its prefab is deleted, and begin() is taken afresh each round, so
        // no iterator is held across a delete.
        AssetManager::PrefabMap.erase(AssetManager::PrefabMap.begin());
        MemoryPool::Delete(prefab);
    }
}

void DestroyLooseObjects(const std::string &text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's size: for "a\nb" the starts are 0, 2
        // and then 4, which is past size 3 and ends the loop.
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Serializer::TrimLeadingSpaces(line);
        // Every line's value is tried as a uid, whatever its key; one that finds no object is
        // skipped.
        GameObject *object = ObjectRegistry::FindByUid(Serializer::ParseUInt64(Serializer::GetLineValue(line)));
        if (object && ObjectRegistry::MapOf(object) == ObjectRegistry::Map::Standalone) {
            GameObject::Destroy(object);
        }
    }
}

} // namespace fuzzing
