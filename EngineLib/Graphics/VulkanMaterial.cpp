/*
 * Lists a material's editable values in a property table and leaves renaming, writing and reading
 * to Serializer, so Save and Load parse nothing themselves. Load passes AssetManager::MaterialMap
 * as the map to load into.
 */
#include "EngineLib/Graphics/VulkanMaterial.h"

#include "EngineLib/Misc/RawFolderLoader.h"
#include "EngineLib/Misc/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"

// clang-format off
PROPERTY_TABLE(VulkanMaterial,
    PROPERTY_BASE(StaticAsset),
    PROPERTY(index).Flags(property::flags::kHidden),
    PROPERTY(shaderIndex),
    PROPERTY(metallic),
    PROPERTY(smoothness),
    PROPERTY(rimColor),
    PROPERTY(specularColor),
    PROPERTY(tintColor));
// clang-format on

VulkanMaterial::VulkanMaterial() : StaticAsset(GenerateUID(), AssetType::Material, "") {
    // A new material has an empty name, so its first path is just root, folder and extension.
    SetFilePath(AssetRoot + kFolder + kExtension);
    RebuildPropertyRecords();
}

void VulkanMaterial::SetName(const std::string &name) {
    Serializer::RenameStaticAsset(*this, name);
}

bool VulkanMaterial::Save() {
    return Serializer::WriteStaticAsset(this);
}

VulkanMaterial *VulkanMaterial::Load(std::istream &in) {
    return Serializer::LoadStaticAssetInto(in, AssetManager::MaterialMap);
}
