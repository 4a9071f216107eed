// The renderer's graphics assets: what start-up brings up inside Init, the game load's streaming of the listed
// textures and meshes behind a loading screen, the GPU objects made from them once, and their release (with the
// asset lists written back) at shut-down.
#include "EngineLib/Graphics/AssetListFile.h"
#include "EngineLib/Graphics/VulkanCore.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;
// Meshes read per loading frame.
constexpr int32_t kMeshBatch = 4;
// The loading animation holds this frame while textures stream and meshes load.
constexpr int32_t kStreamingFrame = 42;
constexpr float kIntroSeconds = 0.8f;

// The passes the font pipeline's two variants are built for: scene texts, then glowing texts.
std::vector<VkRenderPass> FontPasses() {
    return {VulkanCore::LightingPass, VulkanCore::LightingLoadPass};
}

// One loading-screen step: the progress text at the top left in white, then one frame. While a trace is attached
// the step is noted with the animation frame it shows.
void DrawLoadingText(const std::string &text) {
    if (CallTrace::Sink != nullptr) {
        CallTrace::Note("Loading frame " + std::to_string(LoadingFrame) + ": " + text);
    }
    LoadingScreen::DrawText(text, 1.0f);
    LoadingScreen::RenderFrame();
}

// Done of total as a whole percentage, rounded half up.
int32_t Percent(int32_t done, int32_t total) {
    return static_cast<int32_t>(std::trunc(static_cast<float>(done) / static_cast<float>(total) * 100.0f + 0.5f));
}

// The slot numbering: 0 to 511 free in ascending order, 512 to 1322 fixed at their own numbers, and "None".
void NumberTextureSlots() {
    TextureFreeSlots.clear();
    for (int32_t slot = 0; slot < VulkanTexture::kListedSlots; ++slot) {
        TextureFreeSlots.push_back(slot);
    }
    for (int32_t slot = VulkanTexture::kListedSlots; slot < VulkanTexture::kSlotCount; ++slot) {
        TextureSlots[static_cast<size_t>(slot)].slotIndex = slot;
        TextureSlots[static_cast<size_t>(slot)].uid_ = static_cast<uint64_t>(slot);
    }
    NoneTexture.uid_ = kAllOnes;
    NoneTexture.slotIndex = -1;
    NoneTexture.name_ = "None";
    TextureRegistryReady = true;
}

// The loading animation's sprite sheet in its own slot, read and made at once so that the first loading frame
// shows it.
void LoadLoadingSheet() {
    VulkanTexture &sheet = TextureSlots[VulkanCore::kLoadingSheetSlot];
    if (sheet.slotIndex != VulkanCore::kLoadingSheetSlot) {
        sheet.slotIndex = VulkanCore::kLoadingSheetSlot;
        sheet.uid_ = static_cast<uint64_t>(VulkanCore::kLoadingSheetSlot);
        sheet.filePath = AssetRoot + "Textures\\UI\\UI_loadingScreen_spritesheet.dds";
        sheet.SetFilePath(sheet.filePath);
    }
    // The slot holds the sheet now: handing it out as a free slot would let another file overwrite it.
    TextureFreeSlots.erase(std::remove(TextureFreeSlots.begin(), TextureFreeSlots.end(), VulkanCore::kLoadingSheetSlot),
                           TextureFreeSlots.end());
    ddsLoader::Free(sheet.ddsData);
    sheet.ddsData = ddsLoader::Load(sheet.fullPath_);
    if (sheet.ddsData != nullptr) {
        sheet.width = sheet.ddsData->width;
        sheet.height = sheet.ddsData->height;
        if (sheet.ddsData->mipCount == 0) {
            sheet.ddsData->mipCount = 1;
        }
    }
    // Start-up writes the descriptor sets after this, with the sheet's view in them: its image needs no rebuild.
    const bool rebuildPending = VulkanCore::RebuildRequested;
    sheet.CreateImage();
    VulkanCore::RebuildRequested = rebuildPending;
}

// The texture phase of the loading screen: the list, the intro and the streaming.
void LoadTextures() {
    Output::Stream() << "Initialising mega texture" << std::endl;
    if (!VulkanTexture::LoadMegaTexture(AssetRoot + "MegaTexture.mgt")) {
        // Without a list the two default textures are all there is; no texture loading screen.
        VulkanTexture::LoadFile(AssetRoot + "Textures\\DefaultTexture.dds");
        VulkanTexture::LoadFile(AssetRoot + "Textures\\DefaultNormal.dds");
        return;
    }
    LoadingScreen::Begin();
    while (LoadingTimer < kIntroSeconds) {
        LoadingScreen::Advance();
        LoadingFrame = 1 - static_cast<int32_t>(std::trunc(LoadingTimer / -kIntroSeconds * 40.0f));
        DrawLoadingText("Loading Textures... 0%");
    }
    while (TextureLoadDone < TextureLoadTotal) {
        VulkanTexture::StreamQueued();
        LoadingFrame = kStreamingFrame;
        DrawLoadingText("Loading Textures... " + std::to_string(Percent(TextureLoadDone, TextureLoadTotal)) + "%");
    }
}

