#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingState.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/FrameCallRecorder.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using testing_support::FrameCallRecorder;

namespace {

// Every GPU allocation still alive, over all usage categories.
uint32_t LiveAllocations() {
    uint32_t count = 0;
    for (const auto &[category, entry] : MemoryUsageTable::Entries()) {
        count += entry.allocations;
    }
    return count;
}

struct Pixel {
    int r;
    int g;
    int b;
};

// The drawn screen's pixel at (x, y); the read-back is B8G8R8A8.
Pixel ScreenPixel(uint32_t x, uint32_t y) {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!VulkanCore::ReadScreenPixels(pixels, width, height) || x >= width || y >= height) {
        return {-1, -1, -1};
    }
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[at + 2], pixels[at + 1], pixels[at + 0]};
}

bool Near(const Pixel &pixel, const Pixel &expected, int tolerance = 2) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

std::string Text(const Pixel &pixel) {
    return "(" + std::to_string(pixel.r) + ", " + std::to_string(pixel.g) + ", " + std::to_string(pixel.b) + ")";
}

// A headless renderer that has drawn its first frame (the rebuild that places the editor camera).
class FrameTest : public testing_support::RendererGpuTest {
protected:
    FrameTest() : RendererGpuTest(true) {}
    void SetUp() override {
        RendererGpuTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Start-up reads the staged loading sheet into slot 27; the tests start without it and bring their own.
        // No frame has used it yet, and the first frame's rebuild takes the textures as they are now.
        TextureSlots[27].Destroy();
        TextureSlots[27] = VulkanTexture();
        DrawFrames(1);
        ASSERT_TRUE(VulkanCore::Headless());
        ASSERT_FALSE(VulkanCore::RebuildRequested);
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        VulkanFrameRecords::CameraSlots = {};
        LoadingFrame = 0;
        VulkanCore::ScreenClearColour = {0.0f, 0.0f, 0.0f, 1.0f};
        // The last frames may still read the sheet.
        vkDeviceWaitIdle(VulkanCore::Device);
        TextureSlots[27].Destroy();
        TextureSlots[27] = VulkanTexture();
        RendererGpuTest::TearDown();
    }

    // A scene camera on an object of its own, placed by the next frame's rebuild.
    VulkanCamera *AddCamera(int32_t sortingOrder, Vector2D position, Vector2D size, Color clear) {
        GameObject *object = GameObject::CreateEditorObject("Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                            Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        objects_.push_back(object);
        VulkanCamera *camera = object->AddComponent<VulkanCamera>();
        camera->sortingOrder = sortingOrder;
        camera->ratioPosition = position;
        camera->ratioDimensions = size;
        camera->clearColor = clear;
        camera->OnLoad();
        return camera;
    }

    std::vector<GameObject *> objects_;
};

} // namespace

// A frame is four submissions, one command buffer each, in the order camera first pass, second pass, final pass
// and on-screen pass of the image drawn: each waits for the one before at the colour-attachment output stage, and
// only the last signals the frame slot's fence. Without a window the first waits for nothing and the last signals
// nothing, since nothing is acquired or presented.
TEST_F(FrameTest, AFrameIsFourChainedSubmissionsOfTheImagesCommandBuffers) {
    for (int frame = 0; frame < 4; ++frame) {
        const uint64_t slot = VulkanCore::CurrentFrame;
        FrameCallRecorder calls;
        // A queued preview without a command buffer adds no submission; the queue is emptied.
        VulkanCore::PendingMaterialPreviews = {0x4000000000000001ull};
        DrawFrames(1);
        EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
        ASSERT_EQ(calls.submissions.size(), 4u);
        EXPECT_EQ(VulkanCore::CurrentFrame, 1 - slot);
        const size_t image = static_cast<size_t>(VulkanCore::LastDrawnImage);
        EXPECT_EQ(image, static_cast<size_t>(frame) % VulkanCore::kOffscreenImageCount);
        const VkCommandBuffer buffers[] = {
            VulkanCore::OffscreenCommandBuffers[image], VulkanCore::BlurCommandBuffers[image],
            VulkanCore::CameraCommandBuffers[image], VulkanCore::OnscreenCommandBuffers[image]};
        const VkSemaphore links[] = {VK_NULL_HANDLE, VulkanCore::FirstPassSemaphores[slot],
                                     VulkanCore::SecondPassSemaphores[slot], VulkanCore::FinalPassSemaphores[slot],
                                     VK_NULL_HANDLE};
        for (size_t k = 0; k < 4; ++k) {
            const FrameCallRecorder::Submission &submission = calls.submissions[k];
            EXPECT_EQ(submission.commandBufferCount, 1u) << k;
            EXPECT_NE(submission.commandBuffer, VK_NULL_HANDLE) << k;
            EXPECT_EQ(submission.commandBuffer, buffers[k]) << k;
            EXPECT_EQ(submission.waitCount, k == 0 ? 0u : 1u) << k;
            EXPECT_EQ(submission.wait, links[k]) << k;
            if (k > 0) {
                EXPECT_EQ(submission.waitStage, VkPipelineStageFlags{VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT});
            }
            EXPECT_EQ(submission.signal, links[k + 1]) << k;
            EXPECT_EQ(submission.fence, k == 3 ? VulkanCore::InFlightFences[slot] : VK_NULL_HANDLE) << k;
        }
    }
}

