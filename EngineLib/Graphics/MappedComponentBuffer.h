#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <cstdint>

// The vertex buffer of a line or trail renderer: host-visible, filled once through a staging copy and then kept
// mapped for the component's life, so that each frame's vertices are one block copy into it.
class MappedComponentBuffer {
public:
    // Makes buffer a vertex buffer of the size holding the bytes, mapped over its whole size (buffer.mapped). A
    // buffer the record held before goes to the release list first, since a submitted frame may still read it.
    // Nothing without a device; a buffer that cannot be made or mapped leaves the record empty.
    static void Create(VulkanBuffer &buffer, const void *bytes, uint64_t size);
    // Hands a made buffer to the release list (destroyed once no frame can use it) and empties the record.
    static void Release(VulkanBuffer &buffer);
};
