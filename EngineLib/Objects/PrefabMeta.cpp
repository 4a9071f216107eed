/*
 * Builds the metadata path from AssetRoot, which must be set before construction, and leaves the
 * writing to the serializer; its property table lists only the base.
 */
#include "EngineLib/Objects/PrefabMeta.h"

#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/PrefabSerializer.h"

// clang-format off
PROPERTY_TABLE(PrefabMeta,
    PROPERTY_BASE(StaticAsset));
// clang-format on

PrefabMeta::PrefabMeta(const std::string &name, std::uint64_t uid) : StaticAsset(uid, AssetType::PrefabMeta, name) {
    SetFilePath(AssetRoot + "Prefabs\\" + name + ".pfb.meta");
}

bool PrefabMeta::Save() {
    return Serializer::WritePrefabMeta(*this);
}