// A failed submission prints its own line and gives the frame up; the frame slot's fence is not left waiting for a
// submission that never came, so the following frames neither hang nor leak and each submits four again.
TEST_F(FrameTest, AFailedSubmissionGivesTheFrameUpAndTheNextFramesDrawAgain) {
    const char *const messages[] = {
        "Failed to submit camera first pass draw command!\n", "Failed to submit camera second pass draw command!\n",
        "Failed to submit camera final pass draw command!\n", "Failed to submit onscreen draw command!\n"};
    DrawFrames(2);
    const uint32_t allocations = LiveAllocations();
    for (uint32_t failing = 0; failing < 4; ++failing) {
        FrameCallRecorder calls;
        calls.FailSubmit(failing, VK_ERROR_OUT_OF_DEVICE_MEMORY);
        VulkanCore::ScreenClearColour = {1.0f, 0.0f, 0.0f, 1.0f};
        const std::string output = DrawFrames(1);
        EXPECT_EQ(output, messages[failing]);
        EXPECT_EQ(calls.failedSubmissions, 1u);
        EXPECT_EQ(calls.submissions.size(), failing);
        EXPECT_FALSE(VulkanCore::RebuildRequested) << "nothing was acquired, so nothing needs a rebuild";

        // Both frame slots are used again (the failed one first after one frame).
        VulkanCore::ScreenClearColour = {0.0f, 1.0f, 0.0f, 1.0f};
        for (int frame = 0; frame < 10; ++frame) {
            calls.submissions.clear();
            EXPECT_EQ(DrawFrames(1), "");
            EXPECT_EQ(calls.submissions.size(), 4u) << "frame " << frame << " after failing submission " << failing;
        }
        EXPECT_TRUE(Near(ScreenPixel(800, 450), {0, 255, 0}));
        EXPECT_EQ(LiveAllocations(), allocations);
    }
}

// The four per-image lists are allocated by the rebuild in the order offscreen (with blur), camera, on-screen;
// each failure prints its line. A frame without its command buffers draws nothing and rebuilds instead.
TEST_F(FrameTest, CommandBufferAllocationFailuresArePrintedAndTheNextFrameRebuilds) {
    {
        FrameCallRecorder calls;
        calls.FailAllocations(true);
        VulkanCore::RebuildRequested = true;
        EXPECT_EQ(DrawFrames(1), "Rebuilding swap chain!\n"
                                 "Failed to allocate offscreen command buffers\n"
                                 "Failed to allocate blur command buffers\n"
                                 "Failed to allocate camera command buffers\n"
                                 "Failed to allocate onscreen command buffers\n");
        EXPECT_TRUE(VulkanCore::OffscreenCommandBuffers.empty());
        EXPECT_TRUE(VulkanCore::OnscreenCommandBuffers.empty());
        calls.FailAllocations(false);
        EXPECT_EQ(DrawFrames(1), "Rebuilding swap chain!\n");
        EXPECT_TRUE(calls.submissions.empty());
        EXPECT_EQ(DrawFrames(1), "");
        EXPECT_EQ(calls.submissions.size(), 4u);
    }
    for (const auto *list : {&VulkanCore::OffscreenCommandBuffers, &VulkanCore::BlurCommandBuffers,
                             &VulkanCore::CameraCommandBuffers, &VulkanCore::OnscreenCommandBuffers}) {
        EXPECT_EQ(list->size(), static_cast<size_t>(VulkanCore::kOffscreenImageCount));
    }
}

