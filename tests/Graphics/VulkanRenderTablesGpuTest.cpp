/*
 * Takes the renderer's tables and its deferred buffer release to a real device. The table rows are
 * turned into descriptor set layouts, pipeline layouts and a descriptor pool, and the render
 * passes held by VulkanCore are checked against their rows. The release tests put a buffer into
 * the global ReleasedBuffers list, call VulkanBuffer::DestroyReleased, and read the outcome from
 * the frames' pending count and the memory usage table. Whether the buffer goes at once depends on
 * the fence state of the frame slots, so the order of submit, wait and collect matters.
 */
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

// A started renderer (headless) under the validation layer.
class VulkanRendererTest : public testing_support::RendererGpuTest {};

// Tests compare this count before and after a release, so the buffers the renderer already holds
// do not matter.
uint32_t BufferAllocations() {
    return MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Buffer)).allocations;
}

} // namespace

// The validation layer checks each layout against the device, including the per-stage sums over all sets of a
// pipeline layout; the pool made from the table's sizes must hold the sets it is sized for.
TEST_F(VulkanRendererTest, EveryTableLayoutIsMadeOnTheDeviceAndItsPoolHoldsItsSets) {
    const StageDescriptorCounts limits = StageDescriptorCounts::Limits(VulkanCore::DeviceProperties.limits);
    // Holds one handle per descriptor layout, shared by the pipeline layouts and the pool
    // allocation below, so the handles are destroyed only at the end.
    std::map<DescriptorLayoutId, VkDescriptorSetLayout> setLayouts;
    for (const DescriptorLayoutRow &row : VulkanDescriptorLayoutTable::Rows()) {
        setLayouts[row.id] = VulkanDescriptorLayoutTable::Create(row);
        // A null handle would end up in the create infos below, so the test stops here.
        ASSERT_NE(setLayouts[row.id], VK_NULL_HANDLE) << row.name;
    }

    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        SCOPED_TRACE(row.name);
        const std::vector<DescriptorLayoutId> &sets = VulkanDescriptorLayoutTable::SetsOf(row.layout);
        EXPECT_TRUE(VulkanDescriptorLayoutTable::CountStage(sets, VK_SHADER_STAGE_FRAGMENT_BIT).Within(limits));
        EXPECT_TRUE(VulkanDescriptorLayoutTable::CountStage(sets, VK_SHADER_STAGE_VERTEX_BIT).Within(limits));
        std::vector<VkDescriptorSetLayout> handles;
        for (DescriptorLayoutId set : sets) {
            // The order of the ids becomes the set number, so handles[0] is set 0. An id without a
            // row would make operator[] insert a null handle.
            handles.push_back(setLayouts[set]);
        }
        std::vector<VkPushConstantRange> push;
        for (const PushRange &range : row.push) {
            // The table stores where a range ends, Vulkan wants its size: offset 64 with end 76
            // becomes a size of 12.
            push.push_back({range.stages, range.offset, range.end - range.offset});
        }
        VkPipelineLayoutCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
        info.setLayoutCount = static_cast<uint32_t>(handles.size());
        info.pSetLayouts = handles.data();
        info.pushConstantRangeCount = static_cast<uint32_t>(push.size());
        info.pPushConstantRanges = push.data();
        VkPipelineLayout layout = VK_NULL_HANDLE;
        EXPECT_EQ(vkCreatePipelineLayout(VulkanCore::Device, &info, nullptr, &layout), VK_SUCCESS);
        vkDestroyPipelineLayout(VulkanCore::Device, layout, nullptr);
    }

    // One frame set per image and camera slot, a few draw sets.
    const uint32_t frameSets = static_cast<uint32_t>(VulkanCore::SwapChainImages.size()) * 4;
    const uint32_t drawSets = 8;
    const std::vector<VkDescriptorPoolSize> sizes = VulkanDescriptorLayoutTable::PoolSizes(
        {{DescriptorLayoutId::Frame, frameSets}, {DescriptorLayoutId::Draw, drawSets}});
    VkDescriptorPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // maxSets bounds the number of sets, whatever their layout, while the pool sizes bound the
    // descriptors per type. With 3 swap chain images that is 3 * 4 + 8 = 20 sets.
    poolInfo.maxSets = frameSets + drawSets;
    poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorPool(VulkanCore::Device, &poolInfo, nullptr, &pool), VK_SUCCESS);
    // One layout handle per wanted set, the frame sets first and the draw sets after them.
    // Allocating them in a single call makes the pool hold all of them at the same time.
    std::vector<VkDescriptorSetLayout> allocate(frameSets, setLayouts[DescriptorLayoutId::Frame]);
    allocate.insert(allocate.end(), drawSets, setLayouts[DescriptorLayoutId::Draw]);
    std::vector<VkDescriptorSet> descriptorSets(allocate.size());
    VkDescriptorSetAllocateInfo allocInfo{};
    allocInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocInfo.descriptorPool = pool;
    allocInfo.descriptorSetCount = static_cast<uint32_t>(allocate.size());
    allocInfo.pSetLayouts = allocate.data();
    EXPECT_EQ(vkAllocateDescriptorSets(VulkanCore::Device, &allocInfo, descriptorSets.data()), VK_SUCCESS);
    // Destroying the pool frees its sets, so they need no call of their own.
    vkDestroyDescriptorPool(VulkanCore::Device, pool, nullptr);
    for (const auto &[id, layout] : setLayouts) {
        vkDestroyDescriptorSetLayout(VulkanCore::Device, layout, nullptr);
    }
}

