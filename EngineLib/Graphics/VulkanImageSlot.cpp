/*
 * Keeps the per-image command buffers and fences in one vector and one allocated flag per pass,
 * both function-local statics that the static methods share. Allocate sizes the vector and fills
 * one pass's column, Free empties that column again, and Ready tells whether every pass is
 * allocated for exactly the asked number of images. Clear only forgets handles, so Free has to run
 * for each pass before it.
 */
#include "EngineLib/Graphics/VulkanImageSlot.h"

#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"

std::vector<VulkanImageSlot> &VulkanImageSlot::All() {
    static std::vector<VulkanImageSlot> slots;
    return slots;
}

std::array<bool, VulkanImageSlot::kPassCount> &VulkanImageSlot::Allocated() {
    static std::array<bool, kPassCount> allocated{};
    return allocated;
}

bool VulkanImageSlot::Allocate(Pass pass, size_t count) {
    std::vector<VulkanImageSlot> &slots = All();
    slots.resize(count);
    for (VulkanImageSlot &slot : slots) {
        // The old handles are overwritten, not given back, so Free must run before the same pass
        // is allocated again.
        slot.CommandBuffer(pass) = VK_NULL_HANDLE;
    }
    bool &allocated = Allocated()[static_cast<size_t>(pass)];
    allocated = true;
    // Vulkan does not accept a buffer count of 0, so no images counts as allocated without a call.
    if (count == 0) {
        return true;
    }
    std::vector<VkCommandBuffer> buffers(count, VK_NULL_HANDLE);
    VkCommandBufferAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    info.commandPool = VulkanDevice::CommandPool;
    info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    info.commandBufferCount = static_cast<uint32_t>(count);
    if (VulkanFrameCalls::AllocateCommandBuffers(VulkanDevice::Device, &info, buffers.data()) != VK_SUCCESS) {
        allocated = false;
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        slots[i].CommandBuffer(pass) = buffers[i];
    }
    return true;
}

void VulkanImageSlot::Free(Pass pass) {
    bool &allocated = Allocated()[static_cast<size_t>(pass)];
    std::vector<VkCommandBuffer> buffers;
    for (VulkanImageSlot &slot : All()) {
        if (allocated && slot.CommandBuffer(pass) != VK_NULL_HANDLE) {
            buffers.push_back(slot.CommandBuffer(pass));
        }
        slot.CommandBuffer(pass) = VK_NULL_HANDLE;
    }
    // Without a device the handles are only forgotten.
    if (!buffers.empty() && VulkanDevice::Device != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(VulkanDevice::Device, VulkanDevice::CommandPool, static_cast<uint32_t>(buffers.size()),
                             buffers.data());
    }
    allocated = false;
}

void VulkanImageSlot::ForgetFences(size_t count) {
    All().resize(count);
    for (VulkanImageSlot &slot : All()) {
        slot.inFlight = VK_NULL_HANDLE;
    }
}

bool VulkanImageSlot::Ready(size_t count) {
    if (count == 0 || All().size() != count) {
        return false;
    }
    for (bool allocated : Allocated()) {
        if (!allocated) {
            return false;
        }
    }
    return true;
}

void VulkanImageSlot::Clear() {
    All().clear();
    Allocated() = {};
}
