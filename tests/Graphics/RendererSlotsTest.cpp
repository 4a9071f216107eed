#include "EngineLib/Graphics/PassInputs.h"
#include "EngineLib/Graphics/SlotColumn.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Graphics/VulkanImageSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Stand-in handles: distinct non-null values that no call dereferences.
template <typename Handle> Handle FakeHandle(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

struct Slot {
    int first = 0;
    int second = 0;
};

std::vector<Slot> &Slots() {
    static std::vector<Slot> slots;
    return slots;
}

int &SecondOf(Slot &slot) {
    return slot.second;
}

bool present = true;
bool Present() {
    return present;
}

// Each allocation hands out the next numbers, or fails while failing is set.
uintptr_t nextBuffer = 1;
bool failAllocations = false;
VKAPI_ATTR VkResult VKAPI_CALL FakeAllocate(VkDevice, const VkCommandBufferAllocateInfo *info,
                                            VkCommandBuffer *buffers) {
    if (failAllocations) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    for (uint32_t i = 0; i < info->commandBufferCount; ++i) {
        buffers[i] = FakeHandle<VkCommandBuffer>(nextBuffer++);
    }
    return VK_SUCCESS;
}

class ImageSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        VulkanFrameCalls::AllocateCommandBuffers = FakeAllocate;
        failAllocations = false;
        VulkanImageSlot::Clear();
    }
    void TearDown() override {
        // The fake buffers are never given to a device: forget them without freeing.
        VulkanImageSlot::Clear();
        VulkanFrameCalls::Restore();
    }
};

} // namespace

// A column reads and writes the slot's own handle: the slot stays the one home of it, and the column follows the
// slots as they grow; a column whose handles are not made reads as empty.
TEST(SlotColumn, ReadsAndWritesThroughToEachSlotAndIsEmptyWhileNotPresent) {
    Slots() = {{1, 10}, {2, 20}};
    present = true;
    const SlotColumn<Slot, int> column(&Slots, &SecondOf, &Present);
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column[1], 20);
    column[0] = 11;
    EXPECT_EQ(Slots()[0].second, 11);
    EXPECT_EQ(Slots()[0].first, 1);
    Slots().push_back({3, 30});
    std::vector<int> read;
    for (int value : column) {
        read.push_back(value);
    }
    EXPECT_EQ(read, (std::vector<int>{11, 20, 30}));
    present = false;
    EXPECT_TRUE(column.empty());
    EXPECT_FALSE(column.begin() != column.end());
    const SlotColumn<Slot, int> always(&Slots, &SecondOf);
    EXPECT_EQ(always.size(), 3u);
    present = true;
}

// Each image slot holds one buffer of each pass; a pass whose allocation failed has none in any slot, and the
// slots are not ready to record until every pass has its buffers for the image count.
TEST_F(ImageSlotTest, EachPassAllocatesOneBufferPerImageAndAFailedPassLeavesTheSlotsNotReady) {
    using Pass = VulkanImageSlot::Pass;
    ASSERT_TRUE(VulkanImageSlot::Allocate(Pass::Offscreen, 3));
    ASSERT_TRUE(VulkanImageSlot::Allocate(Pass::Blur, 3));
    ASSERT_TRUE(VulkanImageSlot::Allocate(Pass::Camera, 3));
    EXPECT_FALSE(VulkanImageSlot::Ready(3));
    failAllocations = true;
    EXPECT_FALSE(VulkanImageSlot::Allocate(Pass::Onscreen, 3));
    EXPECT_FALSE(VulkanImageSlot::Ready(3));
    EXPECT_FALSE(VulkanImageSlot::IsAllocated<Pass::Onscreen>());
    ASSERT_EQ(VulkanImageSlot::All().size(), 3u);
    for (const VulkanImageSlot &slot : VulkanImageSlot::All()) {
        EXPECT_EQ(slot.CommandBuffer(Pass::Onscreen), VK_NULL_HANDLE);
        EXPECT_NE(slot.CommandBuffer(Pass::Offscreen), VK_NULL_HANDLE);
    }
    failAllocations = false;
    ASSERT_TRUE(VulkanImageSlot::Allocate(Pass::Onscreen, 3));
    EXPECT_TRUE(VulkanImageSlot::Ready(3));
    EXPECT_FALSE(VulkanImageSlot::Ready(2));
    // Twelve distinct buffers: no two slots or passes share one.
    std::vector<VkCommandBuffer> seen;
    for (const VulkanImageSlot &slot : VulkanImageSlot::All()) {
        for (VkCommandBuffer buffer : slot.commandBuffers) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), buffer), 0);
            seen.push_back(buffer);
        }
    }
    EXPECT_EQ(seen.size(), 12u);
}

// A new image count forgets every image's pending fence, so no frame waits for a fence of the old swap chain.
TEST_F(ImageSlotTest, ForgettingFencesClearsEveryImagesPendingFenceForTheNewCount) {
    VulkanImageSlot::ForgetFences(2);
    VulkanImageSlot::All()[0].inFlight = FakeHandle<VkFence>(7);
    VulkanImageSlot::All()[1].inFlight = FakeHandle<VkFence>(8);
    VulkanImageSlot::ForgetFences(4);
    ASSERT_EQ(VulkanImageSlot::All().size(), 4u);
    for (const VulkanImageSlot &slot : VulkanImageSlot::All()) {
        EXPECT_EQ(slot.inFlight, VK_NULL_HANDLE);
    }
}

// The frame set of image i and camera slot k is the one at i * 4 + k; a slot outside 0..3 or an image past the
// sets has none.
TEST(PassInputs, FrameSetsAreFoundByImageAndCameraSlotAndNoneOutsideThem) {
    std::vector<VkDescriptorSet> sets;
    for (uintptr_t i = 1; i <= 8; ++i) {
        sets.push_back(FakeHandle<VkDescriptorSet>(i));
    }
    PassInputs inputs;
    inputs.frameSets = &sets;
    inputs.imageIndex = 1;
    EXPECT_EQ(inputs.FrameSet(0), sets[4]);
    EXPECT_EQ(inputs.FrameSet(3), sets[7]);
    EXPECT_EQ(inputs.FrameSet(4), VK_NULL_HANDLE);
    EXPECT_EQ(inputs.FrameSet(-1), VK_NULL_HANDLE);
    inputs.imageIndex = 2;
    EXPECT_EQ(inputs.FrameSet(0), VK_NULL_HANDLE);
    inputs.frameSets = nullptr;
    EXPECT_EQ(inputs.FrameSet(0), VK_NULL_HANDLE);
}
