#pragma once
#include <cstdint>

// Billboard mode of a particle system.
struct ParticleSystemBillboardType {
    std::int32_t value = 0;

    bool operator==(const ParticleSystemBillboardType &) const = default;
};
