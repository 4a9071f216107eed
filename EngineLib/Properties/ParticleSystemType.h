#pragma once
#include <cstdint>

// Emitter shape kind of a particle system.
struct ParticleSystemType {
    std::int32_t value = 0;

    bool operator==(const ParticleSystemType &) const = default;
};
