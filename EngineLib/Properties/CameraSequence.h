#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A named list of camera transitions (indices of the camera's transitions, in playing order).
struct CameraSequence {
    std::string name;
    std::vector<std::int32_t> transitions;

    bool operator==(const CameraSequence &) const = default;
};
