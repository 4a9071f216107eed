#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A started renderer under the validation layer; the mesh registry is emptied before and after.
class VulkanMeshGpuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        testing::internal::CaptureStdout();
        const bool initialised = VulkanCore::Init();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(initialised);
    }
    void TearDown() override {
        for (VulkanMesh &mesh : MeshSlots) {
            mesh.FreeBuffers();
            mesh = VulkanMesh();
        }
        MeshFreeSlots.clear();
        MeshRegistryReady = false;
        testing::internal::CaptureStdout();
        VulkanCore::Shutdown();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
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

    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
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

} // namespace
