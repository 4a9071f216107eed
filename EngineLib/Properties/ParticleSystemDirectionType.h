#pragma once
#include <cstdint>

// Emission direction mode of a particle system.
struct ParticleSystemDirectionType {
    std::int32_t value = 0;

    bool operator==(const ParticleSystemDirectionType &) const = default;
};
