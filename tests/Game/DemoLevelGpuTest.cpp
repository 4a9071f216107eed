// The game on a copy of the staged content, headless, with the validation layer on: start-up, the game load behind
// its loading screens over the generated lists, and the start scene, whose camera, meshes and lights all reach the
// frame records the renderer draws from; then a clean shut-down that writes the lists back as they were read.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using testing_support::ReadFileBytes;

size_t Instances(int32_t mesh) {
    const auto found = VulkanFrameRecords::MeshInstances.find(mesh);
    return found == VulkanFrameRecords::MeshInstances.end() ? 0 : found->second.size();
}

size_t ShadowCasters(int32_t mesh) {
    const auto found = VulkanFrameRecords::ShadowCasterInstances.find(mesh);
    return found == VulkanFrameRecords::ShadowCasterInstances.end() ? 0 : found->second.size();
}

TEST(DemoLevel, TheStartSceneLoadsBehindTheLoadingScreensAndEverythingInItIsGathered) {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    testing_support::TempDir dir;
    std::filesystem::copy(stage / "Assets", dir.Path() / "Assets", std::filesystem::copy_options::recursive);
    std::filesystem::copy(stage / "folderLoc.txt", dir.Path() / "folderLoc.txt");
    const std::string textureList = ReadFileBytes(dir.Path() / "Assets" / "MegaTexture.mgt");
    const std::string meshList = ReadFileBytes(dir.Path() / "Assets" / "MegaMesh.mgm");
    hl::Reset();
    setenv("XDG_DOCUMENTS_DIR", (dir.Path() / "Documents").c_str(), 1);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string savedRoot = AssetRoot;
    AssetRoot.clear();

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    GameLoad();
    GameInit();
    // The first frames rebuild for the scene's camera, lights and the new textures; then the level is drawn.
    for (int pass = 0; pass < 4; ++pass) {
        GameUpdate();
        GameDraw();
    }
    GameUpdate();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_NE(output.find("Loading Textures... 100%\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Loading Meshes... 100%\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Successfully loaded scene : Lantern Hall\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Failed to open "), std::string::npos) << output;
    EXPECT_EQ(output.find("does not exist"), std::string::npos) << output;
    // The swap chain is rebuilt three times, each time for a reason, and each rebuild prints its line once: at the
    // start-up's first frame for the editor camera that start-up registered, after the game load for the textures
    // it added to those the sets were made with, and after the scene load for the scene's camera and lights.
    const std::string rebuild = "Rebuilding swap chain!\n";
    std::vector<std::size_t> rebuilds;
    for (std::size_t at = output.find(rebuild); at != std::string::npos; at = output.find(rebuild, at + 1)) {
        rebuilds.push_back(at);
    }
    ASSERT_EQ(rebuilds.size(), 3u) << output;
    EXPECT_LT(output.find("Vulkan Initialised\n"), rebuilds[0]) << output;
    EXPECT_LT(rebuilds[0], output.find("Initialising.... 0%\n")) << output;
    EXPECT_LT(output.find("Finished initialising graphics assets\n"), rebuilds[1]) << output;
    EXPECT_LT(rebuilds[1], output.find("Successfully loaded scene : ")) << output;
    EXPECT_LT(output.find("Successfully loaded scene : "), rebuilds[2]) << output;

    GameObject *cameraObject = ObjectRegistry::FindByName("Camera");
    ASSERT_NE(cameraObject, nullptr);
    const VulkanCamera *camera = cameraObject->GetComponent<VulkanCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_GE(camera->slot, 0);
    const CameraSlot &slot = VulkanFrameRecords::CameraSlots[static_cast<size_t>(camera->slot)];
    EXPECT_EQ(slot.valid, 1);
    EXPECT_EQ(slot.clearWithSkybox, 1);
    EXPECT_NE(ExtraTextureSlots[static_cast<size_t>(VulkanCamera::kFirstCubeRecord + camera->slot)].image,
              VK_NULL_HANDLE)
        << "the skybox cube is built from the six sky faces";
    // Everything stands in front of the camera: the floor, four crates and two pillars, all but the floor casting
    // shadows; the sun, the two lamps and the spot light.
    EXPECT_EQ(Instances(0), 1u);
    EXPECT_EQ(Instances(1), 4u);
    EXPECT_EQ(Instances(2), 2u);
    EXPECT_EQ(ShadowCasters(0), 0u);
    EXPECT_EQ(ShadowCasters(1) + ShadowCasters(2), 6u);
    EXPECT_EQ(VulkanFrameRecords::Counts.directionalShadow, 1u);
    EXPECT_EQ(VulkanFrameRecords::Counts.pointLights, 2u);
    EXPECT_EQ(VulkanFrameRecords::Counts.spotLights + VulkanFrameRecords::Counts.godRaySpotLights, 1u);
    EXPECT_NE(VulkanCore::LastDrawnImage, -1) << "frames of the level were drawn";

    testing_support::CaptureOutput();
    GameFree();
    GameUnload();
    SystemShutdown();
    const std::string endOutput = testing_support::TakeCapturedOutput();
    std::filesystem::current_path(previous);
    unsetenv("XDG_DOCUMENTS_DIR");
    AssetRoot = savedRoot;

    EXPECT_EQ(endOutput.find("Warning!! "), std::string::npos) << endOutput;
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
    // What was read is written back unchanged.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Assets" / "MegaTexture.mgt"), textureList);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Assets" / "MegaMesh.mgm"), meshList);
}

} // namespace
