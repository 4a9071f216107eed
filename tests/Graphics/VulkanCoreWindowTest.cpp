#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::RunAndRead;
using testing_support::RunCommand;

namespace {

// The colour ImageMagick reads at a pixel of a screenshot of the whole X screen.
std::string ScreenPixel(const testing_support::TempDir &dir, int x, int y) {
    const std::string shot = (dir.Path() / "shot.png").string();
    if (RunCommand("import -window root '" + shot + "'") != 0) {
        return "no screenshot";
    }
    std::string colour = RunAndRead("convert '" + shot + "' -format '%[pixel:p{" + std::to_string(x) + "," +
                                    std::to_string(y) + "}]' info:");
    while (!colour.empty() && (colour.back() == '\n' || colour.back() == '\r')) {
        colour.pop_back();
    }
    return colour;
}

void DrawFrames(int count) {
    testing_support::GameWindowTest::PresentFrames(count);
    vkDeviceWaitIdle(VulkanCore::Device);
}

// GPU objects that live per swap chain: a rebuild must give back exactly what it takes.
struct Allocations {
    uint32_t other = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Other)).allocations;
    uint32_t buffers = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Buffer)).allocations;
    bool operator==(const Allocations &) const = default;
};

} // namespace

// The game's window on the X server, opened the way start-up opens it.
class VulkanCoreWindow : public testing_support::GameWindowTest {};

TEST_F(VulkanCoreWindow, GameWindowPresentsClearedFramesThroughTheSwapChain) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;

    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    const std::string startup = testing_support::TakeCapturedOutput();
    ASSERT_FALSE(VulkanCore::Headless());
    // Four images are asked for (one above the surface's minimum of three); the driver may add one for mailbox
    // presentation. The report names the count the swap chain really has.
    const SwapChainSupportDetails support = VulkanUtil::QuerySwapChainSupport(VulkanCore::PhysicalDevice);
    EXPECT_EQ(VulkanCore::ChooseImageCount(support.capabilities), 4u);
    const size_t imageCount = VulkanCore::SwapChainImages.size();
    EXPECT_GE(imageCount, 4u);
    EXPECT_NE(startup.find("Number of Swap Chain Images: " + std::to_string(imageCount) + "\n"), std::string::npos)
        << startup;
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1600u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 900u);
    EXPECT_EQ(Window::ResizeHook, &VulkanCore::OnWindowResize);

    testing_support::TempDir dir;
    VulkanCore::ScreenClearColour = {1.0f, 0.0f, 0.0f, 1.0f};
    DrawFrames(8);
    EXPECT_EQ(ScreenPixel(dir, 10, 10), "srgb(255,0,0)");
    EXPECT_EQ(ScreenPixel(dir, 1590, 890), "srgb(255,0,0)");
    const Allocations baseline;

    // Minimise. Without a window manager X does not iconify, so the size message the window would get is sent
    // when the real one does not come.
    ShowWindow(Window::Handle, SW_MINIMIZE);
    if (!PumpUntil([] { return VulkanCore::WindowMinimised; }, 500)) {
        SendMessageW(Window::Handle, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    ASSERT_TRUE(VulkanCore::WindowMinimised);
    EXPECT_FALSE(VulkanCore::WindowHasArea);
    testing_support::CaptureOutput();
    DrawFrames(3);
    // Restore: the first frame after it rebuilds the swap chain at the window's size.
    ShowWindow(Window::Handle, SW_RESTORE);
    if (!PumpUntil([] { return VulkanCore::WindowHasArea; }, 500)) {
        SendMessageW(Window::Handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1600, 900));
    }
    EXPECT_TRUE(VulkanCore::WindowResized);
    VulkanCore::ScreenClearColour = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawFrames(6);
    testing_support::TakeCapturedOutput();
    EXPECT_FALSE(VulkanCore::WindowResized);
    EXPECT_EQ(VulkanCore::SwapChainImages.size(), imageCount);
    EXPECT_TRUE(Allocations() == baseline);
    EXPECT_EQ(ScreenPixel(dir, 10, 10), "srgb(0,0,255)");

    // A smaller window: the swap chain follows it, and the screen outside the window keeps no clear colour.
    ASSERT_TRUE(ResizeGameWindow(800, 600));
    VulkanCore::ScreenClearColour = {0.0f, 1.0f, 0.0f, 1.0f};
    testing_support::CaptureOutput();
    DrawFrames(6);
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 800u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 600u);
    EXPECT_EQ(VulkanCore::SwapChainImages.size(), imageCount);
    EXPECT_TRUE(Allocations() == baseline);
    EXPECT_EQ(ScreenPixel(dir, 10, 10), "srgb(0,255,0)");
    EXPECT_NE(ScreenPixel(dir, 1200, 800), "srgb(0,255,0)");

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    const std::string shutdown = testing_support::TakeCapturedOutput();
    EXPECT_NE(shutdown.find("Vulkan Uninitialised\n"), std::string::npos);
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

// With the real swap chain (4 or 5 images) the table's pipelines are built at start-up, recreated by a resize
// rebuild (the G-buffer's second variant with them) and destroyed at shut-down, with no validation message.
TEST_F(VulkanCoreWindow, PipelinesAreBuiltRecreatedByAResizeAndDestroyed) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const uint32_t warningsBefore = VulkanDebugMessenger::ValidationWarnings;
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();
    ASSERT_FALSE(VulkanCore::Headless());
    EXPECT_GE(VulkanCore::SwapChainImages.size(), 4u);
    EXPECT_LE(VulkanCore::SwapChainImages.size(), 5u);
    for (const PipelineVariantRow &variant : VulkanPipelineTable::StartUpVariants()) {
        const VulkanPipeline *pipeline = VulkanCore::FindPipeline(variant.pipeline);
        ASSERT_NE(pipeline, nullptr) << variant.pipeline;
        EXPECT_NE(pipeline->pipelines[variant.variant], VK_NULL_HANDLE) << variant.pipeline << " " << variant.variant;
    }
    EXPECT_EQ(VulkanCore::Pipeline(PipelineId::DeferredBuffer).pipelines[1], VK_NULL_HANDLE);

    ASSERT_TRUE(ResizeGameWindow(800, 600));
    testing_support::CaptureOutput();
    DrawFrames(6);
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 800u);
    for (const PipelineVariantRow &variant : VulkanPipelineTable::RebuildVariants()) {
        if (const VulkanPipeline *pipeline = VulkanCore::FindPipeline(variant.pipeline)) {
            EXPECT_NE(pipeline->pipelines[variant.variant], VK_NULL_HANDLE)
                << variant.pipeline << " " << variant.variant;
        }
    }

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    for (const VulkanPipeline &pipeline : VulkanCore::Pipelines) {
        EXPECT_TRUE(pipeline.destroyed);
        EXPECT_EQ(pipeline.pipelines[0], VK_NULL_HANDLE);
        EXPECT_EQ(pipeline.pipelines[1], VK_NULL_HANDLE);
    }
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore);
}
