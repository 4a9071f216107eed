#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowCleanup.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::RunAndRead;
using testing_support::RunCommand;

namespace {

// The brightest red of a rectangle of a screenshot of the whole X screen, 0 to 1; -1 without a screenshot.
double BrightestRed(const testing_support::TempDir &dir, int x, int y, int width, int height) {
    const std::string shot = (dir.Path() / "shot.png").string();
    if (RunCommand("import -window root '" + shot + "'") != 0) {
        return -1.0;
    }
    const std::string value =
        RunAndRead("convert '" + shot + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                   std::to_string(x) + "+" + std::to_string(y) + " -format '%[fx:maxima.r]' info:");
    return value.empty() ? -1.0 : std::stod(value);
}

// The loading text as the loading screens queue it: white, size 5, line spacing 50, at (-0.975, 0.95).
TextDrawRequest LoadingText(int frame) {
    TextDrawRequest request;
    request.text = "Loading Textures... " + std::to_string(frame % 101) + "%";
    request.transform[12] = -0.975f;
    request.transform[13] = 0.95f;
    request.fontSize = 5.0f;
    request.lineSpacing = 50.0f;
    request.isScreenSpace = 1;
    return request;
}

} // namespace

// The game's window on the X server, opened the way start-up opens it; the renderer reads the staged font list.
class VulkanFontWindow : public testing_support::GameWindowTest {
protected:
    void TearDown() override {
        StopRenderer();
        for (VulkanFont &font : FontSlots) {
            font = VulkanFont();
        }
        testing_support::CloseGameWindow();
    }
};

// 300 frames through the real swap chain (4 or 5 images, two frames in flight), each with a text of the debug
// font, a resize rebuild half-way: the font's sets and buffers follow the image count, the text is on the screen,
// and no validation message comes.
TEST_F(VulkanFontWindow, TheDebugFontDrawsATextEveryFrameThroughTheSwapChain) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const uint32_t warningsBefore = VulkanDebugMessenger::ValidationWarnings;
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();
    ASSERT_FALSE(VulkanCore::Headless());
    const size_t images = VulkanCore::SwapChainImages.size();
    EXPECT_GE(images, 4u);
    EXPECT_LE(images, 5u);
    VulkanFont &font = FontSlots[1];
    ASSERT_EQ(font.slotIndex, 1) << "the staged font list puts the debug font in slot 1";
    EXPECT_EQ(font.GetName(), "DejaVuSans");
    EXPECT_EQ(font.descriptorSets.size(), images);
    EXPECT_EQ(font.vertexBuffers.size(), images);
    EXPECT_EQ(font.frameDrawLists.size(), images);

    testing_support::TempDir dir;
    testing_support::CaptureOutput();
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 150) {
            ASSERT_TRUE(ResizeGameWindow(1280, 720));
        }
        PumpFor(1);
        ASSERT_GE(font.BuildText(LoadingText(frame)), 0) << "frame " << frame;
        VulkanCore::DrawFrame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1280u);
    EXPECT_EQ(font.descriptorSets.size(), VulkanCore::SwapChainImages.size());
    EXPECT_EQ(font.vertexBuffers.size(), VulkanCore::SwapChainImages.size());

    // The last text sits at the bottom left of the 1280 x 720 window (its baseline 2.5 % above the bottom edge);
    // above the middle, where the loading sheet's cell is drawn, the window keeps the clear colour.
    EXPECT_GT(BrightestRed(dir, 10, 680, 300, 22), 0.5);
    EXPECT_EQ(BrightestRed(dir, 400, 40, 400, 180), 0.0);

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore);
}
