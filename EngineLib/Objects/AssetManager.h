#pragma once
#include <cstdint>
#include <unordered_map>

class BehaviourTree;

// The assets of the raw folder, loaded once when the game state loads. Stand-in until the asset manager exists:
// loading and unloading do nothing; the per-agent behaviour trees are kept here.
namespace AssetManager {

extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;

void LoadAllAssets();
void UnloadAllAssets();

} // namespace AssetManager
