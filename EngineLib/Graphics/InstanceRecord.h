#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstddef>
#include <cstdint>

// One visible mesh-renderer instance as the vertex stage reads it (per-instance vertex data at binding 1).
struct InstanceRecord {
    // The object's world matrix, transposed.
    Matrix4x4 model;
    // (1, 1, 1, opacity).
    Color baseColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color colorEmissive{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2D tiling{1.0f, 1.0f};
    Vector2D offset{0.0f, 0.0f};
    // Texture slots; -1 for none.
    int32_t albedoTexture = -1;
    int32_t normalTexture = -1;
    int32_t emissiveTexture = -1;
    int32_t metallicTexture = -1;
    int32_t roughnessTexture = -1;
    // The instance's first matrix in the bone matrices; -1 when it is not skinned.
    int32_t boneOffset = -1;
    // The mesh renderer's slot.
    int32_t rendererSlot = 0;
    int32_t reserved = 0;
};

static_assert(sizeof(InstanceRecord) == 144, "an instance record is 144 bytes");
static_assert(offsetof(InstanceRecord, baseColour) == 64);
static_assert(offsetof(InstanceRecord, colorEmissive) == 80);
static_assert(offsetof(InstanceRecord, tiling) == 96);
static_assert(offsetof(InstanceRecord, offset) == 104);
static_assert(offsetof(InstanceRecord, albedoTexture) == 112);
static_assert(offsetof(InstanceRecord, normalTexture) == 116);
static_assert(offsetof(InstanceRecord, emissiveTexture) == 120);
static_assert(offsetof(InstanceRecord, metallicTexture) == 124);
static_assert(offsetof(InstanceRecord, roughnessTexture) == 128);
static_assert(offsetof(InstanceRecord, boneOffset) == 132);
static_assert(offsetof(InstanceRecord, rendererSlot) == 136);
static_assert(offsetof(InstanceRecord, reserved) == 140);
