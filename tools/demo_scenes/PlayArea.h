#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>
#include <string>

class GameObject;
class Prefab;

namespace demo {

// A wall of the step mesh (2 x 0.25 x 1 on its base) stretched to the world box from low to high, on "Obstacle",
// under the registered object with the parent uid.
void Wall(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Vector3D &low, const Vector3D &high);

// What every level's play needs under the scene root: the player riding the puppet, whose capsule centre starts at
// puppetStart facing +z, the camera rig that follows them with the camera that chases it and takes the screen
// shakes, and the markers the characters find by name.
void PlayerRig(GameObject *root, Prefab *player, Prefab *puppet, const Vector3D &puppetStart);

// Builds Lantern Hall's play area under the scene root: the rig above, the walls, the dummies and the trigger volumes.
void PlayArea(GameObject *root, Prefab *player, Prefab *puppet);

} // namespace demo
