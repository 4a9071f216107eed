/*
 * Takes buffers and image memory through creation, mapping, upload and release on the started
 * device, and holds the handles against the byte and allocation totals kept per memory category.
 * The tests that allocate first take a snapshot of a category and compare later readings with it,
 * so whatever the renderer already holds there does not matter. Printed messages are checked by
 * starting a capture just before the call under test and taking the text straight after it.
 */
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

// The entry comes back by value, so a stored result stays a snapshot while each further call reads
// the current totals.
MemoryUsageTable::Entry Counted(VulkanMemoryUsage category) {
    return MemoryUsageTable::Get(static_cast<int32_t>(category));
}

// A started renderer (headless) for the buffer operations to work on; the validation layer watches every call.
class VulkanBufferTest : public testing_support::RendererGpuTest {};

} // namespace

TEST_F(VulkanBufferTest, BuffersAreCountedAsBufferMemoryUntilDestroyed) {
    const MemoryUsageTable::Entry buffersBefore = Counted(VulkanMemoryUsage::Buffer);
    const MemoryUsageTable::Entry otherBefore = Counted(VulkanMemoryUsage::Other);

    VulkanBuffer buffer;
    // A wrong category is set on purpose: Create must replace it with Buffer, and the Other total
    // must not move.
    buffer.memory.category = VulkanMemoryUsage::Other;
    buffer.Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, 1000);
    ASSERT_NE(buffer.buffer, VK_NULL_HANDLE);
    ASSERT_NE(buffer.memory.handle, VK_NULL_HANDLE);
    EXPECT_EQ(buffer.memory.category, VulkanMemoryUsage::Buffer);
    // The device may round an allocation up for alignment, so 1000 is only a lower bound and the
    // byte total is compared with the recorded size instead.
    EXPECT_GE(buffer.memory.size, 1000u);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).bytes, buffersBefore.bytes + buffer.memory.size);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, buffersBefore.allocations + 1);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Other).bytes, otherBefore.bytes);

    // Host-visible and coherent: what is written through a mapping reads back without a flush.
    void *data = nullptr;
    ASSERT_EQ(buffer.Map(1000, &data), VK_SUCCESS);
    std::memset(data, 0x5A, 1000);
    buffer.Unmap();
    ASSERT_EQ(buffer.Map(1000, &data), VK_SUCCESS);
    // Byte 999 is the last of the 1000 written, so the whole range has to survive the unmap and
    // second map.
    EXPECT_EQ(static_cast<uint8_t *>(data)[999], 0x5A);
    // Vulkan flushes only memory that is currently mapped, so this comes before Unmap.
    EXPECT_EQ(buffer.Flush(), VK_SUCCESS);
    buffer.Unmap();

    buffer.Destroy();
    EXPECT_EQ(buffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(buffer.memory.handle, VK_NULL_HANDLE);
    EXPECT_EQ(buffer.memory.size, 0u);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).bytes, buffersBefore.bytes);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, buffersBefore.allocations);

    // Destroying the emptied record again does nothing.
    testing_support::CaptureOutput();
    buffer.Destroy();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, buffersBefore.allocations);
}

TEST_F(VulkanBufferTest, AStaleCopyOfADestroyedRecordIsRefused) {
    const MemoryUsageTable::Entry before = Counted(VulkanMemoryUsage::Buffer);
    VulkanBuffer buffer;
    buffer.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, 256);
    // The copy duplicates the raw handles, and destroying the original clears only the original's
    // fields.
    VulkanBuffer copy = buffer;
    buffer.Destroy();

    // A second release of the same handles would be a double free on the device; it is refused and not uncounted.
    testing_support::CaptureOutput();
    copy.Destroy();
    const std::string output = testing_support::TakeCapturedOutput();
    // Two messages are expected because the buffer handle and its memory are each refused
    // separately.
    EXPECT_NE(output.find("Destroying a GPU buffer that does not exist!"), std::string::npos);
    EXPECT_NE(output.find("Freeing GPU memory that is not allocated!"), std::string::npos);
    EXPECT_EQ(copy.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(copy.memory.handle, VK_NULL_HANDLE);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).bytes, before.bytes);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, before.allocations);
}

