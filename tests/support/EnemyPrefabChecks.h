#pragma once
#include <array>
#include <cstddef>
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
// The same, of the content's lists of clips and trails.
template <std::size_t Clips, std::size_t Trails>
void ExpectEnemyModel(GameObject *root, const char *mesh, const std::array<const char *, Clips> &clips,
                      std::uint32_t meshIndex, const std::array<const char *, 2> &stringBones,
                      const std::array<const char *, Trails> &trails) {
    ExpectEnemyModel(root, EnemyModel{mesh,
                                      {clips.begin(), clips.end()},
                                      meshIndex,
                                      {stringBones.begin(), stringBones.end()},
                                      {trails.begin(), trails.end()}});
}

} // namespace testing_support
