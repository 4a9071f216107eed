/*
 * Drives the deletion queue with hand-made serial numbers, so its timing rules are checked without
 * a Vulkan device. Each release hands over a destroy callback and one serial per frame slot; a
 * later collect receives the completed serials and is expected to run the callbacks whose serials
 * have been reached in both slots. The callbacks only record that they ran, which lets the tests
 * check timing, order and single execution.
 */
#include "EngineLib/Graphics/VulkanDeletionQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stand-in for the frame slots' fences: the serial each of the two slots last submitted and the serial each has
// completed, as the fences would report them.
struct FenceTable {
    std::vector<uint64_t> submitted = {0, 0};
    std::vector<uint64_t> completed = {0, 0};
    void Submit(size_t slot) { ++submitted[slot]; }
    // Jumps to the slot's newest serial, so signalling after two submissions completes both.
    void Signal(size_t slot) { completed[slot] = submitted[slot]; }
};

} // namespace

TEST(VulkanDeletionQueue, AReleasedBufferWaitsForTheFencesOfBothFramesThatMayUseIt) {
    FenceTable fences;
    VulkanDeletionQueue queue;
    std::vector<std::string> destroyed;

    fences.Submit(0);
    fences.Submit(1);
    queue.Release([&] { destroyed.push_back("line buffer"); }, fences.submitted);

    queue.Collect(fences.completed);
    EXPECT_TRUE(destroyed.empty());
    fences.Signal(0);
    queue.Collect(fences.completed);
    EXPECT_TRUE(destroyed.empty()) << "slot 1 may still read the buffer";

    // Slot 0 submits again; its new submission came after the release and does not hold the buffer.
    fences.Submit(0);
    // The entry was released with {1, 1}. The submitted serials are now {2, 1} and the completed
    // ones {1, 1}, so it goes only if the queue kept the serials as they were at release.
    fences.Signal(1);
    queue.Collect(fences.completed);
    EXPECT_EQ(destroyed, std::vector<std::string>{"line buffer"});
    EXPECT_EQ(queue.Size(), 0u);

    queue.Collect(fences.completed);
    EXPECT_EQ(destroyed.size(), 1u) << "destroyed once";
}

TEST(VulkanDeletionQueue, EntriesGoInReleaseOrderEachWhenItsOwnSubmissionsAreDone) {
    FenceTable fences;
    VulkanDeletionQueue queue;
    std::vector<int> destroyed;

    queue.Release([&] { destroyed.push_back(1); }, fences.submitted); // nothing in flight yet
    fences.Submit(0);
    queue.Release([&] { destroyed.push_back(2); }, fences.submitted);
    fences.Submit(1);
    queue.Release([&] { destroyed.push_back(3); }, fences.submitted);
    queue.Release([&] { destroyed.push_back(4); }, {0, 0});

    // The entries wait for {0, 0}, {1, 0}, {1, 1} and {0, 0}. With {0, 0} completed, 1 and 4 go,
    // so a waiting entry must not block a later one.
    queue.Collect(fences.completed);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 4}));
    fences.Signal(0);
    queue.Collect(fences.completed);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 4, 2}));
    fences.Signal(1);
    queue.Collect(fences.completed);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 4, 2, 3}));
}

TEST(VulkanDeletionQueue, ASlotWithoutAReportedFenceIsNotTakenAsComplete) {
    VulkanDeletionQueue queue;
    int destroyed = 0;
    queue.Release([&] { ++destroyed; }, {1, 1});
    // The list is shorter than the entry's: slot 1 has no report and must count as pending.
    queue.Collect({1});
    EXPECT_EQ(destroyed, 0);
    queue.Collect({1, 1});
    EXPECT_EQ(destroyed, 1);
}

TEST(VulkanDeletionQueue, ADestroyThatReleasesMoreLeavesTheNewEntryQueued) {
    FenceTable fences;
    fences.Submit(0);
    VulkanDeletionQueue queue;
    int inner = 0;
    // The outer callback calls Release while Collect is running, so Collect must cope with the
    // queue growing under it. The inner entry needs serial 2 of slot 0, which the second submit
    // and signal supply.
    queue.Release([&] { queue.Release([&] { ++inner; }, {2, 0}); }, {0, 0});
    queue.Collect(fences.completed);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(inner, 0);
    fences.Submit(0);
    fences.Signal(0);
    queue.Collect(fences.completed);
    EXPECT_EQ(inner, 1);
}

TEST(VulkanDeletionQueue, DestroyAllEmptiesTheQueueWhateverIsPending) {
    VulkanDeletionQueue queue;
    int destroyed = 0;
    queue.Release([&] { ++destroyed; }, {5, 7});
    queue.Release([&] { ++destroyed; }, {0, 0});
    // No completed serials are passed, so even the entry waiting for {5, 7} runs.
    queue.DestroyAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(queue.Size(), 0u);
}
