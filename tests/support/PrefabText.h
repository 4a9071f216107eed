#pragma once
#include <cstdint>
#include <map>
#include <string>

class Component;
class GameObject;

namespace testing_support {

// The text of a prefab file holding the tree: the header with the name and uid, then the root's record and its
// descendants'.
std::string PrefabText(GameObject *root, const std::string &name, std::uint64_t uid);

// Every enumerated property of the component, path to value as the serializer writes it.
std::map<std::string, std::string> PropertyValues(const Component &component);

} // namespace testing_support
