#pragma once

#include <cstdint>
#include <random>

// The engine's shared 32-bit Mersenne Twister. It starts from the generator's default seed 5489 and is never
// reseeded by the game, so its sequence is the same in every run; the engine's state reset puts it back there.
class RandomEngine {
public:
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    RandomEngine() : generator_(kDefaultSeed) {}

    // The engine that particles, debris and RandomRange draw from.
    static RandomEngine &Shared();

    // One raw 32-bit output.
    std::uint32_t Next() { return static_cast<std::uint32_t>(generator_()); }
    // One output divided by 2^32: a float in [0, 1).
    float Uniform();
    // The uniform draw of one raw output.
    static float ToUniform(std::uint32_t output);

private:
    std::mt19937 generator_;
};

// A normally distributed value with mean (a + b) / 2 and standard deviation |b - a| / 3, clamped to the range;
// a when the bounds lie within 1e-5 of each other. Draws from the shared engine.
float RandomRange(float a, float b);
// The same, drawing from the given engine.
float RandomRange(RandomEngine &engine, float a, float b);
