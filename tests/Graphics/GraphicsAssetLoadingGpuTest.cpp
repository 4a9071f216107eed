// The renderer's graphics assets over a run, on the headless platform with its manual clock: the loading screens of
// the game load (their animation frames and texts), the fallbacks without lists, the GPU objects made once, and
// the asset lists written back at shut-down.
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/Backend.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"
#include "tools/mesh_generator/MeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;

const char *const kSheet = "Textures/UI/UI_loadingScreen_spritesheet.dds";

// One loading-screen step as the trace holds it: the animation frame it showed and its text.
struct LoadingStep {
    int frame = 0;
    std::string text;
    bool operator==(const LoadingStep &) const = default;
};

std::ostream &operator<<(std::ostream &out, const LoadingStep &step) {
    return out << "(" << step.frame << ", \"" << step.text << "\")";
}

// A started renderer at an asset root of the test's own, with the trace attached.
class GraphicsAssetLoading : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested());
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        savedRoot_ = AssetRoot;
        AssetRoot = dir_.Path().string() + "/";
        CopyStagedShaders(dir_.Path());
        // The headless platform's manual clock: every drawn frame moves it by the frame time.
        platform::UseHeadlessBackend();
        LoadingFrame = 0;
    }
    void TearDown() override {
        CallTrace::Reset();
        if (started_) {
            Stop();
        }
        platform::headless::SetFrameTime(platform::headless::kFrameTime);
        LoadingFrame = 0;
        AssetRoot = savedRoot_;
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    }

    void Start() {
        testing_support::CaptureOutput();
        const bool initialised = VulkanCore::Init();
        output_ = testing_support::TakeCapturedOutput();
        ASSERT_TRUE(initialised) << output_;
        started_ = true;
    }
    void Stop() {
        testing_support::CaptureOutput();
        VulkanCore::Shutdown();
        testing_support::TakeCapturedOutput();
        started_ = false;
    }
    // The game load's part, traced: its output and its loading steps, each checked to be one text and one frame.
    std::vector<LoadingStep> Load() {
        std::vector<std::string> trace;
        CallTrace::Sink = &trace;
        testing_support::CaptureOutput();
        VulkanCore::LoadGraphicsAssets();
        output_ = testing_support::TakeCapturedOutput();
        CallTrace::Reset();
        std::vector<LoadingStep> steps;
        const std::string prefix = "Loading frame ";
        for (size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].rfind(prefix, 0) != 0) {
                continue;
            }
            const size_t colon = trace[i].find(": ");
            steps.push_back(
                {std::stoi(trace[i].substr(prefix.size(), colon - prefix.size())), trace[i].substr(colon + 2)});
            EXPECT_TRUE(i + 2 < trace.size() && trace[i + 1] == "Gizmo::DrawText" &&
                        trace[i + 2] == "VulkanCore::DrawFrame")
                << "step " << steps.size() << " is drawn as one text and one frame";
        }
        return steps;
    }
    void WriteTexture(const std::string &relative, uint8_t shade, Compression compression = Compression::DXT1) {
        ddswriter::WriteFile(
            dir_.Path().string() + "/" + relative,
            ddswriter::EncodeFile({ddswriter::Solid(8, 8, {shade, shade, shade, 255})}, compression, false));
    }
    std::string Read(const std::string &relative) const {
        return testing_support::ReadFileBytes(dir_.Path() / relative);
    }

    testing_support::TempDir dir_;
    std::string savedRoot_;
    std::string output_;
    uint32_t errorsBefore_ = 0;
    bool started_ = false;
};

} // namespace

