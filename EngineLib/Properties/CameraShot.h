#pragma once
#include "EngineLib/Properties/CameraState.h"

#include <string>

// A named camera pose of the cinematic camera.
struct CameraShot {
    std::string name;
    CameraState state{};

    bool operator==(const CameraShot &) const = default;
};
