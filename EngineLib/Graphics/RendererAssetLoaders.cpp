#include "EngineLib/Graphics/RendererAssetLoaders.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanMaterialPreviews.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/AssetLoaders.h"

#include <exception>

namespace RendererAssetLoaders {

void Fill() {
    AssetLoaderTable &table = AssetLoaders();
    table.textureFiles = &VulkanTexture::LoadFiles;
    table.meshFiles = &VulkanMesh::LoadFiles;
    table.materialGraphMade = &VulkanMaterialPreviews::Register;
    table.meshFrameCount = [](std::uint32_t slot) -> std::int64_t {
        if (!MeshRegistryReady) {
            return -2; // no mesh is loaded yet: nothing can be told
        }
        if (slot >= MeshSlots.size() || MeshSlots[slot].vertices.empty()) {
            return -1;
        }
        return static_cast<std::int64_t>(MeshSlots[slot].animationFrames.size());
    };
    table.materialGraphLoaded = [](std::uint64_t uid) {
        try {
            VulkanMaterialPreviews::Create(uid);
        } catch (const std::exception &error) {
            // A preview the device cannot make leaves the graph without one; loading goes on.
            Output::Stream() << error.what() << std::endl;
        }
    };
}

} // namespace RendererAssetLoaders
