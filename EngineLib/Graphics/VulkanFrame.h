#pragma once
#include "EngineLib/Graphics/VulkanDeletionQueue.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

class VulkanBuffer;

// One frame-in-flight slot: it owns its fence (the fence of the slot's last submission) and the semaphores of its
// chain (acquired image, camera first, second and final pass, rendering finished), and counts the submissions that
// signal its fence and how many of them are known to be complete. Buffers released while frames are in flight wait
// in the slots' shared deletion queue until every slot has completed the submissions made before the release.
class VulkanFrame {
public:
    static constexpr uint32_t kSlotCount = 2;
    // The slot's semaphores, in the order they are made.
    enum class Link : uint32_t { ImageAvailable, FirstPass, SecondPass, FinalPass, RenderFinished, Count };
    static constexpr size_t kLinkCount = static_cast<size_t>(Link::Count);

    explicit VulkanFrame(uint32_t slot) : slot_(slot) {}

    uint32_t Slot() const { return slot_; }
    VkFence &Fence() { return fence_; }
    const VkFence &Fence() const { return fence_; }
    VkSemaphore &Semaphore(Link link) { return semaphores_[static_cast<size_t>(link)]; }
    const VkSemaphore &Semaphore(Link link) const { return semaphores_[static_cast<size_t>(link)]; }
    const VkSemaphore &ImageAvailable() const { return Semaphore(Link::ImageAvailable); }
    // The semaphores that chain the frame's four submissions: camera first pass, second pass, final pass.
    const VkSemaphore &FirstPass() const { return Semaphore(Link::FirstPass); }
    const VkSemaphore &SecondPass() const { return Semaphore(Link::SecondPass); }
    const VkSemaphore &FinalPass() const { return Semaphore(Link::FinalPass); }
    const VkSemaphore &RenderFinished() const { return Semaphore(Link::RenderFinished); }

    // Makes the slot's semaphores (the old ones destroyed first); each failure prints "Failed to create
    // semaphore!" and leaves that one null.
    void CreateSemaphores();
    // Makes the slot's fence, signalled (the old one destroyed first); a failure prints "Failed to create fence!".
    void CreateFence();
    // Destroys the semaphores that exist; DestroyObjects the fence as well (the device must be idle).
    void DestroySemaphores();
    void DestroyObjects();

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
    // Makes count slots without their objects (CreateSemaphores and CreateFence make those).
    static void CreateSlots(uint32_t count);
    // Destroys every slot's objects and whatever still waits for a slot, and removes the slots (device idle).
    static void DestroySlots();
    // Queues a buffer's destruction until every submission made so far has completed.
    static void ReleaseBuffer(const VulkanBuffer &buffer);
    // Polls the fences and destroys what no pending submission can use any more.
    static void CollectReleased();
    // Destroys every queued buffer; for an idle device.
    static void DestroyAllReleased();
    static size_t PendingReleases() { return Deletions().Size(); }
    // A slot's handle of one kind: the columns the renderer lists them by.
    static VkFence &FenceOf(VulkanFrame &frame) { return frame.fence_; }
    template <Link L> static VkSemaphore &SemaphoreOf(VulkanFrame &frame) { return frame.Semaphore(L); }

private:
    static VulkanDeletionQueue &Deletions();
    uint32_t slot_;
    VkFence fence_ = VK_NULL_HANDLE;
    std::array<VkSemaphore, kLinkCount> semaphores_{};
    uint64_t submitted_ = 0;
    uint64_t completed_ = 0;
};
