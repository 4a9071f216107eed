#pragma once

namespace demo {

// The enemy prefabs: "LightEnemy", which sleeps until woken, and "LightEnemyFloating", which floats down onto its
// place. False when one is not written.
bool WriteEnemyPrefabs();

} // namespace demo
