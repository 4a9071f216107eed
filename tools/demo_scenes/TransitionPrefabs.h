#pragma once
// The prefab of the loading screen that scene changes show.

namespace demo {

// Writes "Level Transition" into Assets\Prefabs. False when the file was not written.
bool WriteLevelTransitionPrefab();

} // namespace demo
