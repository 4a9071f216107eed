#pragma once
#include "EngineLib/GameSystems/Enemies/PooledObjects.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class Prefab;

// Pools of prefab clones over a component type T, kept in two lists that every Manager<T> of the running scene
// shares: the pooled objects, one pool per prefab in creation order, and the T components of those objects. The
// owner makes its pools once, when it is set up; the clones belong to the scene and live as long as it does. The
// first manager of a class to unload empties both lists; later ones find them empty.
template <class T> class Manager : public Component {
public:
    using Pool = std::vector<ObjectRef<GameObject>>;
    using ComponentPool = std::vector<ObjectRef<Component>>;

    static inline std::vector<Pool> ObjectPools;
    static inline std::vector<ComponentPool> ComponentPools;

    Manager() = default;
    Manager(const Manager &source) = default;

    // Appends one pool of count switched-off clones of the prefab (object 0, object 1, ...). A count of 0, or no
    // prefab, appends an empty pool, so that pool k stays the pool of the owner's k-th prefab.
    static void CreatePool(std::uint32_t count, Prefab *prefab) {
        ObjectPools.push_back(pooled_objects::MakeClones(prefab, count));
    }

    // Appends to ComponentPools one vector for every pool that exists now, naming the first T of each pooled object
    // in order (reference name "comp", owner the object). It never empties the list first: a second call appends a
    // second copy. An object without a T, or one that is gone, gets an unset reference in its place.
    static void CollectComponents() {
        for (Pool &pool : ObjectPools) {
            ComponentPool components;
            components.reserve(pool.size());
            for (ObjectRef<GameObject> &reference : pool) {
                GameObject *object = reference.Get();
                T *component = object != nullptr ? object->template GetComponent<T>() : nullptr;
                if (component != nullptr) {
                    components.emplace_back(component->uid_, "comp", object->uid_);
                } else {
                    components.emplace_back();
                }
            }
            ComponentPools.push_back(std::move(components));
        }
    }

    // The T the reference names, looked up on its object each time; null when it is unset or gone.
    static T *Find(const ObjectRef<Component> &reference) {
        if (!reference.IsSet()) {
            return nullptr;
        }
        return dynamic_cast<T *>(FindComponentByUid(reference.ownerId, reference.uid));
    }

    // Both lists emptied; the pooled objects stay with the scene.
    static void ResetGlobals() {
        ObjectPools.clear();
        ComponentPools.clear();
    }

    void OnUnload() override { ResetGlobals(); }
};
