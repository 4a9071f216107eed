#pragma once
#include <cstdint>

// Randomisation mode of a particle range.
struct ParticleSystemRandomType {
    std::int32_t value = 0;

    bool operator==(const ParticleSystemRandomType &) const = default;
};
