#pragma once
#include <cstdint>
#include <string>

class GameObject;

namespace testing_support {

// The prefab file text of an object tree: the header with the name and uid, then the root's record and its
// descendants'.
std::string PrefabText(GameObject *root, const std::string &name, std::uint64_t uid);

} // namespace testing_support
