/*
 * Swaps the four frame-call pointers for static functions that can fail on request and otherwise
 * forward to Vulkan. They find their recorder through active_, so only one may live at a time: a
 * second would take over the calls, and the end of either would restore the pointers for both. A
 * forced submit, acquire or present result is used up by the call it hits.
 */
#include "tests/support/FrameCallRecorder.h"

#include "EngineLib/Graphics/VulkanFrameCalls.h"

namespace testing_support {

FrameCallRecorder::FrameCallRecorder() {
    // Set before the pointers are swapped, because the replacements dereference it unchecked; the
    // destructor restores the pointers first for the same reason.
    active_ = this;
    VulkanFrameCalls::QueueSubmit = Submit;
    VulkanFrameCalls::AcquireNextImage = Acquire;
    VulkanFrameCalls::QueuePresent = Present;
    VulkanFrameCalls::AllocateCommandBuffers = Allocate;
}

FrameCallRecorder::~FrameCallRecorder() {
    VulkanFrameCalls::Restore();
    active_ = nullptr;
}

VkResult FrameCallRecorder::Submit(VkQueue queue, uint32_t count, const VkSubmitInfo *infos, VkFence fence) {
    FrameCallRecorder &self = *active_;
    if (self.submitFailure_) {
        // With passing at 2, two submissions go through and count it down to 0; the third fails
        // and is not recorded.
        if (self.submitFailure_->passing == 0) {
            const VkResult result = self.submitFailure_->result;
            self.submitFailure_.reset();
            ++self.failedSubmissions;
            return result;
        }
        --self.submitFailure_->passing;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const VkSubmitInfo &info = infos[i];
        Submission submission;
        submission.commandBufferCount = info.commandBufferCount;
        // Only the first handle is kept, with the count beside it. The array is read only when the
        // count is above zero, since it may be null otherwise.
        submission.commandBuffer = info.commandBufferCount > 0 ? info.pCommandBuffers[0] : VK_NULL_HANDLE;
        submission.waitCount = info.waitSemaphoreCount;
        if (info.waitSemaphoreCount > 0) {
            submission.wait = info.pWaitSemaphores[0];
            submission.waitStage = info.pWaitDstStageMask[0];
        }
        submission.signalCount = info.signalSemaphoreCount;
        submission.signal = info.signalSemaphoreCount > 0 ? info.pSignalSemaphores[0] : VK_NULL_HANDLE;
        // The fence belongs to the whole batch, so of three infos only the last carries it.
        submission.fence = i + 1 == count ? fence : VK_NULL_HANDLE;
        self.submissions.push_back(submission);
    }
    return vkQueueSubmit(queue, count, infos, fence);
}

VkResult FrameCallRecorder::Acquire(VkDevice device, VkSwapchainKHR swapchain, uint64_t timeout, VkSemaphore semaphore,
                                    VkFence fence, uint32_t *index) {
    FrameCallRecorder &self = *active_;
    ++self.acquires;
    if (self.acquireFailure_) {
        const ForcedResult failure = *self.acquireFailure_;
        self.acquireFailure_.reset();
        if (failure.callDriverFirst) {
            const VkResult acquired = vkAcquireNextImageKHR(device, swapchain, timeout, semaphore, fence, index);
            // Another driver result, even VK_SUBOPTIMAL_KHR, takes precedence over the forced one.
            return acquired == VK_SUCCESS ? failure.result : acquired;
        }
        return failure.result;
    }
    return vkAcquireNextImageKHR(device, swapchain, timeout, semaphore, fence, index);
}

VkResult FrameCallRecorder::Present(VkQueue queue, const VkPresentInfoKHR *info) {
    FrameCallRecorder &self = *active_;
    ++self.presents;
    if (self.presentFailure_) {
        const ForcedResult failure = *self.presentFailure_;
        self.presentFailure_.reset();
        if (failure.callDriverFirst) {
            vkQueuePresentKHR(queue, info);
        }
        return failure.result;
    }
    return vkQueuePresentKHR(queue, info);
}

VkResult FrameCallRecorder::Allocate(VkDevice device, const VkCommandBufferAllocateInfo *info,
                                     VkCommandBuffer *buffers) {
    if (active_->failAllocations_) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    return vkAllocateCommandBuffers(device, info, buffers);
}

} // namespace testing_support