// The mesh phase: the list, then at most four meshes per frame.
void LoadMeshes() {
    Output::Stream() << "Initialising mega mesh" << std::endl;
    if (!VulkanMesh::LoadMegaMesh(AssetRoot + "MegaMesh.mgm")) {
        return;
    }
    DrawLoadingText("Loading Meshes... 0%");
    while (MeshLoadDone < MeshLoadTotal) {
        const int32_t batch = std::min(kMeshBatch, MeshLoadTotal - MeshLoadDone);
        for (int32_t i = 0; i < batch; ++i) {
            if (MeshLoadQueue.empty()) {
                // The counters cannot be met any more: count the rest as done.
                MeshLoadDone = MeshLoadTotal;
                break;
            }
            const int32_t slot = MeshLoadQueue.front();
            MeshLoadQueue.pop_front();
            // A listed mesh that does not load keeps its slot (drawn as no mesh), so that no other file is filed
            // into it and the list keeps its entry for the next run.
            MeshSlots[static_cast<size_t>(slot)].Load();
            ++MeshLoadDone;
        }
        DrawLoadingText("Loading Meshes... " + std::to_string(Percent(MeshLoadDone, MeshLoadTotal)) + "%");
    }
}

// Shut-down empties the texture registry: a later start-up numbers and fills it afresh.
void ResetTextureRegistry() {
    for (VulkanTexture &texture : TextureSlots) {
        texture = VulkanTexture();
    }
    for (VulkanTexture &texture : ExtraTextureSlots) {
        texture = VulkanTexture();
    }
    NoneTexture = VulkanTexture();
    TextureFreeSlots.clear();
    TextureLoadQueue.clear();
    TextureLoadTotal = 0;
    TextureLoadDone = 0;
    PendingTextureFiles.clear();
    TextureRegistryReady = false;
}

} // namespace

void VulkanCore::InitGraphicsAssets() {
    Output::Stream() << "Initialising all graphics assets" << std::endl;
    GraphicsSettings::Load(AssetRoot + "GraphicsSettings.cfg");
    CreateDefaultTextures();
    VulkanDefaultImages::CreatePreviewFallbacks();

    Output::Stream() << "Initialising light textures" << std::endl;
    NumberTextureSlots();
    Output::Stream() << "Initialising light meshes" << std::endl;
    VulkanMesh::InitBuiltInMeshes();
    Output::Stream() << "Initialising light fonts" << std::endl;
    VulkanFont::InitPipeline(FontPasses());
    Output::Stream() << "Initialising mega font" << std::endl;
    VulkanFont::LoadMegaFont(AssetRoot + "MegaFont.mgf");
    LoadLoadingSheet();
}

void VulkanCore::LoadGraphicsAssets() {
    CallTrace::Note("VulkanCore::LoadGraphicsAssets");
    GraphicsAssetsLoaded = true;
    LoadTextures();
    LoadMeshes();
    DrawLoadingText("Loading Misc...");
    Output::Stream() << "Finished initialising graphics assets" << std::endl;
}

void VulkanCore::CreateGraphicsResources() {
    CallTrace::Note("VulkanCore::CreateGraphicsResources");
    if (GraphicsResourcesCreated) {
        return;
    }
    if (Device != VK_NULL_HANDLE) {
        // The mesh uploads replace buffers: no loading frame may still be reading any.
        vkDeviceWaitIdle(Device);
    }
    for (VulkanTexture &texture : TextureSlots) {
        texture.CreateImage();
    }
    for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
        MeshSlots[static_cast<size_t>(slot)].Upload();
    }
    // Particle systems, line and trail renderers registered before now get their buffers; later ones get theirs as
    // they register.
    for (const int32_t slot : ParticleSystems.usedSlots) {
        if (ParticleSystem *system = ParticleSystems.slots[static_cast<size_t>(slot)]) {
            system->CreateInstanceBuffer();
        }
    }
    for (LineRenderer *line : LineRenderers.slots) {
        if (line != nullptr) {
            line->CreateVertexBuffer();
        }
    }
    for (TrailRenderer *trail : TrailRenderers.slots) {
        if (trail != nullptr) {
            trail->CreateVertexBuffer();
        }
    }
    GraphicsResourcesCreated = true;
}

void VulkanCore::FreeGraphicsAssets() {
    DestroyDefaultTextures();
    VulkanDefaultImages::DestroyPreviewFallbacks();

    // The texture and mesh lists are read by the game load: a renderer that shuts down before it (a start-up that
    // ends early) holds none of their slots, and writing its empty tables would wipe the lists.
    if (GraphicsAssetsLoaded) {
        VulkanTexture::SaveMegaTexture(AssetRoot + "MegaTexture.mgt");
        VulkanMesh::SaveMegaMesh(AssetRoot + "MegaMesh.mgm");
    }
    VulkanFont::SaveMegaFont(AssetRoot + "MegaFont.mgf");
    AssetListFile::ForgetAll();

    for (VulkanTexture &texture : TextureSlots) {
        texture.Destroy();
    }
    for (VulkanTexture &texture : ExtraTextureSlots) {
        texture.Destroy();
    }
    ResetTextureRegistry();
    for (VulkanMesh &mesh : MeshSlots) {
        mesh.FreeBuffers();
    }
    MeshLoadQueue.clear();
    MeshLoadTotal = 0;
    MeshLoadDone = 0;
    VulkanFont::DestroyAll();
    // A later start-up in the same process begins afresh.
    GraphicsAssetsLoaded = false;
    GraphicsResourcesCreated = false;
}

void VulkanCore::CreateDefaultTextures() {
    VulkanDefaultImages::CreateDefaultTextures();
}

void VulkanCore::DestroyDefaultTextures() {
    VulkanDefaultImages::DestroyDefaultTextures();
}

// The loading screen's frame is the renderer's frame.
void LoadingScreen::RenderFrame() {
    VulkanCore::DrawFrame();
}
