#pragma once
// The main menu's stage: the floor the characters stand on, the player and the puppet from their prefabs, what their
// set-up finds by name in a scene, and the "PlayerCinematics" walk that the menu's Play button begins.

#include <cstdint>

class GameObject;
class Prefab;

namespace demo {

// The stage's objects take the uids from here (the puppet's and the player's instances after the others).
inline constexpr std::uint64_t kMenuStageUid = 6001;

// Builds the stage under the scene root.
void MenuStage(GameObject *root, Prefab *player, Prefab *puppet);

} // namespace demo