// Cameras are composed in ascending sorting order: where the rectangles overlap the camera with order 5 covers the
// one with order -2, although its slot comes first. Each camera's image goes through the Screen shader's gamma.
TEST_F(FrameTest, OverlappingCamerasShowTheOneWithTheLargerSortingOrder) {
    // A camera's clear colour reaches its lit image with red and blue swapped: (0, 0, 1) shows red.
    VulkanCamera *front = AddCamera(5, {0.0f, 0.0f}, {0.6f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    VulkanCamera *back = AddCamera(-2, {0.4f, 0.0f}, {0.6f, 1.0f}, {1.0f, 0.0f, 0.25f, 1.0f});
    ASSERT_LT(front->slot, back->slot);
    EXPECT_EQ(DrawFrames(1), "Rebuilding swap chain!\n");
    VulkanCore::Update();
    EXPECT_EQ(DrawFrames(1), "");
    // 0.25 stored as 64 / 255, gamma corrected with the settings' inverse gamma.
    const double inverseGamma = VulkanFrameRecords::SettingsStaging.inverseGamma;
    EXPECT_NE(inverseGamma, 1.0);
    const int backRed = static_cast<int>(std::lround(std::pow(64.0 / 255.0, inverseGamma) * 255.0));
    struct Case {
        uint32_t x;
        Pixel colour;
    };
    const Case cases[] = {{100, {255, 0, 0}},
                          {800, {255, 0, 0}},
                          {900, {255, 0, 0}},
                          {1000, {backRed, 0, 255}},
                          {1500, {backRed, 0, 255}}};
    for (const Case &c : cases) {
        for (uint32_t y : {10u, 450u, 890u}) {
            const Pixel pixel = ScreenPixel(c.x, y);
            EXPECT_TRUE(Near(pixel, c.colour)) << c.x << ", " << y << ": " << Text(pixel);
        }
    }
}

// A camera on the right half of the screen leaves the left half at the on-screen pass's clear colour, black.
TEST_F(FrameTest, ACameraOnTheRightHalfLeavesTheLeftHalfBlack) {
    const VulkanCamera *camera = AddCamera(0, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    DrawFrames(1);
    VulkanCore::Update();
    ASSERT_EQ(VulkanFrameRecords::CameraSlots[static_cast<size_t>(camera->slot)].valid, 1);
    EXPECT_EQ(DrawFrames(1), "");
    for (uint32_t y : {5u, 450u, 895u}) {
        for (uint32_t x : {5u, 400u, 795u}) {
            EXPECT_TRUE(Near(ScreenPixel(x, y), {0, 0, 0})) << x << ", " << y << ": " << Text(ScreenPixel(x, y));
        }
        for (uint32_t x : {805u, 1200u, 1595u}) {
            EXPECT_TRUE(Near(ScreenPixel(x, y), {0, 255, 0})) << x << ", " << y << ": " << Text(ScreenPixel(x, y));
        }
    }
}

// With no camera gathered the screen shows the loading animation's frame: the cell of the sheet in texture slot
// 27 at column frame mod 10 and row frame div 10, drawn at the centre of the screen.
TEST_F(FrameTest, WithoutACameraTheScreenShowsTheLoadingFramesCellOfTheSheet) {
    // Every cell a colour of its own, at least 80 apart on one channel from every other.
    std::vector<ddswriter::Rgba> colours;
    for (uint32_t i = 0; i < 60; ++i) {
        colours.push_back({static_cast<uint8_t>(15 + 80 * (i % 4)), static_cast<uint8_t>(15 + 80 * ((i / 4) % 4)),
                           static_cast<uint8_t>(15 + 80 * (i / 16)), 255});
    }
    // Only the editor camera is registered, and it is not gathered outside the editor.
    VulkanCore::Update();
    ASSERT_EQ(VulkanFrameRecords::CameraSlots[0].valid, 0);
    // Before the sheet is loaded there is no animation to show.
    LoadingFrame = 37;
    DrawFrames(1);
    EXPECT_TRUE(Near(ScreenPixel(800, 450), {0, 0, 0})) << Text(ScreenPixel(800, 450));

    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "Sheet.dds").string();
    ASSERT_TRUE(ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Cells(640, 384, 10, 6, colours)},
                                                                 ddswriter::Compression::DXT5, false)));
    VulkanTexture &sheet = TextureSlots[27];
    sheet.slotIndex = 27;
    sheet.colorSpace = 0;
    sheet.ddsData = ddsLoader::Load(path);
    ASSERT_NE(sheet.ddsData, nullptr);
    sheet.width = sheet.ddsData->width;
    sheet.height = sheet.ddsData->height;
    sheet.ddsData->mipCount = std::max(sheet.ddsData->mipCount, 1);
    sheet.CreateImage();
    ASSERT_NE(sheet.view, VK_NULL_HANDLE);
    EXPECT_EQ(DrawFrames(1), "Rebuilding swap chain!\n") << "the sets take the new texture at the rebuild";

    for (int32_t frame : {37, 0, 59, 42}) {
        LoadingFrame = frame;
        VulkanCore::Update();
        EXPECT_EQ(DrawFrames(1), "");
        // The sprite spans the middle quarter of each axis; its centre is the cell's centre.
        const Pixel centre = ScreenPixel(800, 450);
        int nearest = -1;
        int best = 1 << 30;
        for (int i = 0; i < 60; ++i) {
            const int distance = std::abs(centre.r - colours[i].r) + std::abs(centre.g - colours[i].g) +
                                 std::abs(centre.b - colours[i].b);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        EXPECT_EQ(nearest, frame) << Text(centre);
        EXPECT_LT(best, 24) << Text(centre);
        EXPECT_TRUE(Near(ScreenPixel(100, 100), {0, 0, 0})) << "outside the sprite the clear colour";
        EXPECT_TRUE(Near(ScreenPixel(800, 250), {0, 0, 0})) << "above the sprite the clear colour";
    }
}

