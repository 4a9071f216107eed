#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameObject;

namespace testing_support {

// An enemy prefab's model as the enemy binds it: the child under the mesh name with an animator listing the clips
// in order, a renderer of the mesh and a shake; a line renderer on each string bone and a trail renderer on each
// trail, found anywhere below the root.
struct EnemyModel {
    std::string mesh;
    std::vector<std::string> clips;
    std::uint32_t meshIndex = 0;
    std::vector<std::string> stringBones;
    std::vector<std::string> trails;
};
void ExpectEnemyModel(GameObject *root, const EnemyModel &model);

} // namespace testing_support
