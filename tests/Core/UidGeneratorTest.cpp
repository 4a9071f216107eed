#include "EngineLib/Core/UidGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Hands out a fixed list of raw draws, to drive the rejection step to its edges.
struct ScriptedDraws {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT64_MAX; }
    result_type operator()() { return values.at(next++); }
    std::vector<result_type> values;
    std::size_t next = 0;
};

constexpr std::uint64_t kLow = 2305843009213693952ull;  // 2^61
constexpr std::uint64_t kHigh = 4611686018427387904ull; // 2^62
constexpr std::uint64_t kBit61 = std::uint64_t{1} << 61;
constexpr std::uint64_t kTopBits = std::uint64_t{3} << 62;

} // namespace

TEST(UidGenerator, UidsLieInTheRangeWithTheTopTwoBitsFree) {
    EXPECT_EQ(UidRangeLow, kLow);
    EXPECT_EQ(UidRangeHigh, kHigh);
    std::uint64_t smallest = UINT64_MAX;
    std::uint64_t largest = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t uid = GenerateUID();
        ASSERT_GE(uid, kLow);
        ASSERT_LE(uid, kHigh);
        if (uid != kHigh) {
            ASSERT_EQ(uid & kTopBits, 0u) << uid;
            ASSERT_NE(uid & kBit61, 0u) << uid;
        }
        smallest = std::min(smallest, uid);
        largest = std::max(largest, uid);
    }
    // Uniform over 2^61 values: 10000 draws spread over most of the range.
    EXPECT_LT(smallest, kLow + kBit61 / 100);
    EXPECT_GT(largest, kHigh - kBit61 / 100);
}

TEST(UidGenerator, GenerateUidDrawsFromTheProcessGenerator) {
    std::mt19937_64 copy = UidGenerator;
    const std::uint64_t expected = DrawUid(copy);
    EXPECT_EQ(GenerateUID(), expected);
    EXPECT_EQ(UidGenerator, copy);
}

TEST(UidGenerator, TheIncompleteTopBucketIsRejected) {
    const std::uint64_t d = kBit61 + 1;
    const std::uint64_t firstRejected = 7 * d; // 7 whole buckets of d fit below 2^64
    ScriptedDraws draws{{UINT64_MAX, firstRejected, firstRejected - 1, 5}};
    // The two draws in the top bucket are skipped; the last value of a whole bucket maps to the top uid 2^62,
    // the one value with bit 62 alone set.
    EXPECT_EQ(DrawUid(draws), kHigh);
    EXPECT_EQ(draws.next, 3u);
    EXPECT_EQ(DrawUid(draws), kLow + 5);
    EXPECT_EQ(kHigh & kTopBits, std::uint64_t{1} << 62);
}

TEST(UidGenerator, GeneratorsSeededDifferentlyGiveDifferentUids) {
    std::mt19937_64 first(1u);
    std::mt19937_64 second(2u);
    std::mt19937_64 again(1u);
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t a = DrawUid(first);
        differing += a != DrawUid(second);
        EXPECT_EQ(a, DrawUid(again));
    }
    EXPECT_EQ(differing, 100);
}
