// The gizmo on the renderer: its pipeline, the per-frame copy of the vertex array and a line drawn through the
// real line-list pipeline into a lighting-pass target.
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TestFrameSet.h"
#include "tests/support/TestPasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class GizmoGpuTest : public testing_support::RendererGpuTest {
protected:
    void SetUp() override {
        Gizmo::VertexCount = 0;
        RendererGpuTest::SetUp();
    }
    void TearDown() override {
        Gizmo::VertexCount = 0;
        RendererGpuTest::TearDown();
    }
};

// The engine's matrices reach the shaders transposed: GLSL reads the columns of the row-major matrix.
void PutMatrix(float *out, const Matrix4x4 &matrix) {
    const Matrix4x4 transposed = matrix.Transposed();
    std::memcpy(out, &transposed.m[0][0], 16 * sizeof(float));
}

TEST_F(GizmoGpuTest, StartUpBuildsBothVariantsWithTheLineSettingsAndTheRebuildRemakesThem) {
    EXPECT_NE(Gizmo::Pipeline.pipelines[0], VK_NULL_HANDLE);
    EXPECT_NE(Gizmo::Pipeline.pipelines[1], VK_NULL_HANDLE);
    EXPECT_EQ(Gizmo::Pipeline.topology, VK_PRIMITIVE_TOPOLOGY_LINE_LIST) << "variant 1 was built last";
    EXPECT_EQ(Gizmo::Pipeline.polygonMode, VK_POLYGON_MODE_LINE);
    EXPECT_EQ(Gizmo::Pipeline.cullMode, static_cast<VkCullModeFlags>(VK_CULL_MODE_NONE));
    ASSERT_EQ(Gizmo::Pipeline.pushConstantRanges.size(), 1u);
    EXPECT_EQ(Gizmo::Pipeline.pushConstantRanges[0].stageFlags,
              static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_VERTEX_BIT));
    EXPECT_EQ(Gizmo::Pipeline.pushConstantRanges[0].offset, 0u);
    EXPECT_EQ(Gizmo::Pipeline.pushConstantRanges[0].size, 4u);
    EXPECT_NE(Gizmo::VertexBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_NE(Gizmo::MappedVertices, nullptr);

    // While minimised with a rebuild pending the frame returns early and the segments stay; the first frame after
    // the window is back rebuilds (both variants anew) and empties the array without drawing it.
    VulkanCore::RebuildRequested = true;
    VulkanCore::WindowMinimised = true;
    VulkanCore::WindowHasArea = false;
    Gizmo::DrawLine(Vector3D(0, 0, 0), Vector3D(1, 1, 1), Color(1, 1, 1, 1));
    VulkanCore::DrawFrame();
    EXPECT_EQ(Gizmo::VertexCount, 2);
    VulkanCore::WindowMinimised = false;
    VulkanCore::WindowHasArea = true;
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(Gizmo::VertexCount, 0);
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_NE(Gizmo::Pipeline.pipelines[0], VK_NULL_HANDLE);
    EXPECT_NE(Gizmo::Pipeline.pipelines[1], VK_NULL_HANDLE);
    EXPECT_EQ(Gizmo::Pipeline.topology, VK_PRIMITIVE_TOPOLOGY_LINE_LIST);
}

// A drawn frame copies the whole array into the region of its frame slot, leaves the other frame's region alone,
// and empties the array.
TEST_F(GizmoGpuTest, AFrameCopiesTheArrayIntoItsOwnRegionAndEmptiesIt) {
    const auto *regions = static_cast<const Vertex *>(Gizmo::MappedVertices);
    ASSERT_NE(regions, nullptr);
    for (uint32_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const uint32_t slot = static_cast<uint32_t>(VulkanCore::CurrentFrame);
        Gizmo::DrawLine(Vector3D(1.0f + frame, 2, 3), Vector3D(4, 5, 6), Color(0, 1, 0, 1));
        VulkanCore::DrawFrame();
        EXPECT_EQ(Gizmo::VertexCount, 0);
        EXPECT_EQ(Gizmo::DrawRegion, slot);
        const Vertex *region = regions + static_cast<size_t>(slot) * Gizmo::kMaxVertices;
        EXPECT_EQ(region[0].position[0], 1.0f + frame);
        EXPECT_EQ(region[1].position[2], 6.0f);
        EXPECT_EQ(region[1].colour[1], 1.0f);
    }
    EXPECT_EQ(regions[0].position[0], 1.0f) << "the second frame wrote the other region";
    EXPECT_EQ(regions[Gizmo::kMaxVertices].position[0], 2.0f);
}

