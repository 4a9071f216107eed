/*
 * Ties an avatar mask's file path to its name; renaming changes only memory, and Save writes the
 * file.
 */
#include "EngineLib/Objects/AvatarMask.h"

#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"

AvatarMask::AvatarMask(const std::string &name, std::uint64_t uid) : StaticAsset(uid, AssetType::AvatarMask, name) {
    SetFilePath(AssetFilePath(kFolder, name, kExtension));
    RebuildPropertyRecords();
}

void AvatarMask::SetName(const std::string &name) {
    // The argument may be a reference to name_ itself, so a copy is taken before the base class
    // changes it.
    const std::string newName = name;
    StaticAsset::SetName(newName);
    SetFilePath(AssetFilePath(kFolder, newName, kExtension));
}

bool AvatarMask::Save() {
    return Serializer::WriteAvatarMask(this);
}
