#include "EngineLib/Objects/AssetManager.h"

namespace AssetManager {

std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;

void LoadAllAssets() {}

void UnloadAllAssets() {}

} // namespace AssetManager
