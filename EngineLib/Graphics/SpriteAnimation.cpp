/*
 * Ties a sprite animation asset's name to its file path and its saved form, and enters loaded
 * animations into the asset manager's map.
 */
#include "EngineLib/Graphics/SpriteAnimation.h"

#include "EngineLib/Misc/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"

// clang-format off
PROPERTY_TABLE(SpriteAnimation,
    PROPERTY_BASE(StaticAsset),
    PROPERTY_AS(playMode, AnimationType),
    PROPERTY_AS(textureID, VulkanTextureData),
    PROPERTY(startingKeyFrame),
    PROPERTY(endingKeyFrame),
    PROPERTY(duration),
    PROPERTY(rows),
    PROPERTY(columns));
// clang-format on

SpriteAnimation::SpriteAnimation() : StaticAsset(GenerateUID(), AssetType::SpriteAnimation, "New Sprite Animation") {
    SetFilePath(AssetFilePath(kFolder, name_, kExtension));
    RebuildPropertyRecords();
}

void SpriteAnimation::SetName(const std::string &name) {
    // The argument may refer to this asset's own name_, so a copy is taken before the base class
    // renames; the path below is then built from the intended name.
    const std::string newName = name;
    StaticAsset::SetName(newName);
    SetFilePath(AssetFilePath(kFolder, newName, kExtension));
    RebuildPropertyRecords();
    Save();
}

bool SpriteAnimation::Save() {
    return Serializer::WriteStaticAsset(this);
}

SpriteAnimation *SpriteAnimation::Load(std::istream &in) {
    SpriteAnimation *animation = Serializer::LoadStaticAsset<SpriteAnimation>(in);
    Serializer::EnterAsset(AssetManager::SpriteAnimationMap, animation);
    return animation;
}
