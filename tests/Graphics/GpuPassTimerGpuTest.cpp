// The pass timer through the real frame: stopped it reads nothing; started, a drawn camera frame's timestamps come
// back as one duration per pass in the order the passes run, and they add up to real GPU time. The device runs
// with its rasteriser threads (the test presets switch them off for every other test): with them, timestamps
// written after different passes are not stamped in the order the passes run, and the on-screen pass is recorded
// first but submitted last.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class GpuPassTimerGpuTest : public testing_support::RendererGpuTest {
protected:
    GpuPassTimerGpuTest() : RendererGpuTest(true, 320, 180) {}
    void SetUp() override {
        // Before the device exists: the driver reads its thread count when it starts.
        unsetenv("LP_NUM_THREADS");
        RendererGpuTest::SetUp();
    }
    void TearDown() override {
        scene_.reset();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        RendererGpuTest::TearDown();
        EXPECT_FALSE(GpuPassTimer::Running()) << "shut-down stops the timer";
    }
    static void Frames(int count) {
        GatherAndDrawFrames(count);
        vkDeviceWaitIdle(VulkanCore::Device);
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
};

TEST_F(GpuPassTimerGpuTest, ACameraFrameReadsOneDurationPerPassInTheOrderThePassesRun) {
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
