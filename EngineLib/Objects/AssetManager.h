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

// The assets of the raw folder: every asset file is loaded once when the game state loads, kept in one map per kind
// keyed by uid, found by name, and freed when the game state unloads. Each map owns its assets (MemoryPool blocks);
// an asset whose uid is present already is not entered, and the one there stays.
namespace AssetManager {

extern std::unordered_map<std::uint64_t, Prefab *> PrefabMap;
extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeMap;
// Per-agent copies of behaviour trees; emptied by the game state's free step, not here.
extern std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;
extern std::unordered_map<std::uint64_t, VulkanMaterial *> MaterialMap;
extern std::unordered_map<std::uint64_t, Animation *> AnimationMap;
extern std::unordered_map<std::uint64_t, MaterialGraph *> MaterialGraphMap;
extern std::unordered_map<std::uint64_t, AvatarMask *> AvatarMaskMap;
extern std::unordered_map<std::uint64_t, SpriteAnimation *> SpriteAnimationMap;

// Loads every asset kind of the raw folder loader's file lists, in order: prefabs, the behaviour-node prototypes,
// behaviour trees, materials, animations, material graphs, avatar masks, sprite animations. A file that fails to
// read is not entered; the others still are. Always true.
bool LoadAllAssets();
// Frees every asset of every map, the node prototypes, and every standalone and editor object still alive (the
// transition copies, objects no scene holds).
void UnloadAllAssets();

// The first asset of the map whose name (its class's GetName) is exactly the name; null when none is.
Prefab *FindPrefab(const std::string &name);
// The tree agents get by that name. Tree files may share a tree name: all of them are entered, the one LoadAllAssets
// read first is the one found, and each later one prints a line that names both files.
BehaviourTree *FindBehaviourTree(const std::string &name);
Animation *FindAnimation(const std::string &name);
SpriteAnimation *FindSpriteAnimation(const std::string &name);

} // namespace AssetManager
