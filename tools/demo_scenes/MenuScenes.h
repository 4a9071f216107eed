#pragma once
// The menus: the main-menu scene the game opens on and the levels' "UI Manager" prefab, built object by object from
// the menu names and written with the engine's own writers.

#include <cstdint>

class Prefab;

namespace demo {

// Where the levels place their instance of the "UI Manager" prefab: the root's uid, its objects' after it.
inline constexpr std::uint64_t kLanternHallMenuUid = 4101;
inline constexpr std::uint64_t kGardenWalkMenuUid = 2801;

// Writes "Assets\Scenes\MainMenu.scn", its stage holding instances of the two character prefabs. False when the file
// was not written.
bool WriteMainMenuScene(Prefab *player, Prefab *puppet);
// Writes "Assets\Prefabs\UI Manager.pfb": the pause menu, the settings, the level's quit confirmation, the win
// screen and the report screen of the pick-up pop-up. False when the file was not written.
bool WriteLevelMenuPrefab();

} // namespace demo
