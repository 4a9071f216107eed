#pragma once
#include <cstdint>

namespace Serializer {

// Record types of the text format. The numbers are part of the format's tables and never change.
enum class ScopeType : std::int32_t {
    None = 0, // any header whose name is not a known record type
    Scene = 1,
    GameObject = 2,
    Component = 3,
    Variable = 4,
    Prefab = 5,
    BehaviourTree = 6,
    BehaviourNode = 7,
    VulkanMaterial = 8, // never written as a header: the static-asset writer's starting scope (depth 1)
    StaticAsset = 9,
    MaterialGraph = 10, // written as "$0MaterialGraph{"; not in the name or depth tables
    MaterialNode = 11,  // written as "$0MaterialNode{"; not in the name or depth tables
    AvatarMask = 12,    // written as "$0AvatarMask{"; not in the name or depth tables
    RemoveComponent = 13,
    UpdateComponent = 14,
    UpdateGameObject = 15,
    PrefabInstance = 16,
    PrefabMeta = 17,
    RemoveGameObject = 18,
    RootGameObject = 19,
};

} // namespace Serializer
