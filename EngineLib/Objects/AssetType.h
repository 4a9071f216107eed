#pragma once
#include <array>
#include <cstdint>

// The kind of an asset, object or component. The numbers are stored in files and never change.
enum class AssetType : std::int32_t {
    GameObject = 0,
    Prefab = 1,
    Scene = 2,
    Transform = 3,
    BehaviourTree = 4,
    Component = 5,
    Mesh = 6,
    Texture = 7,
    Material = 8,
    Animation = 9,
    MaterialGraph = 10,
    Event = 11,
    Font = 12,
    Sound = 13,
    AvatarMask = 14,
    StaticAsset = 15,
    WaypointGraph = 16,
    SpriteAnimation = 17,
    PrefabMeta = 18,
};

inline constexpr std::size_t kAssetTypeCount = 19;

// The kinds' names in the same order, for messages.
inline constexpr std::array<const char *, kAssetTypeCount> AssetTypeNames = {
    "GameObject", "Prefab",      "Scene",         "Transform",       "BehaviourTree", "Component", "Mesh",
    "Texture",    "Material",    "Animation",     "MaterialGraph",   "Event",         "Font",      "Sound",
    "AvatarMask", "StaticAsset", "WaypointGraph", "SpriteAnimation", "PrefabMeta"};

// The name of a kind; "" for a number outside the table.
inline const char *AssetTypeName(AssetType type) {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(kAssetTypeCount)) {
        return "";
    }
    return AssetTypeNames[static_cast<std::size_t>(index)];
}
