// The gather on a started renderer: the buffers a component hands back while a frame that may use them is still
// pending outlive that frame, and gathered line records name the line's live vertex buffer.
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LineRenderer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

uint32_t BufferAllocations() {
    return MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Buffer)).allocations;
}

class RenderGatherGpuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        testing_support::CaptureOutput();
        const bool initialised = VulkanCore::Init();
        testing_support::TakeCapturedOutput();
        ASSERT_TRUE(initialised);
    }
    void TearDown() override {
        testing_support::CaptureOutput();
        VulkanCore::Shutdown();
        testing_support::TakeCapturedOutput();
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    }
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
};

// A line renderer drawn by a frame whose submission is still pending is destroyed: its vertex buffer waits in the
// deletion queue through the next gathers, and goes at the first gather after that frame's fence has signalled.
TEST_F(RenderGatherGpuTest, AReleasedBufferIsDestroyedOnlyAfterTheFramesThatMayUseIt) {
    GameObject *object = GameObject::CreateEditorObject("Line", Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                        Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(object, nullptr);
    LineRenderer *line = object->AddComponent<LineRenderer>();
    line->OnLoad();
    line->CreateVertexBuffer();
    line->points.assign(4, Vector3D(0.0f, 0.0f, 0.0f));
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

} // namespace