TEST_F(VulkanBufferTest, ImageMemoryIsCountedUnderTheCategoryItsOwnerSet) {
    const MemoryUsageTable::Entry before = Counted(VulkanMemoryUsage::Shadow);
    VulkanImage image;
    // The category has to be set before CreateImage, which counts the memory under it;
    // VulkanBuffer::Create, in contrast, sets its own.
    image.memory.category = VulkanMemoryUsage::Shadow;
    VulkanUtil::CreateImage(image.image, image.memory, 256, 256, VK_FORMAT_D32_SFLOAT,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
    VulkanUtil::CreateImageView(image.view, image.image, VK_FORMAT_D32_SFLOAT, VK_IMAGE_ASPECT_DEPTH_BIT);
    ASSERT_NE(image.view, VK_NULL_HANDLE);
    // D32 takes 4 bytes per texel, so the image needs at least 256 x 256 x 4 = 262144 bytes.
    EXPECT_GE(image.memory.size, 256u * 256u * 4u);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Shadow).bytes, before.bytes + image.memory.size);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Shadow).allocations, before.allocations + 1);

    // Taken before Destroy empties the record, so it still holds the freed handle.
    VulkanMemory stale = image.memory;
    image.Destroy();
    EXPECT_EQ(image.image, VK_NULL_HANDLE);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Shadow).bytes, before.bytes);
    testing_support::CaptureOutput();
    VulkanUtil::FreeMemory(stale);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Freeing GPU memory that is not allocated!\n");
    EXPECT_EQ(Counted(VulkanMemoryUsage::Shadow).allocations, before.allocations);
}

TEST_F(VulkanBufferTest, ReleasedBuffersAreDestroyedTogether) {
    const MemoryUsageTable::Entry before = Counted(VulkanMemoryUsage::Buffer);
    for (int i = 0; i < 3; ++i) {
        VulkanBuffer buffer;
        buffer.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, 50176);
        // The list's copy carries the handles on; the local record releases nothing when it goes
        // out of scope, so all three stay counted after the loop.
        ReleasedBuffers.push_back(buffer);
    }
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, before.allocations + 3);
    VulkanBuffer::DestroyReleased();
    EXPECT_TRUE(ReleasedBuffers.empty());
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).bytes, before.bytes);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, before.allocations);
}

TEST_F(VulkanBufferTest, IndicesReachTheIndexBufferThroughTheStagingCopy) {
    const MemoryUsageTable::Entry before = Counted(VulkanMemoryUsage::Buffer);
    std::vector<uint32_t> indices(3000);
    // Values run from 7 to 3006, so no index equals its position and zeroed memory cannot match.
    std::iota(indices.begin(), indices.end(), 7u);
    VulkanBuffer buffer;
    buffer.UploadIndices(indices);
    ASSERT_NE(buffer.buffer, VK_NULL_HANDLE);
    // The staging buffer is gone again: only the index buffer stays counted.
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, before.allocations + 1);

    void *data = nullptr;
    ASSERT_EQ(buffer.Map(indices.size() * 4, &data), VK_SUCCESS);
    EXPECT_EQ(std::memcmp(data, indices.data(), indices.size() * 4), 0);
    buffer.Unmap();
    buffer.Destroy();

    VulkanBuffer untouched;
    // An empty list creates no buffer and leaves the record as it was.
    untouched.UploadIndices({});
    EXPECT_EQ(untouched.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(untouched.memory.size, 0u);
    EXPECT_EQ(Counted(VulkanMemoryUsage::Buffer).allocations, before.allocations);
}

TEST_F(VulkanBufferTest, MemoryTypeSearchAndSynchronisationObjects) {
    // No type bit set: nothing matches, the message is printed and type 0 is used.
    testing_support::CaptureOutput();
    // Type 0 is also a valid result, so only the message tells a failed search from a match.
    EXPECT_EQ(VulkanUtil::FindMemoryType(0, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT), 0u);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to find suitable memory type!\n");
    const uint32_t hostType =
        VulkanUtil::FindMemoryType(~0u, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    EXPECT_TRUE(VulkanCore::MemoryProperties.memoryTypes[hostType].propertyFlags &
                VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);

    // The in-flight fences start signalled, so the first frame does not wait.
    ASSERT_EQ(VulkanCore::InFlightFences.size(), VulkanCore::kMaxFramesInFlight);
    for (VkFence fence : VulkanCore::InFlightFences) {
        // VK_SUCCESS means signalled; an unsignalled fence would give VK_NOT_READY. No frame has
        // been drawn in this test, so this is the state from start-up.
        EXPECT_EQ(vkGetFenceStatus(VulkanCore::Device, fence), VK_SUCCESS);
    }
    EXPECT_EQ(VulkanCore::ImageAvailableSemaphores.size(), VulkanCore::kMaxFramesInFlight);
}
