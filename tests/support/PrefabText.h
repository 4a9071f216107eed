#pragma once
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <cstdint>
#include <map>
#include <string>

class Component;
class Prefab;

namespace testing_support {

// The text of a prefab file holding the tree: the header with the name and uid, then the root's record and its
// descendants'.
std::string PrefabText(GameObject *root, const std::string &name, std::uint64_t uid);

// Writes the tree as a prefab, reads the text back, which must print nothing, and checks that the prefab read writes
// the same text again. The prefab read (the caller deletes it), or null with a failure added when none was read.
Prefab *RoundTripPrefab(GameObject *root, const std::string &name, std::uint64_t uid);

// Every enumerated property of the component, path to value as the serializer writes it.
std::map<std::string, std::string> PropertyValues(const Component &component);

// The first component of class T (or derived from it) on the root's direct child of that name; null when either is
// missing.
template <class T> T *ChildComponent(GameObject *root, const std::string &child) {
    Transform *found = root != nullptr ? root->transform_.FindChild(child, false) : nullptr;
    GameObject *object = found != nullptr ? found->GetGameObject() : nullptr;
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

} // namespace testing_support
