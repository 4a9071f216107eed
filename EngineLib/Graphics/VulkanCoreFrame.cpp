#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/DebugUI.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/LoadingState.h"
#include "EngineLib/Graphics/OnscreenPassRecorder.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Graphics/VulkanFrameData.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanImageSlot.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "Platform/Clock.h"

#include <limits>

// One frame: two frames in flight, the image's command buffers re-recorded every frame and submitted as a chain of
// four (camera first pass, second pass, final pass, on-screen pass), each waiting for the one before at the
// colour-attachment output stage, the last one signalling the frame slot's fence. Without a window the same path
// runs over the offscreen images, with nothing to acquire or present.

namespace {

// The frame's texts and gizmo segments are dropped: the frame is not drawn.
void DiscardFrameGeometry() {
    VulkanFont::DiscardFrame();
    Gizmo::VertexCount = 0;
}

// The end of a frame whose texts went into the image's lists: the lists and the arrays start again.
void EndFrameGeometry(uint32_t imageIndex) {
    VulkanFont::ResetFrame(imageIndex);
    Gizmo::VertexCount = 0;
}

// Allocates the pass's buffer of every image; false when that failed (the pass is then left without buffers).
bool AllocateList(VulkanImageSlot::Pass pass) {
    return VulkanImageSlot::Allocate(pass, VulkanCore::SwapChainFramebuffers.size());
}

// Every image has its four command buffers.
bool CommandBuffersReady() {
    return VulkanImageSlot::Ready(VulkanCore::SwapChainFramebuffers.size());
}

// A submission that failed leaves its frame's fence unsignalled; a fresh signalled fence keeps the next use of the
// frame slot from waiting for ever.
void ReplaceFence(VulkanFrame &frame) {
    vkDeviceWaitIdle(VulkanCore::Device);
    frame.AbandonSubmission();
    for (VulkanImageSlot &image : VulkanImageSlot::All()) {
        if (image.inFlight == frame.Fence()) {
            image.inFlight = VK_NULL_HANDLE;
        }
    }
    frame.CreateFence();
}

// A frame given up after its image was acquired (a failed submission or present). Once the device is idle nothing
// of the slot is pending: a fence that no submission will signal is replaced, and the slot's semaphores are made
// afresh, since one of them may hold a signal that nothing will wait for. The swap chain's image was never handed
// back, so the swap chain is rebuilt before the next acquire, which gives every image back.
void AbandonFrame(VulkanFrame &frame, bool fenceUnsignalled, uint32_t imageIndex) {
    vkDeviceWaitIdle(VulkanCore::Device);
    if (fenceUnsignalled) {
        ReplaceFence(frame);
    }
    frame.CreateSemaphores();
    DiscardFrameGeometry();
    EndFrameGeometry(imageIndex);
    vkDeviceWaitIdle(VulkanCore::Device);
    if (!VulkanCore::Headless()) {
        VulkanCore::RebuildRequested = true;
    }
}

// The frame is skipped for a rebuild; cameras registered since the last one join the camera table first.
void RebuildInsteadOfFrame() {
    VulkanSlotRegistries::PlacePendingCameras();
    Output::Stream() << "Rebuilding swap chain!" << std::endl;
    vkDeviceWaitIdle(VulkanCore::Device);
    DiscardFrameGeometry();
    vkDeviceWaitIdle(VulkanCore::Device);
    // The rebuild takes the window's current size: a resize reported meanwhile needs no second one.
    VulkanCore::WindowResized = false;
    VulkanCore::RebuildSwapChain();
}

// Submits one command buffer; true when the queue took it.
bool Submit(VkCommandBuffer commandBuffer, VkSemaphore wait, VkSemaphore signal, VkFence fence) {
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    if (wait != VK_NULL_HANDLE) {
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &wait;
        submit.pWaitDstStageMask = &waitStage;
    }
    if (signal != VK_NULL_HANDLE) {
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &signal;
    }
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commandBuffer;
    return VulkanFrameCalls::QueueSubmit(VulkanCore::GraphicsQueue, 1, &submit, fence) == VK_SUCCESS;
}

// The queued material previews, each drawn and submitted alone, before the frame's camera passes that may sample
// them: the queue runs them first, so they are finished (and in their sampled layout) when a camera reads them.
// False when a submission failed; the queue is emptied either way.
bool SubmitMaterialPreviews() {
    const std::vector<uint64_t> pending = std::move(VulkanCore::PendingMaterialPreviews);
    VulkanCore::PendingMaterialPreviews.clear();
    for (uint64_t uid : pending) {
        VulkanCore::DrawMaterialPreviews(uid);
        const VkCommandBuffer commandBuffer = VulkanCore::MaterialPreviewCommandBuffer(uid);
        if (commandBuffer == VK_NULL_HANDLE) {
            continue;
        }
        if (!Submit(commandBuffer, VK_NULL_HANDLE, VK_NULL_HANDLE, VK_NULL_HANDLE)) {
            Output::Stream() << "Failed to submit material draw command!" << std::endl;
            return false;
        }
    }
    return true;
}

} // namespace

