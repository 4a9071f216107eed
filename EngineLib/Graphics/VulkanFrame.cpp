/*
 * Keeps the fence and semaphores of each in-flight frame and uses submission counts to decide when
 * a released buffer may be destroyed. A release records how many submissions each slot has made; a
 * later collection polls the fences, gathers the completed counts in the same slot order and hands
 * them to the shared deletion queue. The slots must exist before their semaphores and fences are
 * made, and tearing them down needs an idle device.
 */
#include "EngineLib/Graphics/VulkanFrame.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanDevice.h"

#include <limits>

void VulkanFrame::CreateSemaphores() {
    VkSemaphoreCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    for (VkSemaphore &semaphore : semaphores_) {
        if (semaphore != VK_NULL_HANDLE) {
            vkDestroySemaphore(VulkanDevice::Device, semaphore, nullptr);
            semaphore = VK_NULL_HANDLE;
        }
        if (vkCreateSemaphore(VulkanDevice::Device, &info, nullptr, &semaphore) != VK_SUCCESS) {
            semaphore = VK_NULL_HANDLE;
            Output::Stream() << "Failed to create semaphore!" << std::endl;
        }
    }
}

void VulkanFrame::CreateFence() {
    if (fence_ != VK_NULL_HANDLE) {
        vkDestroyFence(VulkanDevice::Device, fence_, nullptr);
        fence_ = VK_NULL_HANDLE;
    }
    VkFenceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    // A wait before the slot's first submission then returns at once; an unsignalled fence would
    // block it forever, because nothing has been submitted that could signal it.
    info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    if (vkCreateFence(VulkanDevice::Device, &info, nullptr, &fence_) != VK_SUCCESS) {
        fence_ = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create fence!" << std::endl;
    }
}

void VulkanFrame::DestroySemaphores() {
    for (VkSemaphore &semaphore : semaphores_) {
        if (semaphore != VK_NULL_HANDLE && VulkanDevice::Device != VK_NULL_HANDLE) {
            vkDestroySemaphore(VulkanDevice::Device, semaphore, nullptr);
        }
        semaphore = VK_NULL_HANDLE;
    }
}

void VulkanFrame::DestroyObjects() {
    DestroySemaphores();
    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    if (fence_ != VK_NULL_HANDLE) {
        vkDestroyFence(VulkanDevice::Device, fence_, nullptr);
        fence_ = VK_NULL_HANDLE;
    }
}

void VulkanFrame::Wait() {
    vkWaitForFences(VulkanDevice::Device, 1, &Fence(), VK_TRUE, std::numeric_limits<uint64_t>::max());
    completed_ = submitted_;
}

void VulkanFrame::Poll() {
    // With equal counts the fence has nothing new to tell and is not queried. With 3 submitted and
    // 2 completed, a signalled fence moves completed to 3, and a pending one leaves it at 2.
    if (completed_ < submitted_ && Fence() != VK_NULL_HANDLE &&
        vkGetFenceStatus(VulkanDevice::Device, Fence()) == VK_SUCCESS) {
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
    // The queue is emptied without consulting the counts, which disappear with the slots below.
    DestroyAllReleased();
    for (VulkanFrame &frame : All()) {
        frame.DestroyObjects();
    }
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
    // The queued lambda holds its own copy of the wrapper, so the caller's object may go out of
    // scope, but the caller must not destroy the same buffer as well.
    VulkanBuffer copy = buffer;
    Deletions().Release([copy]() mutable { copy.Destroy(); }, submitted);
}

void VulkanFrame::CollectReleased() {
    // Runs every frame: the list keeps its capacity, so a warm frame allocates nothing here. It is never destroyed,
    // so a shut-down from an exit handler (which runs after the statics made since it was registered are gone) still
    // finds it.
    static std::vector<uint64_t> &completed = *new std::vector<uint64_t>();
    completed.clear();
    for (VulkanFrame &frame : All()) {
        frame.Poll();
        completed.push_back(frame.Completed());
    }
    Deletions().Collect(completed);
}

void VulkanFrame::DestroyAllReleased() {
    Deletions().DestroyAll();
}
