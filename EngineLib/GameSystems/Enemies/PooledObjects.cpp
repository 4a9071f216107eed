/*
 * Turns prefabs into scene objects for enemies to use. MakeClones calls MakeClone once per index
 * and keeps the references that are set, and StandInARow later places those objects and switches
 * them on. SpawnEffect goes through the same instantiate, scene and broadcast steps, but returns a
 * raw pointer and leaves the object on.
 */
#include "EngineLib/GameSystems/Enemies/PooledObjects.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"

#include <string>

namespace pooled_objects {

ObjectRef<GameObject> MakeClone(Prefab &prefab, std::uint32_t index) {
    GameObject *object = prefab.Instantiate(0);
    if (object == nullptr) {
        return {};
    }
    object->SetName("object " + std::to_string(index));
    SceneManager::AddToScene(object);
    object->BroadcastOnInstantiate();
    object->BroadcastOnInit();
    ObjectRef<GameObject> reference(object->uid_, "prefab");
    // Comes last, so both broadcasts have run before the clone is switched off.
    characters::Deactivate(object);
    return reference;
}

std::vector<ObjectRef<GameObject>> MakeClones(Prefab *prefab, std::uint32_t count) {
    std::vector<ObjectRef<GameObject>> pool;
    if (prefab == nullptr) {
        return pool;
    }
    pool.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A clone the pool cannot supply is left out; the others keep their numbers.
        ObjectRef<GameObject> clone = MakeClone(*prefab, i);
        if (clone.IsSet()) {
            pool.push_back(std::move(clone));
        }
    }
    return pool;
}

void StandInARow(std::vector<ObjectRef<GameObject>> &pool) {
    for (std::size_t k = 0; k < pool.size(); ++k) {
        GameObject *object = pool[k].Get();
        if (object == nullptr) {
            continue;
        }
        const Vector3D at = object->transform_.GetPosition();
        // k counts slots, not surviving objects: with slot 1 gone, slots 0 and 2 still stand at x
        // 0 and 10.
        object->transform_.SetPosition(Vector3D(5.0f * static_cast<float>(k), at.y, at.z));
        characters::Activate(object);
    }
}

GameObject *SpawnEffect(Prefab &prefab, const Vector3D &position, const char *name) {
    GameObject *effect = prefab.Instantiate(0);
    if (effect == nullptr) {
        return nullptr;
    }
    // Placed before the broadcasts, so set-up code that reads the position finds the final one.
    effect->transform_.SetPosition(position);
    effect->SetName(name);
    SceneManager::AddToScene(effect);
    effect->BroadcastOnInstantiate();
    effect->BroadcastOnInit();
    return effect;
}

} // namespace pooled_objects
