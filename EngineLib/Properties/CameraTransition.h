#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A named move of the cinematic camera through shots (indices of the camera's shots, in playing order).
// Easing: 0 linear, 1 cubic in, 2 cubic out, 3 cubic in-out.
struct CameraTransition {
    std::string name;
    std::vector<std::int32_t> shots;
    float duration = 0.0f;
    std::int32_t easing = 0;

    bool operator==(const CameraTransition &) const = default;
};
