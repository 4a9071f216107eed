#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/FrameCallRecorder.h"
#include "tests/support/GameWindowCleanup.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using testing_support::FrameCallRecorder;
using testing_support::PumpFor;
using testing_support::PumpUntil;

namespace {

uint32_t LiveAllocations() {
    uint32_t count = 0;
    for (const auto &[category, entry] : MemoryUsageTable::Entries()) {
        count += entry.allocations;
    }
    return count;
}

// The colour of a pixel of a screenshot of the whole X screen, as ImageMagick reads it ("srgb(r,g,b)").
std::array<int, 3> ScreenPixel(const testing_support::TempDir &dir, int x, int y) {
    const std::string shot = (dir.Path() / "shot.png").string();
    std::array<int, 3> colour{-1, -1, -1};
    if (testing_support::RunCommand("import -window root '" + shot + "'") != 0) {
        return colour;
    }
    const std::string text = testing_support::RunAndRead("convert '" + shot + "' -format '%[pixel:p{" +
                                                         std::to_string(x) + "," + std::to_string(y) + "}]' info:");
    std::sscanf(text.c_str(), "srgb(%d,%d,%d)", &colour[0], &colour[1], &colour[2]);
    return colour;
}

bool Near(const std::array<int, 3> &pixel, const std::array<int, 3> &expected) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - expected[i]) > 2) {
            return false;
        }
    }
    return true;
}

