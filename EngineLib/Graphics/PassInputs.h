#pragma once
#include "EngineLib/Graphics/CameraFramebuffers.h"
#include "EngineLib/Graphics/VulkanPipelineSet.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

// What a pass recorder records with, handed to it by the frame: the swap-chain image and the extent it is drawn at,
// the render passes, the camera slots' framebuffers, the table's pipelines and the frame sets (image i and camera
// slot k at i * 4 + k). The recorders read nothing of the renderer's own state besides these and the frame records.
struct PassInputs {
    static constexpr uint32_t kCameraSlots = 4;

    uint32_t imageIndex = 0;
    VkExtent2D extent{0, 0};
    const VulkanRenderPassTable::Handles *passes = nullptr;
    const std::array<CameraFramebuffers, kCameraSlots> *framebuffers = nullptr;
    const VulkanPipelineSet::Records *pipelines = nullptr;
    const std::vector<VkDescriptorSet> *frameSets = nullptr;

    VkRenderPass Pass(RenderPassId id) const { return (*passes)[static_cast<size_t>(id)]; }
    const CameraFramebuffers &Framebuffers(uint32_t slot) const { return (*framebuffers)[slot]; }
    const VulkanPipeline &Pipeline(PipelineId id) const { return (*pipelines)[static_cast<size_t>(id)]; }
    // The frame set of the image and a camera slot; null when there is none.
    VkDescriptorSet FrameSet(int32_t cameraSlot) const {
        if (frameSets == nullptr || cameraSlot < 0 || cameraSlot >= static_cast<int32_t>(kCameraSlots)) {
            return VK_NULL_HANDLE;
        }
        const size_t index = static_cast<size_t>(imageIndex) * kCameraSlots + static_cast<size_t>(cameraSlot);
        return index < frameSets->size() ? (*frameSets)[index] : VK_NULL_HANDLE;
    }
};
