#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A device out of memory: a real one cannot be made to fail on demand.
VKAPI_ATTR VkResult VKAPI_CALL OutOfDeviceMemory(VkDevice, const VkMemoryAllocateInfo *, const VkAllocationCallbacks *,
                                                 VkDeviceMemory *memory) {
    *memory = VK_NULL_HANDLE;
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

} // namespace

// A start-up failure inside the creators (here the offscreen images' memory) ends in the critical report, not in an
// exception leaving Init.
TEST(VulkanCoreFailureDeathTest, AStartUpFailureEndsInTheCriticalReport) {
    testing_support::TempDir documents;
    EXPECT_EXIT(
        {
            setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
            SaveFolder::Create();
            VulkanUtil::AllocateMemoryCall = OutOfDeviceMemory;
            testing_support::CaptureOutput();
            VulkanCore::Init();
            std::exit(99);
        },
        testing::ExitedWithCode(ErrorLog::kExitStatus), "Out of Device Memory");
}

// A rebuild that fails during a frame prints why and skips the frame; the next frame rebuilds and draws.
TEST(VulkanCoreFailure, AFrameWhoseRebuildFailsIsSkippedAndTheNextOneRecovers) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();
    VulkanCore::ScreenClearColour = {0.0f, 0.0f, 1.0f, 1.0f};
    VulkanCore::DrawFrame();

    VulkanCore::RebuildRequested = true;
    VulkanUtil::AllocateMemoryCall = OutOfDeviceMemory;
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    const std::string output = testing_support::TakeCapturedOutput();
    VulkanUtil::AllocateMemoryCall = vkAllocateMemory;
    EXPECT_NE(output.find("Rebuilding swap chain!\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Out of Device Memory\n"), std::string::npos) << output;
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    EXPECT_TRUE(VulkanCore::SwapChainImages.empty());
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_FALSE(VulkanCore::ReadScreenPixels(pixels, width, height));

    VulkanCore::ScreenClearColour = {1.0f, 0.0f, 0.0f, 1.0f};
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame(); // rebuilds
    VulkanCore::DrawFrame(); // draws
    testing_support::TakeCapturedOutput();
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
    EXPECT_EQ(width, 1600u);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[0], 0);

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
