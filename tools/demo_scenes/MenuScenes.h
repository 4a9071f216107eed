#pragma once
// The menus: the main-menu scene the game opens on and the levels' "UI Manager" prefab, built object by object from
// the menu names and written with the engine's own writers.

namespace demo {

// Writes "Assets\Scenes\MainMenu.scn". False when the file was not written.
bool WriteMainMenuScene();
// Writes "Assets\Prefabs\UI Manager.pfb": the pause menu, the settings, the level's quit confirmation and the win
// screen. False when the file was not written.
bool WriteLevelMenuPrefab();

} // namespace demo
