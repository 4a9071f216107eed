#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

class Animation;
class AvatarMask;
class BehaviourTree;
class MaterialGraph;
class Prefab;
class SpriteAnimation;
class VulkanMaterial;

// The assets of the raw folder, loaded once when the game state loads. Built so far: the maps the asset readers
// enter their assets in (each map owns its assets; an asset whose uid is present already is not entered), the
// look-up of prefabs by name and the per-agent behaviour trees. Loading and unloading all assets do nothing yet.
namespace AssetManager {

// Prefabs by uid; a prefab whose uid is present already is not entered. The map owns its prefabs.
extern std::unordered_map<std::uint64_t, Prefab *> PrefabMap;
extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeMap;
extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;
extern std::unordered_map<std::uint64_t, VulkanMaterial *> MaterialMap;
extern std::unordered_map<std::uint64_t, Animation *> AnimationMap;
extern std::unordered_map<std::uint64_t, MaterialGraph *> MaterialGraphMap;
extern std::unordered_map<std::uint64_t, AvatarMask *> AvatarMaskMap;
extern std::unordered_map<std::uint64_t, SpriteAnimation *> SpriteAnimationMap;

void LoadAllAssets();
void UnloadAllAssets();

// The first prefab of the map whose name (Prefab::GetName) is exactly the name; null when none is.
Prefab *FindPrefab(const std::string &name);

} // namespace AssetManager
