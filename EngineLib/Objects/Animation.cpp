/*
 * Keeps an animation clip's file path, property records and frame range in step. Renaming, saving
 * and loading go through the static-asset serializer, while ValueRead checks single values against
 * the mesh's frame count as they are read.
 */
#include "EngineLib/Objects/Animation.h"

#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetLoaders.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Properties/ReadContext.h"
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

// Frames are judged against the meshID held at the moment of the call, so the mesh slot has to be
// read before the two key frames.
void Animation::ValueRead(const std::string &path) {
    const auto frames = AssetLoaders().meshFrameCount;
    if (frames == nullptr) {
        return;
    }
    const std::int64_t count = frames(meshID);
    // A count of -2 means no mesh is loaded yet, so nothing can be judged; -1 goes on, to be
    // reported for the mesh slot.
    if (count < -1) {
        return;
    }
    if (path == "Animation/meshID") {
        if (count < 0) {
            ReadContext::ReportDamageAlone("mesh slot " + std::to_string(meshID) +
                                           " holds no mesh: the clip plays no pose");
        }
        return;
    }
    std::int32_t *frame = path == "Animation/startingKeyFrame" ? &startingKeyFrame
                          : path == "Animation/endingKeyFrame" ? &endingKeyFrame
                                                               : nullptr;
    // A frame outside the mesh's baked frames plays no pose; one far outside them makes the clip's frame count
    // meaningless. It is kept inside the frames the mesh has.
    if (frame == nullptr || count <= 0 || (*frame >= 0 && *frame < count)) {
        // With a count of 0 or -1 there is no last frame to clamp to, so the value stays as read.
        return;
    }
    // With 30 frames, -3 becomes 0 and 45 becomes 29, the last valid index.
    const std::int32_t mended = *frame < 0 ? 0 : static_cast<std::int32_t>(count - 1);
    ReadContext::ReportDamageAlone(path.substr(path.find('/') + 1) + " " + std::to_string(*frame) + " is outside the " +
                                   std::to_string(count) + " frames of the mesh in slot " + std::to_string(meshID) +
                                   ": read as " + std::to_string(mended));
    *frame = mended;
}
