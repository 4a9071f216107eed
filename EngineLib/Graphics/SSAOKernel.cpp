#include "EngineLib/Graphics/SSAOKernel.h"

#include "EngineLib/Core/RandomEngine.h"

#include <cmath>

void SSAOKernel::Compute(SSAOKernel &kernel, float (&noise)[kNoiseTexels][4]) {
    // A generator of its own, so that the kernel does not depend on what else has drawn from the shared one.
    RandomEngine random;
    for (uint32_t i = 0; i < kSampleCount; ++i) {
        const float a = random.Uniform();
        const float b = random.Uniform();
        const float c = random.Uniform();
        float x = 2.0f * a - 1.0f;
        float y = 2.0f * b - 1.0f;
        float z = c;
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length != 0.0f) {
            x /= length;
            y /= length;
            z /= length;
        }
        const float d = random.Uniform();
        // Samples crowd towards the centre: the scale grows from 0.1 to 1 with the square of i / 64.
        const float t = static_cast<float>(i) / static_cast<float>(kSampleCount);
        const float scale = 0.1f * (1.0f - t * t) + t * t;
        kernel.samples[i][0] = x * d * scale;
        kernel.samples[i][1] = y * d * scale;
        kernel.samples[i][2] = z * d * scale;
        kernel.samples[i][3] = 0.0f;
    }
    const float lastZ = kernel.samples[kSampleCount - 1][2];
    for (uint32_t j = 0; j < kNoiseTexels; ++j) {
        const float e = random.Uniform();
        const float f = random.Uniform();
        noise[j][0] = 2.0f * e - 1.0f;
        noise[j][1] = 2.0f * f - 1.0f;
        noise[j][2] = lastZ;
        noise[j][3] = 0.0f;
    }
}
