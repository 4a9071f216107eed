#include "EngineLib/Core/FrameProfiler.h"

#include "EngineLib/Core/GameTime.h"
#include "Platform/Clock.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class FrameProfilerTest : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        FixedStepCount = 1;
    }
    static std::int32_t Now() { return static_cast<std::int32_t>(platform::clock()); }
};

} // namespace

TEST_F(FrameProfilerTest, EachSectionRunsFromThePreviousMark) {
    // Clock readings pushed into the past give lower bounds that hold however fast the machine is.
    FrameClock = Now() - 500;
    FrameProfiler::Mark("Physics: ");
    ASSERT_EQ(FrameProfiler::Sections.size(), 1u);
    EXPECT_EQ(FrameProfiler::Sections[0].name, "Physics: ");
    EXPECT_GE(FrameProfiler::Sections[0].seconds, 0.5f);
    EXPECT_GE(FrameProfiler::Sections[0].ticks, FrameClock + 500);

    FrameProfiler::Sections[0].ticks -= 2000;
    FrameProfiler::Mark("Update: ");
    ASSERT_EQ(FrameProfiler::Sections.size(), 2u);
    EXPECT_EQ(FrameProfiler::Sections[1].name, "Update: ");
    EXPECT_GE(FrameProfiler::Sections[1].seconds, 2.0f);

    // Next pass: existing names are measured again in place, the first from the end of the last pass.
    FrameClock = Now();
    FrameProfiler::Sections[1].ticks = FrameClock + 100000; // would give a negative first section if misused
    FrameProfiler::Mark("Physics: ");
    EXPECT_GE(FrameProfiler::Sections[0].seconds, 0.0f);
    FrameProfiler::Sections[0].ticks -= 3000;
    FrameProfiler::Mark("Update: ");
    EXPECT_GE(FrameProfiler::Sections[1].seconds, 3.0f);
    EXPECT_EQ(FrameProfiler::Sections.size(), 2u);
}

TEST_F(FrameProfilerTest, PassesWithoutAFixedStepRecordNothing) {
    FrameClock = Now();
    FrameProfiler::Mark("Physics: ");
    const FrameProfiler::Section before = FrameProfiler::Sections[0];

    FixedStepCount = 0;
    FrameClock = Now() - 5000;
    FrameProfiler::Mark("Physics: ");
    FrameProfiler::Mark("Render: ");
    ASSERT_EQ(FrameProfiler::Sections.size(), 1u);
    EXPECT_EQ(FrameProfiler::Sections[0].seconds, before.seconds);
    EXPECT_EQ(FrameProfiler::Sections[0].ticks, before.ticks);

    // A label first used on a later pass with a step is appended after the existing sections.
    FixedStepCount = 3;
    FrameProfiler::Mark("Render: ");
    ASSERT_EQ(FrameProfiler::Sections.size(), 2u);
    EXPECT_EQ(FrameProfiler::Sections[1].name, "Render: ");
}
