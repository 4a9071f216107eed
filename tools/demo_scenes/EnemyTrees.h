#pragma once
// The enemies' behaviour trees: "LightEnemy", "HeavyEnemy", "Turret" and "TurretSpinner".

namespace demo {

// Builds each tree from the node prototypes and writes it with the engine's tree writer as AssetRoot +
// "BehaviourTrees\<tree>.bht" (the folder is made when missing). False when a file was not written.
bool WriteEnemyTrees();

} // namespace demo
