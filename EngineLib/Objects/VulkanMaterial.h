#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Objects/StaticAsset.h"

#include <cstdint>
#include <istream>
#include <string>

// A material: the shading parameters game components read by the material's uid, stored in
// "Materials\" + name + ".mtl" as a static-asset file.
class VulkanMaterial : public StaticAsset {
    PROPERTY_CLASS(VulkanMaterial);

public:
    inline static const std::string kFolder = "Materials\\";
    inline static const std::string kExtension = ".mtl";

    std::uint32_t index = 0;
    std::uint32_t shaderIndex = 0;
    float metallic = 1.0f;
    float smoothness = 1.0f;
    Color rimColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};

    // A fresh uid, the defaults above and the path of an unnamed material; records built.
    VulkanMaterial();

    // Renames the material, moves its path to the new name, rebuilds its records and saves it there at once (the
    // file at the old path stays). The name never leaves the materials folder: only its last path element is used,
    // and a name with no file name in it (empty, or only dots such as "..") is refused with a message.
    void SetName(const std::string &name) override;
    // The file name SetName uses for a name; empty when the name is refused.
    static std::string FileNameFor(const std::string &name);
    // Writes the static-asset file.
    bool Save() override;

    // Reads a ".mtl" file into a new material entered in AssetManager::MaterialMap (an entry already under its uid
    // is kept); null when the stream is not open or a header fails.
    static VulkanMaterial *Load(std::istream &in);
};
