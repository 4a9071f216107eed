#pragma once
// The combat level (CombatLevelLayout.h): three rooms of enemies and turrets behind walls with door gaps.

class Prefab;

namespace demo {

// Writes "Assets\Scenes\CombatLevel.scn" with the play area's rig from the character prefabs, the level's HUD and
// "UI Manager" instances and the enemies from their prefabs in Assets\Prefabs (written before), then the enemies'
// waypoint graph "Assets\WaypointGraphs\CombatLevel.wpg" through navgen. False when either was not written.
bool WriteCombatLevel(Prefab *player, Prefab *puppet, Prefab *hud, Prefab *menus);

} // namespace demo
