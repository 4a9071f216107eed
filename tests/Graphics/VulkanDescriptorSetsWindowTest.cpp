#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowTest.h"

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

class VulkanDescriptorSetsWindow : public testing_support::GameWindowTest {};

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
    PresentFrames(4);
    ASSERT_TRUE(ResizeGameWindow(800, 600));
    PresentFrames(6);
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
