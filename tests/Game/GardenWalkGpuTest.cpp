// The demo's second scene on a copy of the staged content, headless, with the validation layer on: its camera is
// gathered, and a read-back of the frame shows the wooden gate where it stands, the lawn in front of it and the sky
// above.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/StagedCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

using testing_support::Describe;
using testing_support::MeanAround;
using testing_support::Rgb;

void Pass() {
    GameUpdate();
    GameDraw();
}

TEST(GardenWalk, TheGardensGateLawnAndSkyShowInTheFrameWhereTheyStand) {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const testing_support::StagedCopy copy;
    hl::Reset();

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    GameLoad();
    // The garden (a fixture the game no longer lists, staged after the hall) instead of the start scene.
    ASSERT_TRUE(testing_support::ListSceneAfter("LanternHall", "Assets\\Scenes\\GardenWalk.scn"));
    ASSERT_TRUE(testing_support::StartInListedScene("GardenWalk"));
    GameInit();
    // The first frames rebuild for the new camera and light; then the garden is drawn.
    for (int pass = 0; pass < 4 || SceneManager::TransitionPending; ++pass) {
        ASSERT_LT(pass, 200) << "the change never ended";
        Pass();
    }
    Pass();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_NE(output.find("Successfully loaded scene : Garden Walk\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("WARNING: No camera in scene"), std::string::npos) << output;
    GameObject *cameraObject = ObjectRegistry::FindByName("Camera");
    ASSERT_NE(cameraObject, nullptr);
    const VulkanCamera *camera = cameraObject->GetComponent<VulkanCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_GE(camera->slot, 0);
    EXPECT_EQ(VulkanFrameRecords::CameraSlots[static_cast<size_t>(camera->slot)].valid, 1);

    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
    ASSERT_GT(width, 0u);
    ASSERT_GT(height, 0u);
    // Where a point of the middle of the view (x = 0) lands: the camera stands at (0, 1.2, -3) and looks along +Z
    // with a vertical field of view of 50 degrees.
    const Vector3D eye = cameraObject->transform_.GetPosition();
    const float tanHalf = std::tan(camera->fov * 0.5f * 3.1415927f / 180.0f);
    auto row = [&](float y, float z) {
        const float ndc = (y - eye.y) / (z - eye.z) / tanHalf;
        return static_cast<uint32_t>((1.0f - ndc) * 0.5f * static_cast<float>(height));
    };
    const uint32_t middle = width / 2;
    // The doors meet in the middle of the gate, 9 along the walk, 2 high.
    const Rgb gate = MeanAround(pixels, width, height, middle, row(1.0f, 9.0f));
    // The lawn just in front of the spawn point, short of the first stepping stone.
    const Rgb lawn = MeanAround(pixels, width, height, middle, row(0.0f, 0.2f));
    // Straight up the view, above the gate's lantern: nothing but the sky.
    const Rgb sky = MeanAround(pixels, width, height, middle, height / 20);
    // Wood where the gate stands, warm against the blue sky above it; the lawn in front of it greener than the
    // wood. A missing draw shows the sky there, a constant colour shows no difference between gate and lawn.
    EXPECT_GT(gate.r, gate.g + 15) << "wood " << Describe(gate);
    EXPECT_GT(gate.g, gate.b + 10) << "wood " << Describe(gate);
    EXPECT_GT(sky.b, sky.r + 40) << "sky " << Describe(sky);
    EXPECT_GT(lawn.r, lawn.b) << "grass, not sky " << Describe(lawn);
    EXPECT_GT(lawn.g - lawn.r, gate.g - gate.r + 10) << "grass " << Describe(lawn) << ", wood " << Describe(gate);

    testing_support::CaptureOutput();
    GameFree();
    GameUnload();
    SystemShutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

} // namespace
