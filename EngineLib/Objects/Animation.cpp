#include "EngineLib/Objects/Animation.h"

#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"

// clang-format off
PROPERTY_TABLE(Animation,
    PROPERTY_BASE(StaticAsset),
    PROPERTY_AS(playMode, AnimationType),
    PROPERTY_AS(meshID, VulkanMeshData),
    PROPERTY(startingKeyFrame),
    PROPERTY(endingKeyFrame),
    PROPERTY(duration));
// clang-format on

Animation::Animation() : StaticAsset(GenerateUID(), AssetType::Animation, "New Animation") {
    SetFilePath(AssetFilePath(kFolder, name_, kExtension));
    RebuildPropertyRecords();
}

void Animation::SetName(const std::string &name) {
    Serializer::RenameStaticAsset(*this, name);
}

bool Animation::Save() {
    return Serializer::WriteStaticAsset(this);
}

Animation *Animation::Load(std::istream &in) {
    return Serializer::LoadStaticAssetInto(in, AssetManager::AnimationMap);
}
