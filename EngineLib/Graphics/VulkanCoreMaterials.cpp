#include "EngineLib/Graphics/VulkanCore.h"

// Material previews are not built yet: there is no preview table, so no graph is ever queued, no preview has a
// command buffer and there is nothing to allocate. DrawFrame already walks the queue and submits what these give.

void VulkanCore::DrawMaterialPreviews(uint64_t) {}

VkCommandBuffer VulkanCore::MaterialPreviewCommandBuffer(uint64_t) {
    return VK_NULL_HANDLE;
}

void VulkanCore::AllocatePreviewCommandBuffers() {}