void VulkanCore::CreateFrameSemaphores() {
    for (VulkanFrame &frame : VulkanFrame::All()) {
        frame.CreateSemaphores();
    }
}

void VulkanCore::DestroyFrameSemaphores() {
    for (VulkanFrame &frame : VulkanFrame::All()) {
        frame.DestroySemaphores();
    }
}

void VulkanCore::AllocateOffscreenCommandBuffers() {
    if (!AllocateList(VulkanImageSlot::Pass::Offscreen)) {
        Output::Stream() << "Failed to allocate offscreen command buffers" << std::endl;
    }
    if (!AllocateList(VulkanImageSlot::Pass::Blur)) {
        Output::Stream() << "Failed to allocate blur command buffers" << std::endl;
    }
}

void VulkanCore::AllocateCameraCommandBuffers() {
    if (!AllocateList(VulkanImageSlot::Pass::Camera)) {
        Output::Stream() << "Failed to allocate camera command buffers" << std::endl;
    }
}

void VulkanCore::AllocateOnscreenCommandBuffers() {
    if (!AllocateList(VulkanImageSlot::Pass::Onscreen)) {
        Output::Stream() << "Failed to allocate onscreen command buffers" << std::endl;
    }
}

void VulkanCore::FreeFrameCommandBuffers() {
    VulkanImageSlot::Free(VulkanImageSlot::Pass::Camera);
    VulkanImageSlot::Free(VulkanImageSlot::Pass::Blur);
    VulkanImageSlot::Free(VulkanImageSlot::Pass::Offscreen);
    VulkanImageSlot::Free(VulkanImageSlot::Pass::Onscreen);
}

void VulkanCore::RecordOnscreenPass(uint32_t imageIndex) {
    VulkanFrameData frame;
    frame.screenClearColour = ScreenClearColour;
    frame.extent = SwapChainExtent;
    frame.imageIndex = imageIndex;
    frame.loadingFrame = LoadingFrame;
    for (size_t k = 0; k < VulkanFrameRecords::CameraSlots.size(); ++k) {
        const CameraSlot &slot = VulkanFrameRecords::CameraSlots[k];
        if (slot.valid == 0) {
            continue;
        }
        VulkanFrameData::Camera camera;
        camera.slot = static_cast<int32_t>(k);
        camera.sortingOrder = slot.sortingOrder;
        camera.rectangle = {slot.ratioPosition.x, slot.ratioPosition.y, slot.ratioDimensions.x, slot.ratioDimensions.y};
        frame.cameras.push_back(camera);
    }
    OnscreenPassRecorder::Record(OnscreenCommandBuffers[imageIndex], PassInputsFor(imageIndex),
                                 SwapChainFramebuffers[imageIndex], frame);
}

