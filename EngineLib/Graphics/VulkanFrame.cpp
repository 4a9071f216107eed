#include "EngineLib/Graphics/VulkanFrame.h"

#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCore.h"

#include <limits>

VkFence &VulkanFrame::Fence() const {
    return VulkanCore::InFlightFences[slot_];
}

VkSemaphore &VulkanFrame::ImageAvailable() const {
    return VulkanCore::ImageAvailableSemaphores[slot_];
}

VkSemaphore &VulkanFrame::FirstPass() const {
    return VulkanCore::FirstPassSemaphores[slot_];
}

VkSemaphore &VulkanFrame::SecondPass() const {
    return VulkanCore::SecondPassSemaphores[slot_];
}

VkSemaphore &VulkanFrame::FinalPass() const {
    return VulkanCore::FinalPassSemaphores[slot_];
}

VkSemaphore &VulkanFrame::RenderFinished() const {
    return VulkanCore::RenderFinishedSemaphores[slot_];
}

void VulkanFrame::Wait() {
    vkWaitForFences(VulkanCore::Device, 1, &Fence(), VK_TRUE, std::numeric_limits<uint64_t>::max());
    completed_ = submitted_;
}

void VulkanFrame::Poll() {
    if (completed_ < submitted_ && Fence() != VK_NULL_HANDLE &&
        vkGetFenceStatus(VulkanCore::Device, Fence()) == VK_SUCCESS) {
        completed_ = submitted_;
    }
}

std::vector<VulkanFrame> &VulkanFrame::All() {
    static std::vector<VulkanFrame> frames;
    return frames;
}

void VulkanFrame::CreateSlots(uint32_t count) {
    All().clear();
    for (uint32_t slot = 0; slot < count; ++slot) {
        All().emplace_back(slot);
    }
}

void VulkanFrame::DestroySlots() {
    DestroyAllReleased();
    All().clear();
}

VulkanDeletionQueue &VulkanFrame::Deletions() {
    static VulkanDeletionQueue queue;
    return queue;
}

void VulkanFrame::ReleaseBuffer(const VulkanBuffer &buffer) {
    std::vector<uint64_t> submitted;
    for (const VulkanFrame &frame : All()) {
        submitted.push_back(frame.Submitted());
    }
    VulkanBuffer copy = buffer;
    Deletions().Release([copy]() mutable { copy.Destroy(); }, submitted);
}

void VulkanFrame::CollectReleased() {
    std::vector<uint64_t> completed;
    for (VulkanFrame &frame : All()) {
        frame.Poll();
        completed.push_back(frame.Completed());
    }
    Deletions().Collect(completed);
}

void VulkanFrame::DestroyAllReleased() {
    Deletions().DestroyAll();
}
