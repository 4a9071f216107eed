#pragma once
// The cutscene scenes of the game.

namespace demo {

// Writes "Assets\Scenes\IntroCutscene.scn": the three pages between the main menu and the training level. False
// when the file was not written.
bool WriteIntroCutscene();

} // namespace demo
