// The game on a copy of the staged content, headless, with the validation layer on: start-up, the game load behind
// its loading screens over the generated lists, and the start scene, whose camera, meshes and lights all reach the
// frame records the renderer draws from, and a read-back of the frame shows them where they stand; then a clean
// shut-down that writes the lists back as they were read.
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
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/StagedCopy.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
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
    const testing_support::StagedCopy dir;
    const std::string textureList = ReadFileBytes(dir.Path() / "Assets" / "MegaTexture.mgt");
    const std::string meshList = ReadFileBytes(dir.Path() / "Assets" / "MegaMesh.mgm");
    hl::Reset();

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    GameLoad();
    testing_support::StartInListedScene("LanternHall");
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
    // Everything stands in front of the camera: the floor, four crates, two pillars and the three dummies' posts
    // (the pillar mesh), all but the floor casting shadows, and the player riding the puppet; the sun, the two
    // lamps, the player's and the puppet's lights and the spot light.
    EXPECT_EQ(Instances(0), 1u);
    EXPECT_EQ(Instances(1), 4u);
    EXPECT_EQ(Instances(2), 5u);
    EXPECT_EQ(Instances(7), 1u) << "the player";
    EXPECT_EQ(Instances(8), 1u) << "the puppet";
    EXPECT_EQ(ShadowCasters(0), 0u);
    EXPECT_EQ(ShadowCasters(1) + ShadowCasters(2), 9u);
    EXPECT_EQ(VulkanFrameRecords::Counts.directionalShadow, 1u);
    EXPECT_EQ(VulkanFrameRecords::Counts.pointLights, 4u);
    EXPECT_EQ(VulkanFrameRecords::Counts.spotLights + VulkanFrameRecords::Counts.godRaySpotLights, 1u);
    EXPECT_NE(VulkanCore::LastDrawnImage, -1) << "frames of the level were drawn";

    // What the README says the start scene shows, read back from the frame: the sky above, the tiled floor, the
    // stone pillars, a pillar's shadow cast by the low sun, and the falling large crate. The camera stands at
    // (0, 3, -9) behind the ridden puppet, looking along +Z; a missing draw shows the sky or black where an object
    // stands, a constant colour no difference between them.
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
    const Vector3D eye = cameraObject->transform_.GetPosition();
    const testing_support::LevelView view{eye.x, eye.y, eye.z, camera->fov, width, height};
    auto at = [&](float x, float y, float z) {
        uint32_t column = 0;
        uint32_t row = 0;
        EXPECT_TRUE(view.Pixel(x, y, z, column, row)) << x << ", " << y << ", " << z << " is out of view";
        return testing_support::MeanAround(pixels, width, height, column, row);
    };
    using testing_support::Describe;
    const testing_support::Rgb sky = testing_support::MeanAround(pixels, width, height, width / 2, height / 20);
    // The floor in front of the ramp, between the camera and the hanging lantern.
    const testing_support::Rgb floor = at(1.5f, 0.0f, -1.0f);
    // The east pillar's face towards the camera (radius 0.5, 4 high, standing at (4, 0, 4)).
    const testing_support::Rgb pillar = at(4.0f, 2.0f, 3.5f);
    // The low sun throws the west pillar's shadow from its foot along the sun's direction over the floor: 1.5 along
    // it the floor is in shade; in front of the pillar, on the camera's side, it is lit.
    GameObject *sun = ObjectRegistry::FindByName("Sun");
    ASSERT_NE(sun, nullptr);
    const Vector3D down = sun->transform_.GetForward();
    ASSERT_LT(down.y, -0.5f) << "the sun shines down";
    const float across = std::sqrt(down.x * down.x + down.z * down.z);
    ASSERT_GT(4.0f * across / -down.y, 2.5f) << "the 4-high pillar's shadow reaches past the point looked at";
    const testing_support::Rgb shade = at(-4.0f + 1.5f * down.x / across, 0.0f, 4.0f + 1.5f * down.z / across);
    const testing_support::Rgb lit = at(-3.5f, 0.0f, 2.0f);
    GameObject *largeCrate = ObjectRegistry::FindByName("Crate 4");
    ASSERT_NE(largeCrate, nullptr);
    const Vector3D crateAt = largeCrate->transform_.GetPosition();
    const testing_support::Rgb crate = at(crateAt.x, crateAt.y, crateAt.z - 0.6f);

    EXPECT_GT(sky.b, sky.r + 40) << "sky " << Describe(sky);
    EXPECT_LT(floor.b, sky.b - 60) << "floor " << Describe(floor) << ", not sky " << Describe(sky);
    EXPECT_LT(floor.b, floor.r + 20) << "grey-green tiles, not blue " << Describe(floor);
    EXPECT_GT(pillar.r + pillar.g + pillar.b, floor.r + floor.g + floor.b)
        << "pillar " << Describe(pillar) << ", floor " << Describe(floor);
    EXPECT_LT(std::abs(pillar.r - pillar.g), 25) << "stone, neither sky nor wood " << Describe(pillar);
    EXPECT_GT(crate.r, crate.b + 30) << "crate " << Describe(crate);
    EXPECT_GT(crate.r - crate.b, pillar.r - pillar.b + 20)
        << "crate " << Describe(crate) << ", pillar " << Describe(pillar);
    EXPECT_LT((shade.r + shade.g + shade.b) * 10, (lit.r + lit.g + lit.b) * 8)
        << "shadow " << Describe(shade) << ", lit floor " << Describe(lit);

    testing_support::CaptureOutput();
    GameFree();
    GameUnload();
    SystemShutdown();
    const std::string endOutput = testing_support::TakeCapturedOutput();

    EXPECT_EQ(endOutput.find("Warning!! "), std::string::npos) << endOutput;
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
    // What was read is written back unchanged.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Assets" / "MegaTexture.mgt"), textureList);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Assets" / "MegaMesh.mgm"), meshList);
}

} // namespace
