#include "EngineLib/Core/RandomEngine.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RandomEngine, DefaultSeedGivesTheReferenceSequence) {
    RandomEngine engine;
    EXPECT_EQ(engine.Next(), 3499211612u);
    EXPECT_EQ(engine.Next(), 581869302u);
    EXPECT_EQ(engine.Next(), 3890346734u);
    EXPECT_EQ(&RandomEngine::Shared(), &RandomEngine::Shared());
}

TEST(RandomEngine, UniformIsOneOutputOverTwoToTheThirtyTwo) {
    RandomEngine raw;
    RandomEngine draws;
    EXPECT_FLOAT_EQ(draws.Uniform(), 3499211612.0f / 4294967296.0f);
    raw.Next();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(draws.Uniform(), RandomEngine::ToUniform(raw.Next()));
    }
    struct Case {
        std::uint32_t output;
        float expected;
    };
    const Case cases[] = {
        {0u, 0.0f},
        {0x80000000u, 0.5f},
        {0x40000000u, 0.25f},
        // The largest outputs round to 1 in single precision; they stay just below it.
        {0xFFFFFFFFu, 0x1.fffffep-1f},
        {0xFFFFFF80u, 0x1.fffffep-1f},
        {0xFFFFFF00u, 0x1.fffffep-1f},
        {0xFFFFFE00u, 0x1.fffffcp-1f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RandomEngine::ToUniform(c.output), c.expected) << std::hex << c.output;
        EXPECT_LT(RandomEngine::ToUniform(c.output), 1.0f);
    }
}

TEST(RandomRange, BoundsWithinTheToleranceReturnTheFirstWithoutDrawing) {
    RandomEngine engine;
    EXPECT_EQ(RandomRange(engine, 2.0f, 2.000001f), 2.0f);
    EXPECT_EQ(RandomRange(engine, 7.0f, 7.0f), 7.0f);
    EXPECT_EQ(RandomRange(engine, 3.000004f, 3.0f), 3.000004f);
    EXPECT_EQ(engine.Next(), 3499211612u); // the engine has not moved
    EXPECT_EQ(RandomRange(2.0f, 2.000001f), 2.0f);
}

TEST(RandomRange, IsNormalAroundTheMiddleAndClampedToTheRange) {
    // Range (1, 5): mean 3, standard deviation 4 / 3, so the bounds lie 1.5 deviations from the mean.
    RandomEngine engine;
    const int count = 20000;
    double sum = 0.0;
    double squares = 0.0;
    int atLow = 0;
    int atHigh = 0;
    int withinOneDeviation = 0;
    for (int i = 0; i < count; ++i) {
        const float value = RandomRange(engine, 5.0f, 1.0f);
        ASSERT_GE(value, 1.0f);
        ASSERT_LE(value, 5.0f);
        atLow += value == 1.0f;
        atHigh += value == 5.0f;
        withinOneDeviation += std::fabs(value - 3.0f) < 4.0f / 3.0f;
        sum += value;
        squares += static_cast<double>(value) * value;
    }
    const double mean = sum / count;
    const double deviation = std::sqrt(squares / count - mean * mean);
    EXPECT_NEAR(mean, 3.0, 0.03);
    // 68.3% of a normal distribution lies within one deviation of its mean.
    EXPECT_NEAR(withinOneDeviation / double(count), 0.683, 0.015);
    // 6.7% lies beyond 1.5 deviations on each side: those draws are clamped to the bounds.
    EXPECT_NEAR(atLow / double(count), 0.0668, 0.01);
    EXPECT_NEAR(atHigh / double(count), 0.0668, 0.01);
    // Clamping at 1.5 deviations narrows the spread to 0.882 of the deviation.
    EXPECT_NEAR(deviation, 0.8823 * 4.0 / 3.0, 0.02);
}

TEST(RandomRange, SwappedBoundsGiveTheSameValues) {
    RandomEngine forward;
    RandomEngine backward;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(RandomRange(forward, -2.0f, 6.0f), RandomRange(backward, 6.0f, -2.0f));
    }
}
