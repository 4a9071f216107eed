#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <cstdint>

// One line renderer of the frame: its vertex buffer (copied by value) and how it fades.
struct LineDrawRecord {
    VulkanBuffer vertexBuffer;
    uint64_t vertexCount = 0;
    int32_t fadeScreen = 0;
    float fadeScreenFactor = 0.0f;
};
