#pragma once
#include "EngineLib/Graphics/InstanceRecord.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanMemory.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

// A GPU buffer with its own host-visible, host-coherent memory, owned by value by its user.
class VulkanBuffer {
public:
    VkBuffer buffer = VK_NULL_HANDLE;
    VulkanMemory memory;
    // Host address of an owner that keeps the buffer mapped; the operations here neither set nor read it.
    void *mapped = nullptr;

    // Creates the buffer and binds fresh memory, counted as Buffer whatever category was set before.
    void Create(VkBufferUsageFlags usage, uint64_t size);
    VkResult Map(uint64_t size, void **address);
    void Unmap();
    VkResult Flush();
    // Destroys the buffer and frees its memory; nothing for an empty record. A handle that is no longer a live
    // buffer (a copy of a record destroyed already) is refused and the record cleared.
    void Destroy();
    // Copies this staging buffer into every level of a 2D image, or into the six faces (face-major, levels inside)
    // of a cube image, in one command buffer: undefined to transfer destination, the copies, then shader-read. The
    // levels follow each other tightly packed, ceil(w / 4) x ceil(h / 4) blocks of bytesPerBlock each.
    void CopyToImageMips(VkImage image, uint32_t width, uint32_t height, uint32_t levels, int32_t bytesPerBlock);
    void CopyToCubeImage(VkImage image, uint32_t width, uint32_t height, uint32_t levels, int32_t bytesPerBlock);
    // Fills this record as an index buffer through a staging copy; lists shorter than one index upload nothing.
    void UploadIndices(const std::vector<uint32_t> &indices);
    // The vertex twin of UploadIndices: 92 bytes per vertex, usage transfer destination and vertex buffer.
    void UploadVertices(const std::vector<Vertex> &vertices);
    // The array form: count vertices from the array (a count below one uploads nothing: a buffer cannot be empty).
    void UploadVertices(const Vertex *vertices, int count);

    // Creates this record as an instance buffer (usage transfer destination and vertex buffer) of room for
    // kInstanceCapacity records and fills it with the first kInstanceCapacity records of source through a staging
    // copy. Nothing is copied when source is null or a buffer fails.
    void CreateInstanceBuffer(const InstanceRecord *source);

    static constexpr uint32_t kInstanceCapacity = 2048;
    static constexpr uint64_t kInstanceBufferBytes = kInstanceCapacity * sizeof(InstanceRecord);

    // Empties ReleasedBuffers: each buffer is destroyed once no submitted frame can still use it (at once when no
    // frame is pending), the others wait in the frame slots' deletion queue.
    static void DestroyReleased();
};

// Buffers of destroyed render components, kept until the frames that may still use them are done.
inline std::vector<VulkanBuffer> ReleasedBuffers;
