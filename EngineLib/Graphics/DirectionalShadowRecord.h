#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <vulkan/vulkan.h>

#include <cstdint>

// The directional light of the frame for its shadow pass: the shadow target's framebuffer and the light's axes.
struct DirectionalShadowRecord {
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    Vector3D position;
    Vector3D forward;
    Vector3D up;
    // The transform's unit X axis.
    Vector3D right;
    uint8_t castShadows = 0;
};