void VulkanCore::DrawFrame() {
    CallTrace::Note("VulkanCore::DrawFrame");
    // Every frame asked for takes a frame's time, also one that is skipped (the headless clock counts it).
    platform::FrameDrawn();
    const uint64_t slot = CurrentFrame;
    CurrentFrame = 1 - slot;
    if (slot >= VulkanFrame::All().size()) {
        // No renderer: the frame's geometry is discarded as a frame that draws nothing.
        DiscardFrameGeometry();
        return;
    }
    VulkanFrame &frame = VulkanFrame::All()[slot];
    frame.Wait();

    // Nothing to draw into or record with (a failed or empty swap chain) counts as a pending rebuild.
    if (!CommandBuffersReady()) {
        RebuildRequested = true;
    }
    // A pending rebuild is handled before an image is acquired: an acquired image has to be presented, and there
    // is nothing to present when the frame is skipped. While minimised the frame is skipped and the texts and
    // segments stay (each within its array); the first frame after the restore rebuilds.
    if (RebuildRequested) {
        if (!WindowMinimised) {
            RebuildInsteadOfFrame();
        }
        return;
    }

    uint32_t imageIndex = 0;
    const VulkanPresentTarget::Status acquired = PresentTarget().Acquire(frame, imageIndex);
    if (acquired == VulkanPresentTarget::Status::OutOfDate) {
        if (!WindowMinimised) {
            RebuildRequested = true;
            RebuildInsteadOfFrame();
        }
        return;
    }
    if (acquired != VulkanPresentTarget::Status::Ready || imageIndex >= SwapChainFramebuffers.size()) {
        Output::Stream() << "Failed to acquire swap chain image!" << std::endl;
        vkDeviceWaitIdle(Device);
        DiscardFrameGeometry();
        vkDeviceWaitIdle(Device);
        return;
    }

    // With more images than frames in flight, the image may still be in use by the other frame's submissions.
    VulkanImageSlot &image = VulkanImageSlot::All()[imageIndex];
    if (image.inFlight != VK_NULL_HANDLE && image.inFlight != frame.Fence()) {
        vkWaitForFences(Device, 1, &image.inFlight, VK_TRUE, std::numeric_limits<uint64_t>::max());
    }
    image.inFlight = frame.Fence();

    // No submission reads the image's buffers any more: the frame's records go in (uniforms, then instances).
    VulkanFrameRecords::UploadFrame(imageIndex);
    // The frame slot's fence has passed, so its gizmo region is free to rewrite.
    Gizmo::CopyToGpu(static_cast<uint32_t>(slot));
    // The image's font buffers are free now: this frame's texts go into them.
    VulkanFont::UploadFrame(imageIndex);
    // The overlay takes the mouse and its draw data while the editor camera exists.
    if (EditorCamera != nullptr) {
        DebugUI::UpdateBuffers(imageIndex);
    }

    GpuPassTimer::NewFrame(imageIndex);
    RecordOnscreenPass(imageIndex);
    RecordCameraPasses(imageIndex);
    RecordBlurPasses(imageIndex);
    RecordLightingPasses(imageIndex);

    if (!SubmitMaterialPreviews()) {
        // The slot's fence has not been reset yet: it stays signalled.
        AbandonFrame(frame, false, imageIndex);
        return;
    }

    vkResetFences(Device, 1, &frame.Fence());
    struct Link {
        VkCommandBuffer commandBuffer;
        VkSemaphore wait;
        VkSemaphore signal;
        VkFence fence;
        const char *failure;
    };
    using Pass = VulkanImageSlot::Pass;
    const Link chain[] = {{image.CommandBuffer(Pass::Offscreen), PresentTarget().WaitSemaphore(frame),
                           frame.FirstPass(), VK_NULL_HANDLE, "Failed to submit camera first pass draw command!"},
                          {image.CommandBuffer(Pass::Blur), frame.FirstPass(), frame.SecondPass(), VK_NULL_HANDLE,
                           "Failed to submit camera second pass draw command!"},
                          {image.CommandBuffer(Pass::Camera), frame.SecondPass(), frame.FinalPass(), VK_NULL_HANDLE,
                           "Failed to submit camera final pass draw command!"},
                          {image.CommandBuffer(Pass::Onscreen), frame.FinalPass(),
                           PresentTarget().SignalSemaphore(frame), frame.Fence(),
                           "Failed to submit onscreen draw command!"}};
    // The fence the last submission signals covers all four.
    frame.BeginSubmission();
    for (const Link &link : chain) {
        GpuPassTimer::Submitted(imageIndex, link.commandBuffer);
        if (!Submit(link.commandBuffer, link.wait, link.signal, link.fence)) {
            Output::Stream() << link.failure << std::endl;
            AbandonFrame(frame, true, imageIndex);
            return;
        }
    }

    const VulkanPresentTarget::Status presented = PresentTarget().Present(frame, imageIndex);
    if (presented == VulkanPresentTarget::Status::OutOfDate || WindowResized) {
        WindowResized = false;
        RebuildSwapChain();
    } else if (presented != VulkanPresentTarget::Status::Ready) {
        Output::Stream() << "Failed to present swap chain images!" << std::endl;
        AbandonFrame(frame, false, imageIndex);
        return;
    }
    EndFrameGeometry(imageIndex);
}
