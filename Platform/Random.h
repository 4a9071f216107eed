#pragma once

namespace platform {

// Largest value of platform::rand(). Gameplay formulas divide by it to get a value in [0, 1].
constexpr int kRandMax = 32767;

// The classic linear congruential generator with a 15-bit output (multiplier 214013, increment 2531011,
// output bits 16..30). The seed starts at 1, as the C library's does.
void srand(unsigned int seed);
int rand();

} // namespace platform
