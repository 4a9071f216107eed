#pragma once
// The prefabs of the player, the puppet, the string segment and every effect the two spawn.
#include <string>
#include <vector>

namespace demo {

inline constexpr const char *kPlayerPrefabName = "Player";
inline constexpr const char *kPuppetPrefabName = "Puppet";
inline constexpr const char *kStringSegmentPrefab = "String Segment";

// The effect prefabs written, by name.
const std::vector<std::string> &EffectPrefabNames();
// Writes the string segment, the effect prefabs, "Player" and "Puppet" into Assets\Prefabs. False when a file was not
// written.
bool WriteCharacterPrefabs();

} // namespace demo
