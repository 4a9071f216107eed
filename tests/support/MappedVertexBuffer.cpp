/*
 * Gives tests vertex buffers they can write straight through a mapped pointer, queueing any buffer
 * being replaced on ReleasedBuffers.
 */
#include "tests/support/MappedVertexBuffer.h"

#include "EngineLib/Graphics/VulkanCore.h"

namespace testing_support {

void CreateMappedVertexBuffer(VulkanBuffer &buffer, uint64_t bytes) {
    if (VulkanCore::Device == VK_NULL_HANDLE) {
        return;
    }
    ReleaseVertexBuffer(buffer);
    buffer.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, bytes);
    // A failed map keeps the buffer but leaves mapped null, so test the pointer before writing.
    if (buffer.buffer != VK_NULL_HANDLE && buffer.Map(bytes, &buffer.mapped) != VK_SUCCESS) {
        buffer.mapped = nullptr;
    }
}

void ReleaseVertexBuffer(VulkanBuffer &buffer) {
    if (buffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    buffer.mapped = nullptr;
    ReleasedBuffers.push_back(buffer);
    buffer = VulkanBuffer{};
}

} // namespace testing_support
