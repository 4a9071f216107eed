#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TestFrameSet.h"
#include "tests/support/TestPasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A started renderer under the validation layer; the mesh registry is emptied before and after.
class VulkanMeshGpuTest : public testing_support::RendererGpuTest {
protected:
    void TearDown() override {
        for (VulkanMesh &mesh : MeshSlots) {
            mesh.FreeBuffers();
            mesh = VulkanMesh();
        }
        MeshFreeSlots.clear();
        MeshRegistryReady = false;
        RendererGpuTest::TearDown();
    }

    template <typename T> static std::vector<T> ReadBack(VulkanBuffer &buffer, size_t count) {
        std::vector<T> values(count);
        void *mapped = nullptr;
        EXPECT_EQ(buffer.Map(count * sizeof(T), &mapped), VK_SUCCESS);
        if (mapped != nullptr) {
            std::memcpy(values.data(), mapped, count * sizeof(T));
            buffer.Unmap();
        }
        return values;
    }
};

// The built-in meshes upload themselves; the GPU copies hold exactly the CPU lists.
TEST_F(VulkanMeshGpuTest, BuiltInMeshesAreUploadedWithTheirVerticesAndIndices) {
    VulkanMesh::InitBuiltInMeshes();
    for (int32_t slot = VulkanMesh::kQuadSlot; slot <= VulkanMesh::kConeSlot; ++slot) {
        SCOPED_TRACE(slot);
        VulkanMesh &mesh = MeshSlots[slot];
        ASSERT_NE(mesh.vertexBuffer.buffer, VK_NULL_HANDLE);
        ASSERT_NE(mesh.indexBuffer.buffer, VK_NULL_HANDLE);
        const std::vector<Vertex> vertices = ReadBack<Vertex>(mesh.vertexBuffer, mesh.vertices.size());
        EXPECT_EQ(std::memcmp(vertices.data(), mesh.vertices.data(), vertices.size() * sizeof(Vertex)), 0);
        EXPECT_EQ(ReadBack<uint32_t>(mesh.indexBuffer, mesh.indices.size()), mesh.indices);
    }
}

