// The overlay on the device: what start-up makes and the rebuild renews, the atlas upload, the buffers an overlay
// frame fills, and that frame drawn through the overlay pipeline into an on-screen pass, read back.
#include "EngineLib/Core/Input.h"
#include "EngineLib/Graphics/DebugUI.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TestPasses.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class DebugUIGpuTest : public testing_support::RendererGpuTest {
protected:
    // The editor camera is a pool object.
    DebugUIGpuTest() : RendererGpuTest(true) {}
    void SetUp() override {
        gamma_ = GraphicsSettings::Live().gammaCorrection;
        RendererGpuTest::SetUp();
    }
    void TearDown() override {
        Input::CurrentKeyState = nullptr;
        Input::PreviousKeyState = nullptr;
        Input::InputActive = 0;
        Input::MousePosition = {0, 0};
        GraphicsSettings::Live().gammaCorrection = gamma_;
        Stop();
        EXPECT_EQ(DebugUI::Context, nullptr);
        EXPECT_EQ(DebugUI::Pipeline.pipelines[0], VK_NULL_HANDLE);
        EXPECT_EQ(DebugUI::Pipeline.pipelineLayouts[0], VK_NULL_HANDLE);
        ExpectNoValidationMessages();
    }

    float gamma_ = 2.2f;
    // Key states the test lends the input (cleared again in TearDown).
    uint8_t currentKeys_[256] = {};
    uint8_t previousKeys_[256] = {};
};

TEST_F(DebugUIGpuTest, StartUpMakesEveryOverlayObjectAndTheRebuildRenewsTheSet) {
    ASSERT_NE(DebugUI::Context, nullptr);
    EXPECT_NE(DebugUI::Sampler, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::SetLayout, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::Pool, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::Set, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::PipelineCache, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::Pipeline.pipelineLayouts[0], VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::Pipeline.pipelines[0], VK_NULL_HANDLE);
    EXPECT_EQ(DebugUI::Pipeline.cache, DebugUI::PipelineCache);
    EXPECT_EQ(DebugUI::Buffers.size(), VulkanCore::SwapChainImages.size());
    const ImGuiIO &io = ImGui::GetIO();
    EXPECT_EQ(io.DisplaySize.x, static_cast<float>(VulkanCore::SwapChainExtent.width));
    EXPECT_EQ(io.DisplaySize.y, static_cast<float>(VulkanCore::SwapChainExtent.height));
    EXPECT_EQ(io.DisplayFramebufferScale.x, 1.0f);
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, 5.0f);

    // The atlas, byte for byte, and its id names element 0.
    unsigned char *pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ASSERT_GT(width, 0);
    EXPECT_EQ(DebugUI::FontTexture.width, width);
    EXPECT_EQ(DebugUI::FontTexture.height, height);
    const uint64_t bytes = uint64_t{4} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const std::vector<uint8_t> uploaded =
        testing_support::ReadImageLevel(DebugUI::FontTexture.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                        static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 0, bytes);
    ASSERT_EQ(uploaded.size(), bytes);
    EXPECT_EQ(std::memcmp(uploaded.data(), pixels, bytes), 0);
    EXPECT_EQ(DebugUI::TextureIndex(reinterpret_cast<uintptr_t>(io.Fonts->TexID)), 0);
    EXPECT_EQ(DebugUI::TextureIndex(12345), 0) << "every id maps to the atlas";

    // No overlay frame was ever built: the buffers stay unmade, also through drawn frames.
    DebugUI::UpdateBuffers(0);
    testing_support::CaptureOutput();
    for (int frame = 0; frame < 4; ++frame) {
        VulkanCore::DrawFrame();
    }
    testing_support::TakeCapturedOutput();
    for (const DebugUI::ImageBuffers &buffers : DebugUI::Buffers) {
        EXPECT_EQ(buffers.vertices.buffer, VK_NULL_HANDLE);
        EXPECT_EQ(buffers.indices.buffer, VK_NULL_HANDLE);
    }

    // A rebuild gives the overlay a new pool and set; a resize reaches the display size.
    const VkDescriptorPool pool = DebugUI::Pool;
    VulkanCore::RebuildRequested = true;
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    testing_support::TakeCapturedOutput();
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_NE(DebugUI::Set, VK_NULL_HANDLE);
    EXPECT_NE(DebugUI::Pool, VK_NULL_HANDLE);
    EXPECT_TRUE(DebugUI::Pool != pool || DebugUI::Set != VK_NULL_HANDLE);
    VulkanCore::OnWindowResize(320, 200);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 320.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 200.0f);
    VulkanCore::WindowResized = false;
}