// With a camera gathered the screen texts reach the screen through the camera's lit image: the frame's text shows
// in white, in one line's band, over the camera's clear colour, and the next frame without it shows none.
TEST_F(FrameTest, ScreenTextsShowThroughAGatheredCamera) {
    // Red 0.25 clears the lit image to blue 0.25 (the lit image's clear swaps red and blue).
    AddCamera(0, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.0f, 0.0f, 1.0f});
    DrawFrames(1);
    const int blue =
        static_cast<int>(std::lround(std::pow(64.0 / 255.0, VulkanFrameRecords::SettingsStaging.inverseGamma) * 255.0));
    for (bool withText : {true, false}) {
        if (withText) {
            Gizmo::DrawText("Lumenwick", {-0.5f, 0.0f}, 5.0f, 50.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        }
        VulkanCore::Update();
        DrawFrames(1);
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
        uint32_t lit = 0;
        uint32_t top = height;
        uint32_t bottom = 0;
        uint32_t left = width;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                if (pixels[at] > 200 && pixels[at + 1] > 200 && pixels[at + 2] > 200) {
                    ++lit;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                }
            }
        }
        EXPECT_EQ(lit > 50, withText) << lit;
        if (withText) {
            EXPECT_LT(bottom - top, 60u) << "one line of text, from " << top << " to " << bottom;
            EXPECT_NEAR(static_cast<int>(left), 400, 40) << "the text starts a quarter across";
        }
        EXPECT_TRUE(Near(ScreenPixel(1500, 850), {0, 0, blue})) << Text(ScreenPixel(1500, 850));
    }
}
