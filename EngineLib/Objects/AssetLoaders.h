#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The device work of asset loading. This layer reads the asset records from their files; what the device makes of
// them (textures, meshes, material-graph previews) the renderer does through this table, which start-up fills with
// the renderer's entries (EngineHooks). An empty entry skips that work, so without a renderer (the object model's
// tests) the assets load as records only.
struct AssetLoaderTable {
    // The ".dds" and ".boi" files the raw folder walk found, handed to the renderer's texture and mesh registries,
    // which load them once the device exists.
    void (*textureFiles)(const std::vector<std::string> &files) = nullptr;
    void (*meshFiles)(const std::vector<std::string> &files) = nullptr;
    // A material graph was made under this uid: the renderer keeps a preview slot for it.
    void (*materialGraphMade)(std::uint64_t uid) = nullptr;
    // A material graph was entered in the asset map: the renderer makes its preview's targets, drawn next frame.
    void (*materialGraphLoaded)(std::uint64_t uid) = nullptr;
    // The baked frames of the mesh in the slot; -1 when the slot is outside the table or holds no mesh, -2 when the
    // renderer has loaded no mesh yet.
    std::int64_t (*meshFrameCount)(std::uint32_t slot) = nullptr;
};

// The table in use; every entry empty until start-up fills it.
AssetLoaderTable &AssetLoaders();
