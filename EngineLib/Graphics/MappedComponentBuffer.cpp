/*
 * Builds a vertex buffer in three steps (staging copy, GPU transfer, lasting map) and retires one
 * by moving it to ReleasedBuffers instead of destroying it.
 */
#include "EngineLib/Graphics/MappedComponentBuffer.h"

#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <cstring>

void MappedComponentBuffer::Create(VulkanBuffer &buffer, const void *bytes, uint64_t size) {
    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    Release(buffer);

    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, size);
    void *data = nullptr;
    const bool staged = staging.buffer != VK_NULL_HANDLE && staging.Map(size, &data) == VK_SUCCESS;
    if (staged) {
        std::memcpy(data, bytes, size);
        staging.Unmap();
    }

    buffer.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, size);
    // If staging failed, the buffer is still made and mapped, but its contents are undefined until
    // the component first writes to it.
    if (staged && buffer.buffer != VK_NULL_HANDLE) {
        VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
        const VkBufferCopy region{0, 0, size};
        vkCmdCopyBuffer(commandBuffer, staging.buffer, buffer.buffer, 1, &region);
        VulkanUtil::EndSingleTimeCommands(commandBuffer);
    }
    staging.Destroy();

    if (buffer.buffer != VK_NULL_HANDLE && buffer.Map(size, &buffer.mapped) != VK_SUCCESS) {
        // A buffer the component cannot write is of no use to it.
        buffer.mapped = nullptr;
        buffer.Destroy();
    }
}

void MappedComponentBuffer::Release(VulkanBuffer &buffer) {
    if (buffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    buffer.mapped = nullptr;
    // The list takes over the handle, and emptying the record afterwards makes a second Release of
    // it return at the check above.
    ReleasedBuffers.push_back(buffer);
    buffer = VulkanBuffer{};
}