TEST_F(VulkanRendererTest, EveryTablePassIsMadeWithTheColourAttachmentsItsRowLists) {
    for (const RenderPassRow &row : VulkanRenderPassTable::Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(VulkanCore::RenderPass(row.id), VK_NULL_HANDLE);
        EXPECT_LE(row.ColourAttachmentCount(), VulkanCore::DeviceProperties.limits.maxColorAttachments);
    }
}

// A buffer released while a frame slot's submission is pending survives until that submission's fence signals.
TEST_F(VulkanRendererTest, AReleasedBufferOutlivesThePendingSubmissionOfItsFrame) {
    ASSERT_EQ(VulkanFrame::All().size(), VulkanCore::kMaxFramesInFlight);
    const uint32_t before = BufferAllocations();
    VulkanFrame &frame = VulkanFrame::All()[0];
    // Vulkan forbids resetting a fence that a pending submission still uses, so the slot's earlier
    // work has to finish first.
    frame.Wait();

    // The slot's next submission is counted and its fence reset, but it has not been submitted yet.
    vkResetFences(VulkanCore::Device, 1, &frame.Fence());
    frame.BeginSubmission();
    VulkanBuffer buffer;
    buffer.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, 28 * 64);
    // The list receives a copy of the record, and the release runs through that copy; the local
    // variable is not destroyed separately.
    ReleasedBuffers.push_back(buffer);
    VulkanBuffer::DestroyReleased();
    EXPECT_TRUE(ReleasedBuffers.empty());
    EXPECT_EQ(VulkanFrame::PendingReleases(), 1u);
    // The list is empty, yet the allocation still counts: the buffer has moved from the list to
    // the pending releases of the frame.
    EXPECT_EQ(BufferAllocations(), before + 1);

    // An empty batch signals the fence; once it has, the buffer goes at the next collection.
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    ASSERT_EQ(vkQueueSubmit(VulkanCore::GraphicsQueue, 1, &submit, frame.Fence()), VK_SUCCESS);
    // With the largest possible timeout a successful return means the fence has signalled, which
    // the next collection relies on.
    vkWaitForFences(VulkanCore::Device, 1, &frame.Fence(), VK_TRUE, std::numeric_limits<uint64_t>::max());
    VulkanBuffer::DestroyReleased();
    EXPECT_EQ(VulkanFrame::PendingReleases(), 0u);
    EXPECT_EQ(BufferAllocations(), before);
}

// Drawn frames count their submissions; what is released after they complete goes at once.
TEST_F(VulkanRendererTest, FramesCountTheirSubmissionsAndCompletedFramesHoldNothingBack) {
    // Four frames alternate between two slots, which gives two submissions each. The exact counts
    // hold only if the renderer has drawn nothing before.
    for (int i = 0; i < 4; ++i) {
        VulkanCore::DrawFrame();
    }
    EXPECT_EQ(VulkanFrame::All()[0].Submitted(), 2u);
    EXPECT_EQ(VulkanFrame::All()[1].Submitted(), 2u);
    // Without the wait a drawn frame could still be pending and hold the buffer back, so that the
    // count of 0 below would depend on timing. The allocations are read after drawing so that
    // buffers made by the frames do not disturb the comparison.
    vkDeviceWaitIdle(VulkanCore::Device);
    const uint32_t before = BufferAllocations();
    VulkanBuffer buffer;
    buffer.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, 256);
    ReleasedBuffers.push_back(buffer);
    VulkanBuffer::DestroyReleased();
    EXPECT_EQ(VulkanFrame::PendingReleases(), 0u);
    EXPECT_EQ(BufferAllocations(), before);
}
