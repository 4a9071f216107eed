// The gather on a started renderer: the buffers a component hands back while a frame that may use them is still
// pending outlive that frame, and gathered line records name the line's live vertex buffer.
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

uint32_t BufferAllocations() {
    return MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Buffer)).allocations;
}

class RenderGatherGpuTest : public testing_support::RendererGpuTest {
protected:
    RenderGatherGpuTest() : RendererGpuTest(true) {}
};

// A line renderer drawn by a frame whose submission is still pending is destroyed: its vertex buffer waits in the
// deletion queue through the next gathers, and goes at the first gather after that frame's fence has signalled.
TEST_F(RenderGatherGpuTest, AReleasedBufferIsDestroyedOnlyAfterTheFramesThatMayUseIt) {
    GameObject *object = GameObject::CreateEditorObject("Line", Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                        Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(object, nullptr);
    LineRenderer *line = object->AddComponent<LineRenderer>();
    line->OnLoad();
    // Registered before the graphics resources exist: their creation makes the line's buffer.
    VulkanCore::CreateGraphicsResources();
    line->points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    line->OnUpdate();
    ASSERT_NE(line->vertexBuffer.buffer, VK_NULL_HANDLE);

    VulkanCore::Update();
    ASSERT_EQ(VulkanFrameRecords::Counts.lines, 1u);
    EXPECT_EQ(VulkanFrameRecords::Lines[0].vertexBuffer.buffer, line->vertexBuffer.buffer);
    EXPECT_EQ(VulkanFrameRecords::Lines[0].vertexCount, 30u);

    // Frame slot 0's next submission is counted, so it may read the buffer, but it has not signalled yet.
    VulkanFrame &frame = VulkanFrame::All()[0];
    frame.Wait();
    vkResetFences(VulkanCore::Device, 1, &frame.Fence());
    frame.BeginSubmission();
    const uint32_t before = BufferAllocations();
    GameObject::Destroy(object);
    ASSERT_EQ(ReleasedBuffers.size(), 1u);

    for (int gather = 0; gather < 3; ++gather) {
        VulkanCore::Update();
        EXPECT_TRUE(ReleasedBuffers.empty());
        EXPECT_EQ(VulkanFrame::PendingReleases(), 1u) << "gather " << gather;
        EXPECT_EQ(BufferAllocations(), before) << "still allocated at gather " << gather;
        EXPECT_EQ(VulkanFrameRecords::Counts.lines, 0u);
    }

    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    ASSERT_EQ(vkQueueSubmit(VulkanCore::GraphicsQueue, 1, &submit, frame.Fence()), VK_SUCCESS);
    vkWaitForFences(VulkanCore::Device, 1, &frame.Fence(), VK_TRUE, std::numeric_limits<uint64_t>::max());
    VulkanCore::Update();
    EXPECT_EQ(VulkanFrame::PendingReleases(), 0u);
    EXPECT_EQ(BufferAllocations(), before - 1);
}

// A gathered scene goes into the drawn frame's buffers: the camera's matrices into the image's camera uniform and
// the visible cube into the image's instance buffer, validation clean.
TEST_F(RenderGatherGpuTest, TheGatheredRecordsReachTheDrawnImagesBuffers) {
    const auto make = [](const char *name, const Vector3D &position) {
        return GameObject::CreateEditorObject(name, position, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    };
    GameObject *cameraObject = make("Camera", Vector3D(0.0f, 0.0f, -5.0f));
    VulkanCamera *camera = cameraObject->AddComponent<VulkanCamera>();
    camera->OnLoad();
    GameObject *cube = make("Cube", Vector3D(0.0f, 0.0f, 0.0f));
    VulkanRenderer *renderer = cube->AddComponent<VulkanRenderer>();
    renderer->indexMesh.meshIndex = VulkanMesh::kCubeSlot;
    renderer->OnLoad();
    GameObject *behind = make("Behind", Vector3D(0.0f, 0.0f, -20.0f));
    VulkanRenderer *culled = behind->AddComponent<VulkanRenderer>();
    culled->indexMesh.meshIndex = VulkanMesh::kCubeSlot;
    culled->OnLoad();
    GameObject *lamp = make("Lamp", Vector3D(1.0f, 1.0f, 1.0f));
    lamp->AddComponent<PointLight>()->OnLoad();

    testing_support::CaptureOutput();
    // The first frame places the camera (a rebuild); the frames after it draw what the gather found.
    for (int frame = 0; frame < 3; ++frame) {
        VulkanCore::Update();
        VulkanCore::DrawFrame();
    }
    testing_support::TakeCapturedOutput();
    ASSERT_EQ(VulkanFrameRecords::CameraSlots[camera->slot].valid, 1);
    EXPECT_EQ(VulkanFrameRecords::Counts.pointLights, 1u);
    const uint32_t image = static_cast<uint32_t>(VulkanCore::LastDrawnImage);
    ASSERT_LT(image, VulkanFrameRecords::ImageCount());
    vkDeviceWaitIdle(VulkanCore::Device);

    const InstanceGroup &group = VulkanFrameRecords::VisibleGroups[image].at(VulkanMesh::kCubeSlot);
    ASSERT_EQ(group.count, 1u) << "the cube behind the camera is culled";
    InstanceRecord uploaded;
    std::memcpy(&uploaded,
                static_cast<const uint8_t *>(VulkanFrameRecords::InstanceBuffers[image].mapped) + group.offset,
                sizeof(uploaded));
    EXPECT_EQ(uploaded.rendererSlot, renderer->slot);

    VulkanBuffer &cameraBuffer = VulkanFrameRecords::CameraBuffers[image];
    void *data = nullptr;
    ASSERT_EQ(cameraBuffer.Map(sizeof(CameraUniform), &data), VK_SUCCESS);
    CameraUniform uniform;
    std::memcpy(&uniform, data, sizeof(uniform));
    cameraBuffer.Unmap();
    const size_t slot = static_cast<size_t>(camera->slot);
    EXPECT_EQ(uniform.view[slot], VulkanFrameRecords::CameraStaging.view[slot]);
    EXPECT_EQ(uniform.view[slot].m[3][2], -5.0f) << "the origin is 5 units ahead, along the camera's -Z";
    EXPECT_EQ(uniform.projection[slot].m[1][1], -camera->GetProjectionMatrix().m[1][1]);

    for (GameObject *object : {lamp, behind, cube, cameraObject}) {
        GameObject::Destroy(object);
    }
}

} // namespace
