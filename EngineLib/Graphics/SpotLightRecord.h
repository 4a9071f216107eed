#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// One spot light of the frame: its cone geometry (the light's own buffers, copied by value), placement, light values
// and shadow matrices.
struct SpotLightRecord {
    VulkanBuffer coneVertices;
    VulkanBuffer coneIndices;
    // Translation x rotation, no scale.
    Matrix4x4 model;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Cosines of the inner and outer cut-off angles.
    float innerCutOff = 0.0f;
    float outerCutOff = 0.0f;
    float intensity = 0.0f;
    float range = 0.0f;
    uint32_t coneIndexCount = 0;
    Matrix4x4 shadowProjection;
    Matrix4x4 shadowView;
    uint8_t castShadows = 0;
    VkFramebuffer shadowFramebuffer = VK_NULL_HANDLE;
    int32_t slot = 0;
};
