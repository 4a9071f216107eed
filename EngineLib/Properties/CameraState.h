#pragma once
#include "EngineLib/Core/Vector3D.h"

// A camera pose: position, Euler rotation in degrees and vertical field of view in degrees.
struct CameraState {
    Vector3D position{};
    Vector3D rotation{};
    float fieldOfView = 0.0f;

    bool operator==(const CameraState &) const = default;
};
