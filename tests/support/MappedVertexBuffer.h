#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <cstdint>

namespace testing_support {

// Makes buffer a host-visible vertex buffer of the size and keeps it mapped (buffer.mapped); an existing one is
// handed to the release list first. Nothing without a device.
void CreateMappedVertexBuffer(VulkanBuffer &buffer, uint64_t bytes);
// Hands a made buffer to the renderer's release list and empties the record.
void ReleaseVertexBuffer(VulkanBuffer &buffer);

} // namespace testing_support
