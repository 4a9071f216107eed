#pragma once
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class Prefab;

// A pool of instances of one prefab, made in advance and kept inactive in the current scene; GetNextInstance hands
// out an inactive one and activates it. A plain member of the components that use it.
class PrefabInstancer {
public:
    std::uint64_t nextIndex_ = 0;                  // advanced by every GetNextInstance, back to 0 at the count
    ObjectRef<GameObject> owner_;                  // the object the instancer serves
    std::vector<ObjectRef<GameObject>> instances_; // in the order made

    // Finds the prefab by name and makes count instances of it; a name no prefab has makes none.
    void Instantiate(int count, const std::string &prefabName, GameObject *parent, const std::string &namePrefix);
    // Makes count instances of the prefab: named namePrefix + " " + i, put under the current scene's root and then
    // under the parent when one is given, told OnInstantiate (not OnInit) and deactivated.
    void Instantiate(int count, Prefab *prefab, GameObject *parent, const std::string &namePrefix);
    // The first inactive instance, activated with its children; an unset reference when every instance is active.
    ObjectRef<GameObject> GetNextInstance();

private:
    void SetOwner(GameObject *parent);
};
