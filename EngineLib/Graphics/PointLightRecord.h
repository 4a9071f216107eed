#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"

// One point light of the frame.
struct PointLightRecord {
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vector3D position;
    float range = 0.0f;
    float intensity = 0.0f;
};
