#pragma once
#include "EngineLib/Core/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

// The view and projection matrices of the four camera slots, as the shaders read them (set 0, binding 0). Every
// matrix is stored transposed (column by column); projections have their Y scale negated for Vulkan's downward Y.
struct CameraUniform {
    static constexpr uint32_t kCameraCount = 4;

    Matrix4x4 view[kCameraCount];
    Matrix4x4 projection[kCameraCount];

    // Writes one camera slot from the engine's row-major matrices; a slot outside 0 to 3 writes nothing.
    void SetCamera(int32_t slot, const Matrix4x4 &viewMatrix, const Matrix4x4 &projectionMatrix) {
        if (slot < 0 || slot >= static_cast<int32_t>(kCameraCount)) {
            return;
        }
        view[slot] = viewMatrix.Transposed();
        projection[slot] = projectionMatrix.Transposed();
        projection[slot].m[1][1] = -projection[slot].m[1][1];
    }
};

static_assert(sizeof(Matrix4x4) == 64, "a matrix is sixteen floats");
static_assert(sizeof(CameraUniform) == 512, "the camera uniform is 512 bytes");
static_assert(offsetof(CameraUniform, view) == 0);
static_assert(offsetof(CameraUniform, projection) == 256);