// A segment from corner to corner of the camera in slot 2 lights the diagonal in the segment's colour; everything
// away from it keeps the clear colour. The other camera slots hold zero matrices, so a shader that ignored the
// slot or the matrices would draw elsewhere or nothing.
TEST_F(GizmoGpuTest, ALineFromCornerToCornerLightsTheDiagonalInItsColour) {
    constexpr uint32_t kSize = 64;
    const VkDevice device = VulkanCore::Device;
    const VkFormat depthFormat = VulkanUtil::FindSupportedFormat();
    VulkanImage colour;
    VulkanUtil::CreateImage(
        colour.image, colour.memory, kSize, kSize, VK_FORMAT_B8G8R8A8_UNORM,
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    VulkanUtil::CreateImageView(colour.view, colour.image, VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT);
    VulkanImage depth;
    VulkanUtil::CreateImage(depth.image, depth.memory, kSize, kSize, depthFormat,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
    VulkanUtil::CreateImageView(depth.view, depth.image, depthFormat, VK_IMAGE_ASPECT_DEPTH_BIT);
    ASSERT_NE(colour.view, VK_NULL_HANDLE);
    ASSERT_NE(depth.view, VK_NULL_HANDLE);
    const VkFramebuffer framebuffer =
        testing_support::CreateTestFramebuffer(VulkanCore::LightingPass, {colour.view, depth.view}, {kSize, kSize});
    ASSERT_NE(framebuffer, VK_NULL_HANDLE);

    testing_support::TestFrameSet frameSet;
    ASSERT_TRUE(frameSet.Create(0.0f));
    // The camera record: view[4] then projection[4]. Slot 2 maps the world square (0, 0)..(10, 10) onto the
    // whole target at depth 0.5.
    float camera[128] = {};
    PutMatrix(camera + 16 * 2, Matrix4x4::Translation(Vector3D(-5, -5, 0)));
    PutMatrix(camera + 64 + 16 * 2,
              Matrix4x4::Translation(Vector3D(0, 0, 0.5f)) * Matrix4x4::Scaling(Vector3D(0.2f, 0.2f, 1.0f)));
    frameSet.Write(camera, sizeof(camera));

    Gizmo::DrawLine(Vector3D(0, 0, 0), Vector3D(10, 10, 0), Color(1.0f, 0.5f, 0.0f, 1.0f));
    Gizmo::CopyToGpu(1);

    VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
    testing_support::ClearDepthToFar(commands, depth.image);
    testing_support::BeginTestPass(commands, VulkanCore::LightingPass, framebuffer, {kSize, kSize});
    Gizmo::RecordDraw(commands, frameSet.set, 2, {kSize, kSize});
    vkCmdEndRenderPass(commands);
    VulkanUtil::EndSingleTimeCommands(commands);

    const std::vector<uint8_t> pixels = testing_support::ReadImageLevel(
        colour.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kSize, kSize, 0, 0, uint64_t{4} * kSize * kSize);
    ASSERT_EQ(pixels.size(), size_t{4} * kSize * kSize);
    // B8G8R8A8: the segment's colour (1, 0.5, 0, 1) reads as blue 0, green about 128, red 255, alpha 255.
    const auto lit = [&](uint32_t x, uint32_t y) {
        const size_t p = (size_t{y} * kSize + x) * 4;
        return pixels[p] == 0 && std::abs(pixels[p + 1] - 128) <= 2 && pixels[p + 2] == 255 && pixels[p + 3] == 255;
    };
    const auto clear = [&](uint32_t x, uint32_t y) {
        const size_t p = (size_t{y} * kSize + x) * 4;
        return pixels[p] == 0 && pixels[p + 1] == 0 && pixels[p + 2] == 0 && pixels[p + 3] == 0;
    };
    size_t diagonalMissed = 0;
    size_t strayPixels = 0;
    for (uint32_t y = 0; y < kSize; ++y) {
        bool onDiagonal = false;
        for (uint32_t x = 0; x < kSize; ++x) {
            const uint32_t distance = x > y ? x - y : y - x;
            if (distance <= 1) {
                onDiagonal = onDiagonal || lit(x, y);
            } else if (distance >= 3 && !clear(x, y)) {
                ++strayPixels;
            }
        }
        diagonalMissed += onDiagonal ? 0 : 1;
    }
    EXPECT_EQ(diagonalMissed, 0u) << "rows whose diagonal pixel is not lit";
    EXPECT_EQ(strayPixels, 0u) << "pixels away from the diagonal that are not the clear colour";
    EXPECT_TRUE(lit(0, 0) || lit(1, 1));
    EXPECT_TRUE(lit(kSize - 1, kSize - 1) || lit(kSize - 2, kSize - 2));
    EXPECT_TRUE(clear(kSize - 1, 0));
    EXPECT_TRUE(clear(0, kSize - 1));

    frameSet.Destroy();
    vkDestroyFramebuffer(device, framebuffer, nullptr);
    colour.Destroy();
    depth.Destroy();
}

} // namespace
