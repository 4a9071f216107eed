#pragma once
#include <cstdint>

namespace platform {

// Ticks per second of platform::clock(): the engine's frame clock counts milliseconds.
constexpr long kClocksPerSec = 1000;

// Wall-clock milliseconds from a monotonic source. The engine's timing code expects clock() to advance
// with real time; the C library's clock() on Linux counts CPU time instead.
long clock();

} // namespace platform