TEST_F(GraphicsAssetLoading, ListsStreamBehindLoadingScreensAndAreWrittenBackAtShutdown) {
    // Thirty textures (three batches of ten) and the loading sheet, listed in its own slot as shut-down writes it;
    // nine meshes listed, one of them missing.
    std::string textureList;
    for (int slot = 0; slot < 30; ++slot) {
        const int at = slot < 27 ? slot : slot + 1;
        WriteTexture("Textures/T" + std::to_string(at) + ".dds", static_cast<uint8_t>(8 * slot));
        textureList += std::to_string(at) + " 1 : $(PROJECT)Textures\\T" + std::to_string(at) + ".dds\r\n";
    }
    textureList += "27 0 : $(PROJECT)Textures\\UI\\UI_loadingScreen_spritesheet.dds\r\n";
    dir_.Write("MegaTexture.mgt", textureList);
    ddswriter::WriteFile(
        dir_.Path().string() + "/" + kSheet,
        ddswriter::EncodeFile({ddswriter::Cells(640, 384, 10, 6, {{200, 40, 40, 255}})}, Compression::DXT5, false));
    std::vector<std::string> meshFiles;
    for (int i = 0; i < 9; ++i) {
        meshFiles.push_back("Meshes\\M" + std::to_string(i) + ".boi");
        if (i != 4) {
            meshgen::WriteFile(dir_.Path().string() + "/Meshes/M" + std::to_string(i) + ".boi",
                               meshgen::Encode(meshgen::Crate()));
        }
    }
    meshgen::WriteFile(dir_.Path().string() + "/MegaMesh.mgm", meshgen::MeshList(meshFiles));

    // A stalled machine: every frame takes half a second, which the intro counts as a twentieth.
    platform::headless::SetFrameTime(500);
    Start();
    // The sheet is made inside start-up, before the list is read.
    const VulkanTexture &sheet = TextureSlots[VulkanCore::kLoadingSheetSlot];
    EXPECT_NE(sheet.image, VK_NULL_HANDLE);
    EXPECT_EQ(sheet.slotIndex, 27);
    EXPECT_TRUE(TextureRegistryReady);
    EXPECT_EQ(TextureSlots[600].slotIndex, 600);
    EXPECT_EQ(NoneTexture.name_, "None");
    EXPECT_NE(VulkanCore::PreviewFallbackColour.image, VK_NULL_HANDLE);
    EXPECT_NE(VulkanCore::PreviewFallbackData.image, VK_NULL_HANDLE);
    const VkImage sheetImage = sheet.image;

    const std::vector<LoadingStep> steps = Load();
    ASSERT_FALSE(steps.empty()) << output_;
    // The intro: 0.8 s of animation in steps of at most 0.05 s, the frame one more than the fiftieths played.
    size_t intro = 0;
    while (intro < steps.size() && steps[intro].text == "Loading Textures... 0%") {
        ++intro;
    }
    EXPECT_GE(intro, 17u) << "a stalled frame advances the intro by a twentieth of a second at most";
    EXPECT_LE(intro, 18u);
    ASSERT_GE(intro, 2u);
    EXPECT_EQ(steps[0].frame, 1) << "the first step plays no time";
    for (size_t i = 1; i < intro; ++i) {
        EXPECT_GE(steps[i].frame - steps[i - 1].frame, 2) << "step " << i;
        EXPECT_LE(steps[i].frame - steps[i - 1].frame, 3) << "step " << i;
    }
    EXPECT_GE(steps[intro - 1].frame, 41);
    EXPECT_LE(steps[intro - 1].frame, 43);
    const std::vector<LoadingStep> rest(steps.begin() + static_cast<long>(intro), steps.end());
    EXPECT_EQ(rest, (std::vector<LoadingStep>{{42, "Loading Textures... 33%"},
                                              {42, "Loading Textures... 67%"},
                                              {42, "Loading Textures... 100%"},
                                              {42, "Loading Meshes... 0%"},
                                              {42, "Loading Meshes... 44%"},
                                              {42, "Loading Meshes... 89%"},
                                              {42, "Loading Meshes... 100%"},
                                              {42, "Loading Misc..."}}));
    EXPECT_NE(output_.find("Initialising mega texture\n"), std::string::npos) << output_;
    EXPECT_NE(output_.find("Mesh does not exist: "), std::string::npos) << output_;
    EXPECT_TRUE(output_.ends_with("Finished initialising graphics assets\n")) << output_;

    // The listed sheet was neither queued nor read again.
    EXPECT_EQ(TextureLoadTotal, 30);
    EXPECT_EQ(TextureLoadDone, 30);
    EXPECT_EQ(sheet.image, sheetImage);
    EXPECT_EQ(sheet.name_, "UI_loadingScreen_spritesheet");
    // The missing mesh keeps its slot (out of the free queue, so that no other file takes it and the list keeps
    // it); the others hold their geometry.
    EXPECT_EQ(std::count(MeshFreeSlots.begin(), MeshFreeSlots.end(), 4), 0);
    EXPECT_EQ(MeshLoadDone, 9);
    EXPECT_FALSE(MeshSlots[3].vertices.empty());
    EXPECT_TRUE(MeshSlots[4].vertices.empty());

    // The GPU objects are made once: every streamed slot gets its image, every loaded mesh its buffers.
    VulkanCore::CreateGraphicsResources();
    EXPECT_TRUE(VulkanCore::GraphicsResourcesCreated);
    std::vector<VkImage> images;
    for (int slot = 0; slot < 31; ++slot) {
        images.push_back(TextureSlots[static_cast<size_t>(slot)].image);
        EXPECT_NE(images.back(), VK_NULL_HANDLE) << "slot " << slot;
    }
    const VkBuffer meshBuffer = MeshSlots[3].vertexBuffer.buffer;
    EXPECT_NE(meshBuffer, VK_NULL_HANDLE);
    EXPECT_EQ(MeshSlots[4].vertexBuffer.buffer, VK_NULL_HANDLE);
    VulkanCore::RebuildRequested = false;
    VulkanCore::CreateGraphicsResources();
    for (int slot = 0; slot < 31; ++slot) {
        EXPECT_EQ(TextureSlots[static_cast<size_t>(slot)].image, images[static_cast<size_t>(slot)]) << "slot " << slot;
    }
    EXPECT_EQ(MeshSlots[3].vertexBuffer.buffer, meshBuffer);
    EXPECT_FALSE(VulkanCore::RebuildRequested) << "a second call builds no image";

    // Shut-down writes the three lists: the texture list as it was read, the missing mesh still listed.
    Stop();
    EXPECT_TRUE(Read("MegaTexture.mgt").starts_with("0 1 : $(PROJECT)Textures\\T0.dds\r\n1 1 : $(PROJECT)"));
    EXPECT_NE(Read("MegaTexture.mgt").find("\r\n27 0 : $(PROJECT)Textures\\UI\\UI_loadingScreen_spritesheet.dds\r\n"),
              std::string::npos);
    EXPECT_NE(Read("MegaTexture.mgt").find("\r\n511 : 0\r\n"), std::string::npos);
    EXPECT_TRUE(Read("MegaMesh.mgm").starts_with("0 : $(PROJECT)Meshes\\M0.boi\r\n1 : $(PROJECT)"));
    EXPECT_NE(Read("MegaMesh.mgm").find("\r\n4 : $(PROJECT)Meshes\\M4.boi\r\n"), std::string::npos);
    EXPECT_NE(Read("MegaMesh.mgm").find("\r\n257 : 0\r\n"), std::string::npos);
    EXPECT_TRUE(Read("MegaFont.mgf").starts_with("0 : 0\r\n")) << "the font list though it was missing";
    EXPECT_FALSE(TextureRegistryReady) << "shut-down empties the texture registry";
    EXPECT_EQ(TextureSlots[3].image, VK_NULL_HANDLE);
}

