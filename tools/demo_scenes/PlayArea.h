#pragma once
class GameObject;
class Prefab;

namespace demo {

// Builds the play area under the scene root: the characters from their prefabs, the camera rig, the markers the
// characters find by name, the walls, the dummies and the trigger volumes.
void PlayArea(GameObject *root, Prefab *player, Prefab *puppet);

} // namespace demo