// The mouse reaches the library only with the focus, and a button counts only when held in both key states.
TEST_F(DebugUIGpuTest, TheMouseReachesTheLibraryWithTheFocusAndButtonsHeldTwice) {
    uint8_t *current = currentKeys_;
    uint8_t *previous = previousKeys_;
    Input::CurrentKeyState = current;
    Input::PreviousKeyState = previous;
    Input::MousePosition = {10, 20};
    struct Case {
        uint8_t active;
        uint8_t leftNow, leftBefore, rightNow, rightBefore;
        float x, y;
        bool left, right;
    };
    const Case cases[] = {
        {1, 0x80, 0x80, 0x80, 0x00, 10, 20, true, false},
        {1, 0x10, 0x10, 0x10, 0x10, 10, 20, true, true},
        {1, 0x0F, 0x80, 0x80, 0x0F, 10, 20, false, false},
        {0, 0x80, 0x80, 0x80, 0x80, 0, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << int{c.active} << ", left " << int{c.leftNow} << "/"
                                        << int{c.leftBefore});
        Input::InputActive = c.active;
        current[VK_LBUTTON] = c.leftNow;
        previous[VK_LBUTTON] = c.leftBefore;
        current[VK_RBUTTON] = c.rightNow;
        previous[VK_RBUTTON] = c.rightBefore;
        DebugUI::UpdateBuffers(0);
        const ImGuiIO &io = ImGui::GetIO();
        EXPECT_EQ(io.MousePos.x, c.x);
        EXPECT_EQ(io.MousePos.y, c.y);
        EXPECT_EQ(io.MouseDown[0], c.left);
        EXPECT_EQ(io.MouseDown[1], c.right);
    }
}

