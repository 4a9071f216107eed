/*
 * Takes the renderer through start, frames, a window resize and shut-down, comparing the per-image
 * lists with the swap chain and watching entry 0 of the memory table. The order matters: figures
 * taken before the start are the reference for shut-down, and those taken after the first frames
 * are the reference for the resize.
 */
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

using testing_support::PumpFor;
using testing_support::PumpUntil;

namespace {

// Every per-image list of the frame records has one entry per swap-chain image.
void ExpectOnePerImage() {
    // Read afresh on each call, so the same checks hold after a resize even if the new swap chain
    // has another number of images.
    const size_t images = VulkanCore::SwapChainImages.size();
    EXPECT_EQ(VulkanFrameRecords::ImageCount(), images);
    EXPECT_EQ(VulkanFrameRecords::LightsBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::BoneBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::SettingsBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::InstanceBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::ShadowCasterInstanceBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::ParticleBuffers.size(), images);
    EXPECT_EQ(VulkanFrameRecords::VisibleGroups.size(), images);
    for (size_t i = 0; i < VulkanFrameRecords::InstanceBuffers.size(); ++i) {
        EXPECT_NE(VulkanFrameRecords::InstanceBuffers[i].mapped, nullptr) << i;
        EXPECT_NE(VulkanFrameRecords::CameraBuffers[i].buffer, VK_NULL_HANDLE) << i;
    }
}

} // namespace

class VulkanFrameRecordsWindow : public testing_support::GameWindowTest {};

// With the real swap chain (4 or 5 images) every image gets its buffers, a resize rebuild makes them again for the
// new swap chain without taking more, and shut-down gives everything back.
TEST_F(VulkanFrameRecordsWindow, PerImageBuffersFollowTheRealImageCount) {
    // Both figures are compared as differences, so whatever ran earlier in the process does not
    // have to leave them at zero.
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const MemoryUsageTable::Entry buffersBefore = MemoryUsageTable::Get(0);
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();
    ASSERT_FALSE(VulkanCore::Headless());
    EXPECT_GE(VulkanCore::SwapChainImages.size(), 4u);
    ExpectOnePerImage();
    testing_support::CaptureOutput();
    // Six frames on 4 or 5 images use at least one image twice, so its records are also exercised
    // on reuse.
    PresentFrames(6);
    vkDeviceWaitIdle(VulkanCore::Device);
    const MemoryUsageTable::Entry running = MemoryUsageTable::Get(0);

    ASSERT_TRUE(ResizeGameWindow(800, 600));
    PresentFrames(6);
    vkDeviceWaitIdle(VulkanCore::Device);
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 800u);
    ExpectOnePerImage();
    // Old buffers left behind by the rebuild would raise both figures. Equal bytes also show that
    // these buffers do not grow or shrink with the window.
    EXPECT_EQ(MemoryUsageTable::Get(0).allocations, running.allocations);
    EXPECT_EQ(MemoryUsageTable::Get(0).bytes, running.bytes);

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanFrameRecords::ImageCount(), 0u);
    EXPECT_EQ(MemoryUsageTable::Get(0).allocations, buffersBefore.allocations);
    EXPECT_EQ(MemoryUsageTable::Get(0).bytes, buffersBefore.bytes);
    // Checked last, so the count covers start, resize and shut-down together.
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
