#pragma once
#include <cstdint>

// The 64 ambient-occlusion samples (set 0, binding 17), each (x, y, z, 0) in the hemisphere around +z, and the 8 x 8
// noise texels that rotate them per pixel. Both come from one 32-bit Mersenne Twister with its default seed, so they
// are the same in every run.
struct SSAOKernel {
    static constexpr uint32_t kSampleCount = 64;
    static constexpr uint32_t kNoiseTexels = 64;

    float samples[kSampleCount][4] = {};

    // The kernel and the noise texels (four floats each) of the default-seeded generator.
    static void Compute(SSAOKernel &kernel, float (&noise)[kNoiseTexels][4]);
};

static_assert(sizeof(SSAOKernel) == 1024, "the SSAO kernel is 1024 bytes");
