#pragma once
#include "EngineLib/Graphics/VulkanDeletionQueue.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

class VulkanBuffer;

// One frame-in-flight slot: its fence and semaphores (held in VulkanCore's per-slot arrays, indexed by the slot),
// the count of submissions that signal its fence and how many of them are known to be complete. Buffers released
// while frames are in flight wait in the slots' shared deletion queue until every slot has completed the
// submissions made before the release.
class VulkanFrame {
public:
    explicit VulkanFrame(uint32_t slot) : slot_(slot) {}

    uint32_t Slot() const { return slot_; }
    VkFence &Fence() const;
    VkSemaphore &ImageAvailable() const;
    // The semaphores that chain the frame's four submissions: camera first pass, second pass, final pass.
    VkSemaphore &FirstPass() const;
    VkSemaphore &SecondPass() const;
    VkSemaphore &FinalPass() const;
    VkSemaphore &RenderFinished() const;

    // Waits for the slot's fence: everything submitted on the slot is then complete.
    void Wait();
    // Checks the fence without waiting.
    void Poll();
    // Counts a submission that will signal the slot's fence; called right before it is submitted.
    void BeginSubmission() { ++submitted_; }
    // A submission that failed: once the device is idle and the fence replaced, nothing of the slot is pending.
    void AbandonSubmission() { completed_ = submitted_; }
    uint64_t Submitted() const { return submitted_; }
    uint64_t Completed() const { return completed_; }

    // The slots of the running renderer; empty before start-up and after shut-down.
    static std::vector<VulkanFrame> &All();
    static void CreateSlots(uint32_t count);
    static void DestroySlots();
    // Queues a buffer's destruction until every submission made so far has completed.
    static void ReleaseBuffer(const VulkanBuffer &buffer);
    // Polls the fences and destroys what no pending submission can use any more.
    static void CollectReleased();
    // Destroys every queued buffer; for an idle device.
    static void DestroyAllReleased();
    static size_t PendingReleases() { return Deletions().Size(); }

private:
    static VulkanDeletionQueue &Deletions();
    uint32_t slot_;
    uint64_t submitted_ = 0;
    uint64_t completed_ = 0;
};
