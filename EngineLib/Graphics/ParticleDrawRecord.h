#pragma once
#include "EngineLib/Core/Matrix4x4.h"

#include <cstdint>

// One particle system of the frame.
struct ParticleDrawRecord {
    // The system's object's world matrix.
    Matrix4x4 model;
    int32_t indexTexture = -1;
    int32_t indexMesh = -1;
    // 3 draws the mesh for every particle.
    int32_t billboardType = 0;
    // The particle-system slot, which also names the particle buffer.
    int32_t slot = -1;
    // The system's mapped pool (256 records of 196 bytes), copied into the slot's buffer of the frame's image.
    const void *instances = nullptr;
};