TEST_F(GraphicsAssetLoading, WithoutListsTheDefaultTexturesAreFiledAndOnlyTheMiscTextIsDrawn) {
    WriteTexture("Textures/DefaultTexture.dds", 220, Compression::DXT5);
    WriteTexture("Textures/DefaultNormal.dds", 128, Compression::DXT5);
    Start();
    // No sheet in this folder: its slot stays without data and without an image.
    EXPECT_NE(output_.find("Failed to open " + AssetRoot + "Textures\\UI\\UI_loadingScreen_spritesheet.dds"),
              std::string::npos)
        << output_;
    EXPECT_EQ(TextureSlots[VulkanCore::kLoadingSheetSlot].ddsData, nullptr);
    EXPECT_EQ(TextureSlots[VulkanCore::kLoadingSheetSlot].image, VK_NULL_HANDLE);

    EXPECT_EQ(Load(), (std::vector<LoadingStep>{{0, "Loading Misc..."}}));
    EXPECT_NE(output_.find("Mega texture does not exist\n"), std::string::npos) << output_;
    EXPECT_NE(output_.find("Mega mesh does not exist\n"), std::string::npos) << output_;
    EXPECT_EQ(TextureSlots[0].name_, "DefaultTexture");
    EXPECT_EQ(TextureSlots[1].name_, "DefaultNormal");
    EXPECT_NE(TextureSlots[0].ddsData, nullptr);
    VulkanCore::CreateGraphicsResources();
    EXPECT_NE(TextureSlots[0].image, VK_NULL_HANDLE);
    EXPECT_NE(TextureSlots[1].image, VK_NULL_HANDLE);

    // The lists are written back though they were missing: the two defaults listed, every other slot free.
    Stop();
    const std::string textures = Read("MegaTexture.mgt");
    EXPECT_TRUE(textures.starts_with("0 0 : $(PROJECT)Textures\\DefaultTexture.dds\r\n1 0 : "
                                     "$(PROJECT)Textures\\DefaultNormal.dds\r\n"))
        << textures.substr(0, 120);
    EXPECT_NE(textures.find("\r\n2 : 0\r\n"), std::string::npos);
    EXPECT_NE(textures.find("\r\n27 0 : $(PROJECT)Textures\\UI\\UI_loadingScreen_spritesheet.dds\r\n"),
              std::string::npos)
        << "the sheet's slot stays listed with its path";
    EXPECT_TRUE(Read("MegaMesh.mgm").starts_with("0 : 0\r\n1 : 0\r\n"));
}

