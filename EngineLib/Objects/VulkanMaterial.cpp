/*
 * Describes a material's properties for serialization and ties its name to its file, leaving the
 * reading, writing and renaming to Serializer. SetName reduces a name through FileNameFor first,
 * so the rename receives a bare file name.
 */
#include "EngineLib/Objects/VulkanMaterial.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/RawFolderLoader.h"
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
    SetFilePath(AssetRoot + kFolder + kExtension);
    RebuildPropertyRecords();
}

std::string VulkanMaterial::FileNameFor(const std::string &name) {
    const std::size_t separator = name.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? name : name.substr(separator + 1);
    // The search also finds nothing in an empty string, so one test refuses both cases: "a/steel"
    // gives "steel", while "steel/" leaves "" and "a/.." leaves "..".
    if (fileName.find_first_not_of('.') == std::string::npos) {
        return "";
    }
    return fileName;
}

void VulkanMaterial::SetName(const std::string &name) {
    const std::string fileName = FileNameFor(name);
    if (fileName.empty()) {
        Output::Stream() << "Invalid material name : " << name << std::endl;
        // Returning before the rename leaves the material's name, path and file as they were.
        return;
    }
    Serializer::RenameStaticAsset(*this, fileName);
}

bool VulkanMaterial::Save() {
    return Serializer::WriteStaticAsset(this);
}

VulkanMaterial *VulkanMaterial::Load(std::istream &in) {
    return Serializer::LoadStaticAssetInto(in, AssetManager::MaterialMap);
}
