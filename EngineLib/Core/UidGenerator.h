#pragma once
#include <cstdint>
#include <limits>
#include <random>

// Uids: 64-bit values drawn uniformly from [2^61, 2^62]. Every value but the top one has bit 61 set and bits 62
// and 63 clear, which leaves the top two bits free for the object registry to mark an object's class.

extern std::mt19937_64 UidGenerator;     // seeded once from the system's random device before main runs
extern const std::uint64_t UidRangeLow;  // 2^61
extern const std::uint64_t UidRangeHigh; // 2^62

// A uniform draw over [low, high] from any 64-bit generator: draws that fall into the incomplete top bucket are
// rejected so that every result is equally likely.
template <typename Generator>
std::uint64_t DrawUid(Generator &generator, std::uint64_t low = UidRangeLow, std::uint64_t high = UidRangeHigh) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t range = high - low;
    const std::uint64_t d = range + 1;
    std::uint64_t v = generator();
    while (v / d >= kMax / d && kMax % d != range) {
        v = generator();
    }
    return low + v % d;
}

// The next uid from the process-wide generator.
std::uint64_t GenerateUID();
