#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

class BehaviourTree;
class Prefab;

// The assets of the raw folder, loaded once when the game state loads. Built so far: the prefab map, which the
// prefab reader fills, and the look-up of prefabs by name; loading and unloading all assets do nothing yet. The
// per-agent behaviour trees are kept here.
namespace AssetManager {

// Prefabs by uid; a prefab whose uid is present already is not entered. The map owns its prefabs.
extern std::unordered_map<std::uint64_t, Prefab *> PrefabMap;
extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;

void LoadAllAssets();
void UnloadAllAssets();

// The first prefab of the map whose name (Prefab::GetName) is exactly the name; null when none is.
Prefab *FindPrefab(const std::string &name);

} // namespace AssetManager
