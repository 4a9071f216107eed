#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// Puts the frame's Vulkan calls (acquire, submit, present, command-buffer allocation) through a recorder for its
// lifetime: every submission is noted, and a chosen call can be made to fail. A failed call never reaches the
// driver, as a real failure would leave it, except a present told to report after presenting.
class FrameCallRecorder {
public:
    struct Submission {
        VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
        uint32_t commandBufferCount = 0;
        VkSemaphore wait = VK_NULL_HANDLE;
        VkPipelineStageFlags waitStage = 0;
        uint32_t waitCount = 0;
        VkSemaphore signal = VK_NULL_HANDLE;
        uint32_t signalCount = 0;
        VkFence fence = VK_NULL_HANDLE;
    };

    FrameCallRecorder();
    ~FrameCallRecorder();
    FrameCallRecorder(const FrameCallRecorder &) = delete;
    FrameCallRecorder &operator=(const FrameCallRecorder &) = delete;

    // The submissions that reached the driver, in order.
    std::vector<Submission> submissions;
    uint32_t failedSubmissions = 0;
    uint32_t acquires = 0;
    uint32_t presents = 0;

    // The submission after `passing` more successful ones fails with result; once.
    void FailSubmit(uint32_t passing, VkResult result) { submitFailure_ = {passing, result}; }
    // The next acquire returns result; with acquireFirst an image is acquired before (a driver that acquired but
    // reports the swap chain as suboptimal), else it never reaches the driver. Once.
    void FailAcquire(VkResult result, bool acquireFirst = false) { acquireFailure_ = {result, acquireFirst}; }
    // The next present returns result; with presentFirst the image is presented before (a driver that presented
    // but reports the swap chain as suboptimal), else it never reaches the driver. Once.
    void FailPresent(VkResult result, bool presentFirst) { presentFailure_ = {result, presentFirst}; }
    // Every command-buffer allocation fails until cleared.
    void FailAllocations(bool fail) { failAllocations_ = fail; }

private:
    struct SubmitFailure {
        uint32_t passing;
        VkResult result;
    };
    // A result to report, and whether the driver is called first.
    struct ForcedResult {
        VkResult result;
        bool callDriverFirst;
    };
    static VKAPI_ATTR VkResult VKAPI_CALL Submit(VkQueue queue, uint32_t count, const VkSubmitInfo *infos,
                                                 VkFence fence);
    static VKAPI_ATTR VkResult VKAPI_CALL Acquire(VkDevice device, VkSwapchainKHR swapchain, uint64_t timeout,
                                                  VkSemaphore semaphore, VkFence fence, uint32_t *index);
    static VKAPI_ATTR VkResult VKAPI_CALL Present(VkQueue queue, const VkPresentInfoKHR *info);
    static VKAPI_ATTR VkResult VKAPI_CALL Allocate(VkDevice device, const VkCommandBufferAllocateInfo *info,
                                                   VkCommandBuffer *buffers);
    static inline FrameCallRecorder *active_ = nullptr;
    std::optional<SubmitFailure> submitFailure_;
    std::optional<ForcedResult> acquireFailure_;
    std::optional<ForcedResult> presentFailure_;
    bool failAllocations_ = false;
};

} // namespace testing_support
