#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/Window.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowCleanup.h"

#include <gtest/gtest.h>

using testing_support::PumpFor;
using testing_support::PumpUntil;

namespace {

// One frame set per swap-chain image and camera slot, each with that image's camera uniform.
void ExpectFrameSetsPerImage() {
    const size_t images = VulkanCore::SwapChainImages.size();
    ASSERT_EQ(VulkanDescriptorSets::FrameSets.size(), images * 4);
    ASSERT_EQ(VulkanDescriptorSets::FrameSetContents.size(), images * 4);
    for (size_t image = 0; image < images; ++image) {
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_NE(VulkanDescriptorSets::FrameSet(static_cast<uint32_t>(image), k), VK_NULL_HANDLE);
            const DescriptorContent &camera =
                VulkanDescriptorSets::FrameSetContents[image * 4 + static_cast<size_t>(k)].front();
            EXPECT_EQ(camera.binding, 0u);
            EXPECT_EQ(camera.buffer, VulkanFrameRecords::CameraBuffers[image].buffer) << image;
        }
    }
}

} // namespace

class VulkanDescriptorSetsWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests run with the validation layer forced on";
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        RECT client{};
        ASSERT_TRUE(PumpUntil([&] { return GetClientRect(Window::Handle, &client) && client.right == 1600; }));
    }
    void TearDown() override {
        if (VulkanCore::Instance != VK_NULL_HANDLE) {
            testing_support::CaptureOutput();
            VulkanCore::Shutdown();
            testing_support::TakeCapturedOutput();
        }
        testing_support::CloseGameWindow();
    }
};

// With the real swap chain (4 or 5 images) the frame sets follow the image count at start-up and after a resize
// rebuild, the draw-set cache starts empty again, and the validation layer sees nothing wrong.
TEST_F(VulkanDescriptorSetsWindow, FrameSetsFollowTheRealImageCount) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();
    ASSERT_FALSE(VulkanCore::Headless());
    EXPECT_GE(VulkanCore::SwapChainImages.size(), 4u);
    EXPECT_LE(VulkanCore::SwapChainImages.size(), 5u);
    ExpectFrameSetsPerImage();
    ASSERT_NE(VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, -1}), VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDescriptorSets::DrawSets.size(), 1u);

    testing_support::CaptureOutput();
    for (int i = 0; i < 4; ++i) {
        PumpFor(1);
        VulkanCore::DrawFrame();
    }
    SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(Window::Handle, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([] { return VulkanCore::WindowResized; }));
    for (int i = 0; i < 6; ++i) {
        PumpFor(1);
        VulkanCore::DrawFrame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 800u);
    ExpectFrameSetsPerImage();
    // The rebuild starts the draw-set cache again; the frames after it, with no camera, made only the set of the
    // loading sheet that start-up read into slot 27.
    EXPECT_EQ(VulkanDescriptorSets::DrawSets.count({{1, 2, 3, 4, 5}, -1}), 0u) << "the rebuild starts the cache again";
    EXPECT_LE(VulkanDescriptorSets::DrawSets.size(), 1u);
    if (!VulkanDescriptorSets::DrawSets.empty()) {
        EXPECT_EQ(VulkanDescriptorSets::DrawSets.begin()->first.textures[0], VulkanCore::kLoadingSheetSlot);
    }

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_TRUE(VulkanDescriptorSets::FrameSets.empty());
    EXPECT_EQ(VulkanDescriptorSets::Pool, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