// Reloading replaces the buffers; a mesh without triangles keeps no index buffer.
TEST_F(VulkanMeshGpuTest, UploadReplacesTheBuffersAndSkipsEmptyLists) {
    VulkanMesh mesh;
    mesh.BuildQuad();
    const VkBuffer first = mesh.vertexBuffer.buffer;
    ASSERT_NE(first, VK_NULL_HANDLE);
    mesh.indices.clear();
    mesh.Upload();
    EXPECT_NE(mesh.vertexBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(mesh.indexBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(ReadBack<Vertex>(mesh.vertexBuffer, 4)[3].position[0], 50.0f);
    mesh.FreeBuffers();
    EXPECT_EQ(mesh.vertexBuffer.buffer, VK_NULL_HANDLE);
}

// The full-screen quad through the table's screen pipeline covers every pixel of the on-screen target, the
// corners included; slot 304 and -1 record nothing.
TEST_F(VulkanMeshGpuTest, TheBuiltInQuadDrawnFullScreenCoversEveryPixel) {
    VulkanMesh::InitBuiltInMeshes();
    ASSERT_FALSE(VulkanCore::SwapChainFramebuffers.empty());
    const VkExtent2D extent = VulkanCore::SwapChainExtent;

    // Every setting 1 (the inverse gamma among them), so the screen shader passes the sampled colour through.
    testing_support::TestFrameSet frameSet;
    ASSERT_TRUE(frameSet.Create(1.0f));

    const VkCommandBuffer commands = testing_support::BeginTestCommands();
    ASSERT_NE(commands, VK_NULL_HANDLE);
    testing_support::BeginTestPass(commands, VulkanCore::OnscreenPass, VulkanCore::SwapChainFramebuffers[0], extent);
    testing_support::BindScreenPipeline(commands, frameSet.set, extent, 0);
    testing_support::PushScreenRectangle(commands, 0.0f, 0.0f, 1.0f, 1.0f);
    VulkanMesh::Draw(commands, 304, 1);
    VulkanMesh::Draw(commands, -1, 1);
    VulkanMesh::Draw(commands, VulkanMesh::kQuadSlot, 1);
    vkCmdEndRenderPass(commands);
    ASSERT_EQ(testing_support::SubmitTestCommands(commands), VK_SUCCESS);

    const std::vector<uint8_t> pixels = testing_support::ReadSwapChainImage(0);
    // A pixel the clear left black was not drawn; the four corners are checked by name as well.
    const auto covered = [&](uint32_t x, uint32_t y) {
        const size_t p = (size_t{y} * extent.width + x) * 4;
        return pixels[p] != 0 || pixels[p + 1] != 0 || pixels[p + 2] != 0;
    };
    size_t uncovered = 0;
    for (uint32_t y = 0; y < extent.height; ++y) {
        for (uint32_t x = 0; x < extent.width; ++x) {
            uncovered += covered(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(uncovered, 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]);
    EXPECT_TRUE(covered(0, 0));
    EXPECT_TRUE(covered(extent.width - 1, 0));
    EXPECT_TRUE(covered(0, extent.height - 1));
    EXPECT_TRUE(covered(extent.width - 1, extent.height - 1));

    frameSet.Destroy();
}

// A generated mesh read from the staged folder and uploaded, and the built-in quad, drawn through the screen
// pipeline into the on-screen target (which places mesh x and y as 0.01 x position across the rectangle): the
// step (200 wide, 0 to 25 high) covers a band across the whole width, the quad placed in the bottom-left quarter
// covers that quarter, and everything else keeps the clear colour.
TEST_F(VulkanMeshGpuTest, AGeneratedMeshAndTheQuadDrawWhereTheirVerticesSay) {
    ASSERT_TRUE(MeshRegistryReady) << "the renderer's start made the built-in meshes";
    ASSERT_NE(MeshSlots[VulkanMesh::kQuadSlot].vertexBuffer.buffer, VK_NULL_HANDLE);
    testing_support::CaptureOutput();
    VulkanMesh::LoadFile(AssetRoot + "Meshes\\Step.boi");
    testing_support::TakeCapturedOutput();
    VulkanMesh &step = MeshSlots[0];
    ASSERT_EQ(step.name_, "Step");
    ASSERT_EQ(step.vertices.size(), 24u);
    EXPECT_EQ(step.vertexBuffer.buffer, VK_NULL_HANDLE) << "filing a new file does not upload it";
    step.Upload();
    ASSERT_NE(step.vertexBuffer.buffer, VK_NULL_HANDLE);

    const VkExtent2D extent = VulkanCore::SwapChainExtent;
    testing_support::TestFrameSet frameSet;
    ASSERT_TRUE(frameSet.Create(1.0f)) << "every setting 1, the inverse gamma among them";

    VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
    testing_support::BeginTestPass(commands, VulkanCore::OnscreenPass, VulkanCore::SwapChainFramebuffers[0], extent);
    testing_support::BindScreenPipeline(commands, frameSet.set, extent, 0);
    testing_support::PushScreenRectangle(commands, 0.0f, 0.0f, 1.0f, 1.0f);
    VulkanMesh::Draw(commands, 0, 1);
    testing_support::PushScreenRectangle(commands, 0.0f, 0.75f, 0.25f, 0.25f);
    VulkanMesh::Draw(commands, VulkanMesh::kQuadSlot, 1);
    vkCmdEndRenderPass(commands);
    VulkanUtil::EndSingleTimeCommands(commands);

    const std::vector<uint8_t> pixels = testing_support::ReadSwapChainImage(0);
    const auto covered = [&](float fx, float fy) {
        const uint32_t x = static_cast<uint32_t>(fx * static_cast<float>(extent.width - 1));
        const uint32_t y = static_cast<uint32_t>(fy * static_cast<float>(extent.height - 1));
        const size_t p = (size_t{y} * extent.width + x) * 4;
        return pixels[p] != 0 || pixels[p + 1] != 0 || pixels[p + 2] != 0;
    };
    // The step: rows from 25 % (its top, 25 units up) to 50 % (its foot at 0), every column.
    for (float fx : {0.0f, 0.3f, 0.7f, 1.0f}) {
        for (float fy : {0.27f, 0.4f, 0.48f}) {
            EXPECT_TRUE(covered(fx, fy)) << fx << " " << fy;
        }
        for (float fy : {0.05f, 0.2f, 0.55f, 0.7f}) {
            EXPECT_FALSE(covered(fx, fy)) << fx << " " << fy;
        }
    }
    // The quad: the bottom-left quarter of the rectangle only.
    EXPECT_TRUE(covered(0.05f, 0.8f));
    EXPECT_TRUE(covered(0.2f, 0.95f));
    EXPECT_FALSE(covered(0.3f, 0.9f));
    EXPECT_FALSE(covered(0.8f, 0.9f));

    frameSet.Destroy();
}

} // namespace
