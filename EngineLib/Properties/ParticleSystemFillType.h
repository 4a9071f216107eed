#pragma once
#include <cstdint>

// Shape fill mode of a particle system.
struct ParticleSystemFillType {
    std::int32_t value = 0;

    bool operator==(const ParticleSystemFillType &) const = default;
};
