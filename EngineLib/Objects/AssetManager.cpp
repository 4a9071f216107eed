#include "EngineLib/Objects/AssetManager.h"

#include "EngineLib/Objects/ObjectRefLookup.h"
#include "EngineLib/Objects/Prefab.h"

namespace AssetManager {

std::unordered_map<std::uint64_t, Prefab *> PrefabMap;
std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeMap;
std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;
std::unordered_map<std::uint64_t, VulkanMaterial *> MaterialMap;
std::unordered_map<std::uint64_t, Animation *> AnimationMap;
std::unordered_map<std::uint64_t, MaterialGraph *> MaterialGraphMap;
std::unordered_map<std::uint64_t, AvatarMask *> AvatarMaskMap;
std::unordered_map<std::uint64_t, SpriteAnimation *> SpriteAnimationMap;

namespace {

// References to prefabs find them in the prefab map.
const bool kPrefabFinderInstalled = [] {
    ObjectRefLookup<Prefab>::Finder = [](std::uint64_t uid, std::uint64_t) -> Prefab * {
        const auto found = PrefabMap.find(uid);
        return found == PrefabMap.end() ? nullptr : found->second;
    };
    return true;
}();

} // namespace

void LoadAllAssets() {}

void UnloadAllAssets() {}

Prefab *FindPrefab(const std::string &name) {
    for (const auto &[uid, prefab] : PrefabMap) {
        if (prefab && prefab->GetName() == name) {
            return prefab;
        }
    }
    return nullptr;
}

} // namespace AssetManager