// Two clears of one image in one command buffer with nothing between them: a write-after-write hazard that only
// synchronisation validation reports.
void RecordAHazard() {
    VulkanImage image;
    VulkanUtil::CreateImage(image.image, image.memory, 16, 16, VK_FORMAT_B8G8R8A8_UNORM,
                            VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    VulkanUtil::TransitionImageLayout(image.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      range, commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    const VkClearColorValue colour{{1.0f, 0.0f, 0.0f, 1.0f}};
    vkCmdClearColorImage(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
    vkCmdClearColorImage(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);
    image.Destroy();
}

// The game's window on the X server with the renderer started under synchronisation validation.
class FrameWindowTest : public testing_support::GameWindowTest {
protected:
    void SetUp() override {
        setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
        // Synchronisation validation keeps some of its records to the end; with the layer kept loaded they are
        // reported under its name, which the leak suppressions name.
        dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_NODELETE);
        OpenGameWindow();
        if (HasFatalFailure()) {
            return;
        }
        testing_support::CaptureOutput();
        const bool initialised = VulkanCore::Init();
        testing_support::TakeCapturedOutput();
        ASSERT_TRUE(initialised);
        ASSERT_FALSE(VulkanCore::Headless());

        // The layer really checks synchronisation: a hazard is reported.
        const uint32_t before = VulkanDebugMessenger::ValidationErrors;
        RecordAHazard();
        ASSERT_GT(VulkanDebugMessenger::ValidationErrors, before) << "synchronisation validation is not on";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        VulkanFrameRecords::CameraSlots = {};
        StopRenderer();
        testing_support::CloseGameWindow();
        unsetenv("VK_LAYER_ENABLES");
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    }

    VulkanCamera *AddCamera(Vector2D position, Vector2D size, Color clear) {
        GameObject *object = GameObject::CreateEditorObject("Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                            Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        objects_.push_back(object);
        VulkanCamera *camera = object->AddComponent<VulkanCamera>();
        camera->ratioPosition = position;
        camera->ratioDimensions = size;
        camera->clearColor = clear;
        camera->OnLoad();
        return camera;
    }

    // One frame of the game: window messages, some gizmo lines and a text, the gather, the frame. Returns the
    // number of submissions it made.
    size_t Frame(FrameCallRecorder &calls) {
        PumpFor(1);
        Gizmo::DrawLine({0.0f, 0.0f, 0.0f}, {1.0f, static_cast<float>(frames_ % 7), 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f});
        Gizmo::DrawText("Lumenwick", {-0.975f, 0.95f}, 5.0f, 50.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        VulkanCore::Update();
        calls.submissions.clear();
        testing_support::CaptureOutput();
        VulkanCore::DrawFrame();
        output_ += testing_support::TakeCapturedOutput();
        ++frames_;
        return calls.submissions.size();
    }

    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
    std::vector<GameObject *> objects_;
    int frames_ = 0;
    std::string output_;
};

} // namespace

// 300 frames through the real swap chain (4 or 5 images, two frames in flight) with texts, gizmo lines and cameras,
// under synchronisation validation: no message. A camera registered mid-run, a resize, and a minimise with a
// rebuild pending followed by a restore each cause exactly one rebuild; the rebuild frame draws nothing.
TEST_F(FrameWindowTest, ThreeHundredFramesAreCleanAndEachChangeRebuildsOnce) {
    const size_t images = VulkanCore::SwapChainImages.size();
    EXPECT_GE(images, 4u);
    EXPECT_LE(images, 5u);
    FrameCallRecorder calls;

    // The first frame places the editor camera (a rebuild); then frames draw.
    EXPECT_EQ(Frame(calls), 0u);
    uint64_t rebuilds = VulkanCore::RebuildCount;
    for (int i = 0; i < 39; ++i) {
        EXPECT_EQ(Frame(calls), 4u);
    }
    EXPECT_EQ(VulkanCore::RebuildCount, rebuilds);

    // A camera registered mid-run: the next frame rebuilds instead of drawing, the camera draws from the one after.
    // The clear colour reaches the lit image with red and blue swapped: it shows (0.2, 0.4, 0.8).
    AddCamera({0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.4f, 0.2f, 1.0f});
    EXPECT_EQ(Frame(calls), 0u);
    EXPECT_EQ(VulkanCore::RebuildCount, ++rebuilds);
    for (int i = 0; i < 59; ++i) {
        EXPECT_EQ(Frame(calls), 4u);
    }
    EXPECT_EQ(VulkanCore::RebuildCount, rebuilds);
    EXPECT_NE(VulkanCore::CameraSlotFramebuffers[1].lighting, VK_NULL_HANDLE);
    // The camera covers the left half with its clear colour (gamma corrected); the right half stays black.
    vkDeviceWaitIdle(VulkanCore::Device);
    testing_support::TempDir dir;
    EXPECT_TRUE(Near(ScreenPixel(dir, 400, 450), {123, 168, 230}));
    EXPECT_TRUE(Near(ScreenPixel(dir, 1200, 450), {0, 0, 0}));

    // A resize: one rebuild at the new size.
    ASSERT_TRUE(ResizeGameWindow(1200, 700));
    for (int i = 0; i < 60; ++i) {
        Frame(calls);
    }
    EXPECT_EQ(VulkanCore::RebuildCount, ++rebuilds);
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1200u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 700u);
    EXPECT_EQ(VulkanCore::SwapChainImages.size(), images);

    // Minimised with a rebuild pending (a second camera): no frame is drawn and nothing is rebuilt.
    ShowWindow(Window::Handle, SW_MINIMIZE);
    if (!PumpUntil([] { return VulkanCore::WindowMinimised; }, 500)) {
        SendMessageW(Window::Handle, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    ASSERT_TRUE(VulkanCore::WindowMinimised);
    AddCamera({0.5f, 0.0f}, {0.5f, 1.0f}, {0.9f, 0.3f, 0.1f, 1.0f});
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Frame(calls), 0u);
    }
    EXPECT_EQ(VulkanCore::RebuildCount, rebuilds);
    // Restored: one rebuild, then every frame draws.
    ShowWindow(Window::Handle, SW_RESTORE);
    if (!PumpUntil([] { return VulkanCore::WindowHasArea; }, 500)) {
        SendMessageW(Window::Handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1200, 700));
    }
    ASSERT_FALSE(VulkanCore::WindowMinimised);
    EXPECT_EQ(Frame(calls), 0u);
    EXPECT_EQ(VulkanCore::RebuildCount, ++rebuilds);
    while (frames_ < 300) {
        EXPECT_EQ(Frame(calls), 4u);
    }
    EXPECT_EQ(VulkanCore::RebuildCount, rebuilds);
    EXPECT_NE(VulkanCore::CameraSlotFramebuffers[2].lighting, VK_NULL_HANDLE);
    EXPECT_EQ(output_.find("Failed"), std::string::npos) << output_;
}

// Forced failures of acquire, each submission and present: the frame prints its line and is given up, and the next
// ten frames neither hang (the test's time limit) nor leak; an image acquired but never presented is given back by
// one rebuild, and every other frame submits its four buffers. A suboptimal acquire draws as usual; a suboptimal
// present rebuilds right after presenting.
TEST_F(FrameWindowTest, ForcedFailuresOfAcquireSubmitAndPresentRecover) {
    FrameCallRecorder calls;
    Frame(calls);
    AddCamera({0.25f, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        Frame(calls);
    }
    const uint32_t allocations = LiveAllocations();

    struct Case {
        const char *name;
        std::function<void(FrameCallRecorder &)> fail;
        const char *message;
        size_t submissions;
        // Rebuilds of the failing frame and of the ten after it.
        uint64_t rebuilds;
    };
    const Case cases[] = {
        {"acquire", [](FrameCallRecorder &c) { c.FailAcquire(VK_ERROR_OUT_OF_HOST_MEMORY); },
         "Failed to acquire swap chain image!\n", 0, 0},
        {"suboptimal acquire", [](FrameCallRecorder &c) { c.FailAcquire(VK_SUBOPTIMAL_KHR, true); }, "", 4, 0},
        {"acquire out of date", [](FrameCallRecorder &c) { c.FailAcquire(VK_ERROR_OUT_OF_DATE_KHR); },
         "Rebuilding swap chain!\n", 0, 1},
        {"submission 1", [](FrameCallRecorder &c) { c.FailSubmit(0, VK_ERROR_OUT_OF_DEVICE_MEMORY); },
         "Failed to submit camera first pass draw command!\n", 0, 1},
        {"submission 2", [](FrameCallRecorder &c) { c.FailSubmit(1, VK_ERROR_OUT_OF_DEVICE_MEMORY); },
         "Failed to submit camera second pass draw command!\n", 1, 1},
        {"submission 3", [](FrameCallRecorder &c) { c.FailSubmit(2, VK_ERROR_OUT_OF_DEVICE_MEMORY); },
         "Failed to submit camera final pass draw command!\n", 2, 1},
        {"submission 4", [](FrameCallRecorder &c) { c.FailSubmit(3, VK_ERROR_OUT_OF_DEVICE_MEMORY); },
         "Failed to submit onscreen draw command!\n", 3, 1},
        {"present", [](FrameCallRecorder &c) { c.FailPresent(VK_ERROR_OUT_OF_HOST_MEMORY, false); },
         "Failed to present swap chain images!\n", 4, 1},
        {"suboptimal present", [](FrameCallRecorder &c) { c.FailPresent(VK_SUBOPTIMAL_KHR, true); }, "", 4, 1},
    };
    for (const Case &c : cases) {
        const uint64_t rebuilds = VulkanCore::RebuildCount;
        c.fail(calls);
        output_.clear();
        EXPECT_EQ(Frame(calls), c.submissions) << c.name;
        EXPECT_EQ(output_, c.message) << c.name;
        for (int i = 0; i < 10; ++i) {
            output_.clear();
            const size_t submitted = Frame(calls);
            // The one frame that rebuilds draws nothing; every other frame submits four.
            if (output_ == "Rebuilding swap chain!\n") {
                EXPECT_EQ(submitted, 0u) << c.name << ", frame " << i;
            } else {
                EXPECT_EQ(output_, "") << c.name << ", frame " << i;
                EXPECT_EQ(submitted, 4u) << c.name << ", frame " << i;
            }
        }
        EXPECT_EQ(VulkanCore::RebuildCount, rebuilds + c.rebuilds) << c.name;
        EXPECT_FALSE(VulkanCore::RebuildRequested) << c.name;
        EXPECT_EQ(LiveAllocations(), allocations) << c.name;
    }
}

// 300 frames through the real swap chain, in a small window, under synchronisation validation: a line and a trail
// rebuild and copy their vertices every frame while their buffers are drawn, and every tenth frame one of each is
// destroyed (its buffer waits in the release list) and made again (a new buffer at registration): no message.
TEST_F(FrameWindowTest, LinesAndTrailsRebuiltEveryFrameAndRemadeEveryTenthAreClean) {
    ASSERT_TRUE(ResizeGameWindow(320, 180));
    VulkanCore::CreateGraphicsResources();
    VulkanCamera *camera = AddCamera({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    camera->owner_.Get()->transform_.SetPosition({0.0f, 0.0f, -5.0f});

    GameObject *lineObject = nullptr;
    GameObject *trailObject = nullptr;
    LineRenderer *line = nullptr;
    TrailRenderer *trail = nullptr;
    const auto make = [&] {
        lineObject = GameObject::CreateEditorObject("Line", Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                    Vector3D(1.0f, 1.0f, 1.0f));
        line = lineObject->AddComponent<LineRenderer>();
        line->points = {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}};
        line->thickness = 0.05f;
        line->OnLoad();
        trailObject = GameObject::CreateEditorObject("Trail", Vector3D(0.0f, -1.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                     Vector3D(1.0f, 1.0f, 1.0f));
        trail = trailObject->AddComponent<TrailRenderer>();
        trail->interval = 0.0f;
        trail->thickness = 0.1f;
        trail->isEmitting = true;
        trail->OnLoad();
    };
    make();
    ASSERT_NE(line->vertexBuffer.mapped, nullptr);
    ASSERT_NE(trail->vertexBuffer.mapped, nullptr);

    FrameCallRecorder calls;
    size_t drawn = 0;
    while (frames_ < 300) {
        if (frames_ > 0 && frames_ % 10 == 0) {
            GameObject::Destroy(lineObject);
            GameObject::Destroy(trailObject);
            make();
            ASSERT_NE(line->vertexBuffer.mapped, nullptr) << "frame " << frames_;
            ASSERT_NE(trail->vertexBuffer.mapped, nullptr) << "frame " << frames_;
        }
        const float t = static_cast<float>(frames_ % 10);
        line->points[1].y = 0.1f * t;
        line->OnUpdate();
        trailObject->transform_.SetPosition({0.1f * t, -1.0f + 0.1f * t, 0.0f});
        trail->OnUpdate();
        drawn += Frame(calls) == 4u ? 1 : 0;
    }
    GameObject::Destroy(lineObject);
    GameObject::Destroy(trailObject);
    // The resize and the camera each rebuild once, in a frame that draws nothing; every other frame draws.
    EXPECT_GE(drawn, 297u);
    EXPECT_EQ(output_.find("Failed"), std::string::npos) << output_;
}
