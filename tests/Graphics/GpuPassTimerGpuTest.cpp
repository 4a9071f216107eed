// The pass timer through the real frame: stopped it reads nothing; started, a drawn camera frame's timestamps come
// back as one duration per pass in recording order, and they add up to real GPU time.
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/Window.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class GpuPassTimerGpuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        platform::UseHeadlessBackend();
        ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        testing_support::CaptureOutput();
        const bool initialised = VulkanCore::Init();
        testing_support::TakeCapturedOutput();
        ASSERT_TRUE(initialised);
        SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(Window::Handle, nullptr, 0, 0, 320, 180, SWP_NOZORDER);
        for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&msg);
        }
    }
    void TearDown() override {
        scene_.reset();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        testing_support::CaptureOutput();
        VulkanCore::Shutdown();
        testing_support::TakeCapturedOutput();
        EXPECT_FALSE(GpuPassTimer::Running()) << "shut-down stops the timer";
        DestroyWindow(Window::Handle);
        MemoryPool::Free(Window::Token);
        Window::Token = nullptr;
        Window::Handle = nullptr;
        Window::ResizeHook = Window::NoOp;
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    }
    static void Frames(int count) {
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            VulkanCore::Update();
            VulkanCore::DrawFrame();
        }
        testing_support::TakeCapturedOutput();
        vkDeviceWaitIdle(VulkanCore::Device);
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    uint32_t errorsBefore_ = 0;
};

TEST_F(GpuPassTimerGpuTest, ACameraFrameReadsOneDurationPerPassInRecordingOrder) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const uint32_t images = static_cast<uint32_t>(VulkanCore::SwapChainImages.size());
    ASSERT_GT(images, 0u);

    Frames(3);
    for (uint32_t image = 0; image < images; ++image) {
        EXPECT_TRUE(GpuPassTimer::Read(image).empty()) << "stopped, nothing is recorded";
    }

    ASSERT_TRUE(GpuPassTimer::Start(images));
    Frames(static_cast<int>(images) + 1);
    const std::vector<std::string> expected = {"shadow maps", "G-buffer", "glow",     "BlurH",    "BlurV",
                                               "SSAO",        "SSAOBlur", "lighting", "on-screen"};
    for (uint32_t image = 0; image < images; ++image) {
        SCOPED_TRACE(testing::Message() << "image " << image);
        const std::vector<GpuPassTimer::PassTime> passes = GpuPassTimer::Read(image);
        std::vector<std::string> names;
        double total = 0.0;
        for (const GpuPassTimer::PassTime &pass : passes) {
            names.push_back(pass.name);
            EXPECT_GE(pass.milliseconds, 0.0) << pass.name;
            total += pass.milliseconds;
        }
        EXPECT_EQ(names, expected);
        EXPECT_GT(total, 0.0) << "the passes took GPU time";
    }
    EXPECT_TRUE(GpuPassTimer::Read(images).empty()) << "an image past the pool";

    GpuPassTimer::Stop();
    EXPECT_FALSE(GpuPassTimer::Running());
    EXPECT_TRUE(GpuPassTimer::Read(0).empty());
}

} // namespace
