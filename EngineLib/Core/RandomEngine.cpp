#include "EngineLib/Core/RandomEngine.h"

#include "EngineLib/Core/StateReset.h"

#include <cmath>
#include <utility>

RandomEngine &RandomEngine::Shared() {
    static RandomEngine engine;
    return engine;
}

namespace {

// Back at the default seed: a game started again in the same process draws the sequence a fresh process draws.
const StateReset kSharedReset(ResetStage::World, "RandomEngine::Shared",
                              [] { RandomEngine::Shared() = RandomEngine(); });

} // namespace

float RandomEngine::Uniform() {
    return ToUniform(Next());
}

float RandomEngine::ToUniform(std::uint32_t output) {
    // The quotient rounds to float; the 128 largest outputs would round up to exactly 1, so they are held just
    // below it to keep every draw inside [0, 1).
    constexpr float kBelowOne = 0x1.fffffep-1f;
    const float value = static_cast<float>(static_cast<double>(output) / 4294967296.0);
    return value < 1.0f ? value : kBelowOne;
}

float RandomRange(float a, float b) {
    return RandomRange(RandomEngine::Shared(), a, b);
}

float RandomRange(RandomEngine &engine, float a, float b) {
    if (std::fabs(b - a) < 1e-5f) {
        return a;
    }
    if (b < a) {
        std::swap(a, b);
    }
    // Polar method. A pair at the very centre (s = 0) is drawn again as well: it would give 0 * infinity.
    float u = 0.0f;
    float s = 0.0f;
    do {
        u = 2.0f * engine.Uniform() - 1.0f;
        const float v = 2.0f * engine.Uniform() - 1.0f;
        s = u * u + v * v;
    } while (s >= 1.0f || s == 0.0f);
    const float value = (b - a) / 3.0f * (u * std::sqrt(-2.0f * std::log(s) / s)) + (a + b) / 2.0f;
    if (a > value) {
        return a;
    }
    if (b < value) {
        return b;
    }
    return value;
}
