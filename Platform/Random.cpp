/*
 * Equal seeds replay equal sequences from one shared state.
 */
#include "Platform/Random.h"

#include <cstdint>

namespace platform {

namespace {
std::uint32_t g_state = 1;
}

void srand(unsigned int seed) {
    g_state = seed;
}

int rand() {
    g_state = g_state * 214013u + 2531011u;
    // State 2745024, reached from seed 1, yields 41.
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}

} // namespace platform
