#include "EngineLib/Misc/RandomEngine.h"

RandomEngine &RandomEngine::Shared() {
    static RandomEngine engine;
    return engine;
}

float RandomEngine::Uniform() {
    // The quotient rounds to float; the 128 largest outputs would round up to exactly 1, so they are held just
    // below it to keep every draw inside [0, 1).
    constexpr float kBelowOne = 0x1.fffffep-1f;
    const float value = static_cast<float>(static_cast<double>(Next()) / 4294967296.0);
    return value < 1.0f ? value : kBelowOne;
}
