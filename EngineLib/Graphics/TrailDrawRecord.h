#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <cstdint>

// One trail renderer of the frame: its vertex buffer (copied by value) and texture.
struct TrailDrawRecord {
    VulkanBuffer vertexBuffer;
    uint64_t vertexCount = 0;
    int32_t indexTexture = -1;
};
