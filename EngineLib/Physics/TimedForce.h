#pragma once
#include "EngineLib/Core/Vector3D.h"

// One entry of a body's force list: a force that is summed once per physics frame until it has lived its duration.
struct TimedForce {
    Vector3D force;
    float elapsed = 0.0f;  // seconds the entry has been summed
    float duration = 0.0f; // lifetime in seconds; negative: permanent
};
