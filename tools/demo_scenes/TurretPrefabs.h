#pragma once
// The prefabs of the turrets and their bullet: "Bullet", "TurretSingle", "TurretTriple" and "TurretFloating".

namespace demo {

inline constexpr const char *kBulletPrefabName = "Bullet";
inline constexpr const char *kTurretSinglePrefabName = "TurretSingle";
inline constexpr const char *kTurretTriplePrefabName = "TurretTriple";
inline constexpr const char *kTurretFloatingPrefabName = "TurretFloating";

// Writes the four into Assets\Prefabs from the enemy content's names. False when a file was not written.
bool WriteTurretPrefabs();

} // namespace demo
