/*
 * Lists the properties a clip stores, after those of its base, and leaves renaming, saving and
 * loading to the static-asset serializer, which works through that table.
 */
#include "EngineLib/Objects/SpriteAnimation.h"

#include "EngineLib/Core/UidGenerator.h"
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
    // SetFilePath takes name_ back out of the path it is given, so the default name comes through
    // unchanged.
    SetFilePath(AssetFilePath(kFolder, name_, kExtension));
    // The base constructors leave the records empty.
    RebuildPropertyRecords();
}

void SpriteAnimation::SetName(const std::string &name) {
    Serializer::RenameStaticAsset(*this, name);
}

bool SpriteAnimation::Save() {
    return Serializer::WriteStaticAsset(this);
}

SpriteAnimation *SpriteAnimation::Load(std::istream &in) {
    return Serializer::LoadStaticAssetInto(in, AssetManager::SpriteAnimationMap);
}
