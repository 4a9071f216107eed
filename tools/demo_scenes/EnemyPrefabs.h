#pragma once

namespace demo {

// The enemy prefabs: "LightEnemy", which sleeps until woken, "LightEnemyFloating", which floats down onto its
// place, and "HeavyEnemy". False when one is not written.
bool WriteEnemyPrefabs();

// The heavy enemy's prefab "HeavyEnemy", disguised until woken (HeavyEnemyPrefab.cpp). False when it is not written.
bool WriteHeavyEnemyPrefab();

} // namespace demo