TEST_F(GraphicsAssetLoading, TheSheetSlotIsNeverHandedOutAsFree) {
    ddswriter::WriteFile(
        dir_.Path().string() + "/" + kSheet,
        ddswriter::EncodeFile({ddswriter::Solid(64, 64, {10, 200, 10, 255})}, Compression::DXT5, false));
    WriteTexture("Textures/Extra.dds", 90);
    WriteTexture("Textures/Another.dds", 30);
    // A hand-made list that calls the sheet's slot free.
    dir_.Write("MegaTexture.mgt", "26 : 0\r\n27 : 0\r\n");
    Start();
    EXPECT_EQ(std::count(TextureFreeSlots.begin(), TextureFreeSlots.end(), 27), 0)
        << "start-up takes the sheet's slot out of the free queue";
    Load();
    EXPECT_EQ(TextureFreeSlots, (std::deque<int32_t>{26}));
    VulkanTexture::LoadFile(AssetRoot + "Textures\\Extra.dds");
    VulkanTexture::LoadFile(AssetRoot + "Textures\\Another.dds");
    EXPECT_EQ(TextureSlots[26].name_, "Extra");
    EXPECT_EQ(TextureSlots[27].name_, "UI_loadingScreen_spritesheet");
    EXPECT_NE(TextureSlots[27].image, VK_NULL_HANDLE);
    EXPECT_TRUE(TextureFreeSlots.empty()) << "the second file found no free slot";
}

TEST_F(GraphicsAssetLoading, AShutdownBeforeTheGameLoadLeavesTheTextureAndMeshListsAsTheyWere) {
    const std::string textureList = "0 1 : $(PROJECT)Textures\\Kept.dds\r\n1 : 0\r\n";
    const std::string meshList = "0 : $(PROJECT)Meshes\\Kept.boi\r\n";
    dir_.Write("MegaTexture.mgt", textureList);
    dir_.Write("MegaMesh.mgm", meshList);
    Start();
    Stop();
    EXPECT_EQ(Read("MegaTexture.mgt"), textureList);
    EXPECT_EQ(Read("MegaMesh.mgm"), meshList);
    EXPECT_FALSE(Read("MegaFont.mgf").empty()) << "the font list, read inside start-up, is written back";
}

TEST_F(GraphicsAssetLoading, TheRawFolderCopyOfTheSheetReplacesItWhileItIsOnScreenWithoutAValidationError) {
    ddswriter::WriteFile(
        dir_.Path().string() + "/" + kSheet,
        ddswriter::EncodeFile({ddswriter::Solid(64, 64, {10, 200, 10, 255})}, Compression::DXT5, false));
    Start();
    // The start-up texts have shown the sheet: the first frame rebuilds, the second draws it.
    LoadingFrame = 3;
    VulkanCore::DrawFrame();
    VulkanCore::DrawFrame();
    const VkImage shown = TextureSlots[VulkanCore::kLoadingSheetSlot].image;
    // Without lists every DDS file of the raw folder is filed; the sheet's own file reloads its slot.
    PendingTextureFiles = {AssetRoot + "Textures\\UI\\UI_loadingScreen_spritesheet.dds"};
    Load();
    EXPECT_NE(TextureSlots[VulkanCore::kLoadingSheetSlot].image, VK_NULL_HANDLE);
    EXPECT_NE(TextureSlots[VulkanCore::kLoadingSheetSlot].image, shown) << "the slot was reloaded";
}
