/*
 * Numbers each graph's preview record once: with Count at 5, a new uid gets index 5 and Count
 * becomes 6.
 */
#include "EngineLib/Graphics/VulkanMaterialPreviews.h"

#include "EngineLib/Graphics/VulkanDevice.h"

void VulkanMaterialPreviews::Register(uint64_t uid) {
    if (VulkanDevice::Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(VulkanDevice::Device);
    }
    MaterialPreview &preview = Records[uid];
    if (preview.previewIndex >= 0) {
        return;
    }
    preview.previewIndex = Count++;
}