// An overlay frame with an orange rectangle and a text: the buffers hold its vertices and indices, and the frame
// drawn into an on-screen pass shows the rectangle in its colour after the inverse gamma of the setting (0 counts as
// 2.2), the text in the text colour over some of its box, and the clear colour elsewhere.
TEST_F(DebugUIGpuTest, AnOverlayFrameDrawsInItsColoursThroughTheInverseGamma) {
    constexpr uint32_t kSize = 64;
    const VkDevice device = VulkanCore::Device;
    const VkFormat depthFormat = VulkanUtil::FindSupportedFormat();
    VulkanImage colour;
    VulkanUtil::CreateImage(colour.image, colour.memory, kSize, kSize, VulkanCore::SwapChainImageFormat,
                            VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    VulkanUtil::CreateImageView(colour.view, colour.image, VulkanCore::SwapChainImageFormat, VK_IMAGE_ASPECT_COLOR_BIT);
    VulkanImage depth;
    VulkanUtil::CreateImage(depth.image, depth.memory, kSize, kSize, depthFormat,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 1);
    VulkanUtil::CreateImageView(depth.view, depth.image, depthFormat, VK_IMAGE_ASPECT_DEPTH_BIT);
    const VkFramebuffer framebuffer =
        testing_support::CreateTestFramebuffer(VulkanCore::OnscreenPass, {colour.view, depth.view}, {kSize, kSize});
    ASSERT_NE(framebuffer, VK_NULL_HANDLE);

    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kSize, kSize);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList *list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(8, 8), ImVec2(40, 24), IM_COL32(255, 64, 0, 255));
    list->AddText(ImVec2(4, 40), IM_COL32(255, 255, 255, 255), "HH");
    ImGui::Render();
    const ImDrawData *data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    ASSERT_GT(data->TotalVtxCount, 0);

    DebugUI::UpdateBuffers(0);
    const DebugUI::ImageBuffers &buffers = DebugUI::Buffers[0];
    ASSERT_NE(buffers.vertices.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(buffers.vertexCount, data->TotalVtxCount);
    EXPECT_EQ(buffers.indexCount, data->TotalIdxCount);
    const ImDrawList *drawn = data->CmdLists[data->CmdListsCount - 1];
    const auto *vertices = static_cast<const ImDrawVert *>(buffers.mappedVertices);
    const size_t before = static_cast<size_t>(data->TotalVtxCount - drawn->VtxBuffer.Size);
    EXPECT_EQ(std::memcmp(vertices + before, drawn->VtxBuffer.Data, sizeof(ImDrawVert) * drawn->VtxBuffer.Size), 0);
    // The same counts keep the buffers.
    const VkBuffer made = buffers.vertices.buffer;
    DebugUI::UpdateBuffers(0);
    EXPECT_EQ(DebugUI::Buffers[0].vertices.buffer, made);
    // A drawn frame fills the buffers of its own image (the editor camera exists).
    ASSERT_NE(VulkanCore::EditorCamera, nullptr);
    testing_support::CaptureOutput();
    for (int frame = 0; frame < 3; ++frame) {
        VulkanCore::DrawFrame();
    }
    testing_support::TakeCapturedOutput();
    vkDeviceWaitIdle(device);
    EXPECT_GE(VulkanCore::LastDrawnImage, 0);
    if (VulkanCore::LastDrawnImage >= 0) {
        EXPECT_EQ(DebugUI::Buffers[static_cast<size_t>(VulkanCore::LastDrawnImage)].vertexCount, data->TotalVtxCount);
    }

    for (float gamma : {1.0f, 2.2f, 0.0f}) {
        SCOPED_TRACE(gamma);
        GraphicsSettings::Live().gammaCorrection = gamma;
        VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
        testing_support::BeginTestPass(commands, VulkanCore::OnscreenPass, framebuffer, {kSize, kSize},
                                       {{0.0f, 0.0f, 0.25f, 1.0f}});
        DebugUI::RecordDraw(&commands, 0);
        vkCmdEndRenderPass(commands);
        VulkanUtil::EndSingleTimeCommands(commands);

        const std::vector<uint8_t> pixels = testing_support::ReadImageLevel(
            colour.image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, kSize, kSize, 0, 0, uint64_t{4} * kSize * kSize);
        ASSERT_EQ(pixels.size(), size_t{4} * kSize * kSize);
        const auto at = [&](uint32_t x, uint32_t y, uint32_t channel) {
            return static_cast<int>(pixels[(size_t{y} * kSize + x) * 4 + channel]);
        };
        // B8G8R8A8: the rectangle's (1, 64 / 255, 0) raised to the inverse gamma.
        const float inverse = 1.0f / (gamma == 0.0f ? 2.2f : gamma);
        const int green = static_cast<int>(std::lround(255.0f * std::pow(64.0f / 255.0f, inverse)));
        for (const auto &[x, y] : {std::pair{10u, 10u}, std::pair{24u, 16u}, std::pair{38u, 22u}}) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(at(x, y, 2), 255);
            EXPECT_LE(std::abs(at(x, y, 1) - green), 2) << at(x, y, 1) << " against " << green;
            EXPECT_EQ(at(x, y, 0), 0);
            // The overlay writes one minus the source alpha (opaque: 0) and keeps nothing of the frame's.
            EXPECT_EQ(at(x, y, 3), 0);
        }
        // Away from both: the clear colour.
        for (const auto &[x, y] : {std::pair{50u, 10u}, std::pair{60u, 60u}, std::pair{2u, 2u}}) {
            EXPECT_EQ(at(x, y, 0), 64) << "(" << x << ", " << y << ")";
            EXPECT_EQ(at(x, y, 2), 0);
            EXPECT_EQ(at(x, y, 3), 255);
        }
        // The text's box: some pixels white-ish (the glyphs), some still the clear colour.
        int lit = 0;
        int clear = 0;
        for (uint32_t y = 40; y < 54; ++y) {
            for (uint32_t x = 4; x < 20; ++x) {
                lit += at(x, y, 2) > 200 ? 1 : 0;
                clear += at(x, y, 2) == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 8);
        EXPECT_GT(clear, 8);
    }

    vkDestroyFramebuffer(device, framebuffer, nullptr);
    colour.Destroy();
    depth.Destroy();
}

} // namespace
