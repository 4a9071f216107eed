// The state loop over a table of recorded callbacks, and the fixed-step counting of the frame clock.
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "Platform/Clock.h"
#include "Platform/Headless.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Log shared by the callbacks below, in call order. It sits at namespace scope because the
// callbacks take no arguments and have nowhere else to write.
std::vector<std::string> Calls;
// What the update of a pass does, by pass number (from 1) and state.
std::function<void(int pass, int state)> OnUpdate;
// Counts updates across all states and does not restart on a state change: if state 2 runs once
// and state 3 follows, the first update of state 3 is pass 2.
int Pass = 0;

template <int N> void Load() {
    Calls.push_back("load" + std::to_string(N));
}
template <int N> void Init() {
    Calls.push_back("init" + std::to_string(N));
}
// The count rises and the call is logged before the hook runs, so the hook sees 1 on the first
// pass and can write NextState while the pass is still under way.
template <int N> void Update() {
    ++Pass;
    Calls.push_back("update" + std::to_string(N));
    if (OnUpdate) {
        OnUpdate(Pass, N);
    }
}
template <int N> void Draw() {
    Calls.push_back("draw" + std::to_string(N));
}
template <int N> void Free() {
    Calls.push_back("free" + std::to_string(N));
}
template <int N> void Unload() {
    Calls.push_back("unload" + std::to_string(N));
}

// The six callbacks are given by position: load, init, update, draw, free, unload. The template
// argument puts the state number into each logged name.
template <int N> GameState RecordedRow() {
    return GameState{Load<N>, Init<N>, Update<N>, Draw<N>, Free<N>, Unload<N>};
}

class StateLoop : public testing_support::EngineStateTest {
protected:
    // Also called by hand between the cases of a table, so it must bring back everything a run
    // changes: the log, the pass count, the hook and the state numbers. Rows 0 and 1 stay empty so
    // that the recorded rows sit at the indices 2 and 3 that the tests use as state numbers.
    void SetUp() override {
        EngineStateTest::SetUp();
        Calls.clear();
        Pass = 0;
        OnUpdate = nullptr;
        GameStateManager::States = {GameState{}, GameState{}, RecordedRow<2>(), RecordedRow<3>()};
        GameStateManager::CurrentState = GameStateManager::NextState = 2;
        FixedTimeStep = 0.016666668f;
    }
    void TearDown() override {
        // The hooks capture locals of the test by reference, so the hook must not outlive the test
        // body.
        OnUpdate = nullptr;
        EngineStateTest::TearDown();
    }
};

struct LoopCase {
    const char *name;
    // Requests written by the update of the given pass: {pass, request}.
    std::vector<std::pair<int, int>> requests;
    std::vector<std::string> expected;
};

// Each update only writes a request, and the expected log shows that the draw of the same pass
// still follows. A restart then runs free and init without unload and load, while a change of
// state or a quit runs both free and unload.
TEST_F(StateLoop, RequestsTakeEffectWhenThePassEnds) {
    const std::vector<LoopCase> cases = {
        {"quit", {{1, GS_QUIT}}, {"load2", "init2", "update2", "draw2", "free2", "unload2"}},
        {"restart keeps what was loaded",
         {{2, GS_RESTART}, {3, GS_QUIT}},
         {"load2", "init2", "update2", "draw2", "update2", "draw2", "free2", "init2", "update2", "draw2", "free2",
          "unload2"}},
        {"two restarts in a row",
         {{1, GS_RESTART}, {2, GS_RESTART}, {3, GS_QUIT}},
         {"load2", "init2", "update2", "draw2", "free2", "init2", "update2", "draw2", "free2", "init2", "update2",
          "draw2", "free2", "unload2"}},
        {"change to another state",
         {{1, 3}, {2, GS_QUIT}},
         {"load2", "init2", "update2", "draw2", "free2", "unload2", "load3", "init3", "update3", "draw3", "free3",
          "unload3"}},
    };
    for (const LoopCase &c : cases) {
        // Resets the log and pass count left by the previous case; it has to come before the hook
        // is set, since it clears the hook.
        SetUp();
        OnUpdate = [&c](int pass, int) {
            // A pass without an entry leaves NextState alone, so the loop goes on in the same
            // state.
            for (const auto &[when, request] : c.requests) {
                if (when == pass) {
                    GameStateManager::NextState = request;
                }
            }
        };
        GameStateManager::Run();
        EXPECT_EQ(Calls, c.expected) << c.name;
        EXPECT_EQ(GameStateManager::CurrentState, GS_QUIT) << c.name;
    }
}

TEST_F(StateLoop, ClosingTheWindowQuitsAfterThePassCompletes) {
    // A page is added only when the pool has none, so a page that is already there is used again.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    // The close arrives during the second pass; the pump at its end hands it to the window procedure.
    OnUpdate = [](int pass, int) {
        if (pass == 2) {
            platform::headless::RequestClose(Window::Handle);
        }
    };
    GameStateManager::Run();
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"load2", "init2", "update2", "draw2", "update2", "draw2", "free2", "unload2"}));
    EXPECT_FALSE(IsWindow(Window::Handle));
    // The quit message is the last one the loop took from the queue, which shows that the run
    // ended through the window and not through a request from the update.
    EXPECT_EQ(GameStateManager::LastMessage.message, WM_QUIT);
}

// Pass 1 runs in state 2 and asks for 3, pass 2 runs in state 3 and asks for a restart, and pass 3
// must see 3 again, not the restart request itself, before it quits.
TEST_F(StateLoop, RestartReturnsToThePreviousStateNumber) {
    std::vector<int> seen;
    OnUpdate = [&seen](int pass, int state) {
        seen.push_back(GameStateManager::CurrentState);
        GameStateManager::NextState = pass == 1 ? 3 : pass == 2 ? GS_RESTART : GS_QUIT;
    };
    GameStateManager::Run();
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(GameStateManager::PreviousState, 3);
}

// No pass has ended when the first update runs, so it sees a count of 0 and the starting frame
// time of 0.01 s. The second pass only serves to end the loop; its measured values are not
// compared.
TEST_F(StateLoop, FirstPassSeesNoFixedStepAndTheStartFrameTime) {
    std::vector<std::pair<int, float>> seen;
    OnUpdate = [&seen](int pass, int) {
        seen.emplace_back(FixedStepCount, DeltaTime);
        if (pass == 2) {
            GameStateManager::NextState = GS_QUIT;
        }
    };
    GameStateManager::Run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_FLOAT_EQ(seen[0].second, 0.01f);
}

// The argument is a clock reading in milliseconds: 1050 - 1000 gives 0.05 s. Three steps of
// 0.016666668 come to slightly more than 0.05, so the third is not counted.
TEST_F(StateLoop, EndOfPassMeasuresFromTheLastFrameClock) {
    FrameClock = 1000;
    GameStateManager::EndPass(1050);
    EXPECT_EQ(FrameClock, 1050);
    EXPECT_FLOAT_EQ(DeltaTime, 0.05f);
    EXPECT_EQ(FixedStepCount, 2); // 50 ms: two whole steps of 1/60 s
}

// On the headless clock a pass takes exactly the time the script gives it: what the update sleeps and what the
// test moves the clock by. The next pass sees that time and the whole fixed steps it makes up.
TEST_F(StateLoop, EachPassTakesTheScriptedTimeOfTheHeadlessClock) {
    platform::headless::SetFrameTime(0);
    // Starts measuring from the present clock reading; otherwise the first difference would also
    // contain whatever time separated the old FrameClock from now.
    FrameClock = static_cast<std::int32_t>(platform::clock());
    std::vector<std::pair<int, float>> seen;
    OnUpdate = [&seen](int pass, int) {
        // Recorded before the script moves the clock, so each entry holds the time of the pass
        // before it: the 50 ms of pass 1 appear in entry 2. Pass 4 moves nothing, which gives pass
        // 5 its zeros.
        seen.emplace_back(FixedStepCount, DeltaTime);
        switch (pass) {
        case 1:
            platform::headless::AdvanceClock(50);
            break;
        case 2:
            platform::headless::AdvanceClock(10);
            break;
        case 3:
            platform::Sleep(100);
            break;
        case 5:
            GameStateManager::NextState = GS_QUIT;
            break;
        default:
            break;
        }
    };
    GameStateManager::Run();
    ASSERT_EQ(seen.size(), 5u);
    // 50 ms: two steps, a remainder just short of a third; 10 ms more makes one; 100 ms asleep six; nothing, none.
    const std::vector<std::pair<int, float>> expected = {{0, 0.01f}, {2, 0.05f}, {1, 0.01f}, {6, 0.1f}, {0, 0.0f}};
    // The remainders carried between passes are about 0.0167, 0.01 and 0.01 s: 0.0167 + 0.01 holds
    // one step, and 0.01 + 0.1 holds six.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << "pass " << i + 1;
        EXPECT_FLOAT_EQ(seen[i].second, expected[i].second) << "pass " << i + 1;
    }
}

// Feeds elapsed seconds straight into AdvanceClock, without the state loop or a clock, so that
// each count depends on the numbers given alone.
class FixedStepClock : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        FixedTimeStep = 0.016666668f;
    }
};

// A step is counted only while the accumulator is strictly above one step, so a remainder of
// exactly one step is carried over. With a time scale of 0 nothing is taken out; other scales,
// negative ones included, do not alter the count.
TEST_F(FixedStepClock, CountsOnlyWholeStepsBeyondOneStep) {
    struct Case {
        const char *name;
        float accumulatorBefore;
        float elapsed;
        float timeScale;
        int expectedCount;
        float expectedAccumulator;
    };
    const float step = 0.016666668f;
    const std::vector<Case> cases = {
        {"exactly one step is carried", 0.0f, step, 1.0f, 0, step},
        {"two steps count one and keep one", 0.0f, 2.0f * step, 1.0f, 1, step},
        {"a little over one step counts one", 0.0f, step + 0.001f, 1.0f, 1, 0.001f},
        {"the carried step joins the next pass", step, 0.001f, 1.0f, 1, 0.001f},
        {"a long frame counts every step", 0.0f, 0.09f, 1.0f, 5, 0.09f - 5.0f * step},
        {"time standing still counts nothing", 0.0f, 3.0f * step, 0.0f, 0, 3.0f * step},
        {"slow motion counts the same steps", 0.0f, 2.0f * step, 0.5f, 1, step},
        {"a negative scale counts too", 0.0f, 2.0f * step, -1.0f, 1, step},
    };
    for (const Case &c : cases) {
        // The accumulator is set afresh for each case, but the count is not: the case expecting 0
        // right after the one expecting 5 shows that each call replaces the old count.
        FixedStepAccumulator = c.accumulatorBefore;
        TimeScale = c.timeScale;
        GameStateManager::AdvanceClock(c.elapsed);
        EXPECT_EQ(FixedStepCount, c.expectedCount) << c.name;
        EXPECT_NEAR(FixedStepAccumulator, c.expectedAccumulator, 1e-6) << c.name;
        // The frame time stays unscaled, even at scales of 0, 0.5 and -1.
        EXPECT_FLOAT_EQ(DeltaTime, c.elapsed) << c.name;
    }
}

TEST_F(FixedStepClock, StepsGatheredWhileTimeStandsStillAreCountedOnTheFirstPassAfter) {
    const float step = 0.016666668f;
    TimeScale = 0.0f;
    // Six passes of 0.02 s gather 0.12 s, more than seven steps' worth, yet the count stays 0
    // throughout.
    for (int pass = 0; pass < 6; ++pass) {
        GameStateManager::AdvanceClock(0.02f);
        EXPECT_EQ(FixedStepCount, 0);
    }
    EXPECT_NEAR(FixedStepAccumulator, 0.12f, 1e-6);

    // 0.125 s gathered: seven whole steps beyond the carried remainder.
    TimeScale = 1.0f;
    // Seven steps take about 0.1167 of the 0.125 s and leave about 0.0083, which is within the
    // range of zero to one step checked below.
    GameStateManager::AdvanceClock(0.005f);
    EXPECT_EQ(FixedStepCount, 7);
    EXPECT_GT(FixedStepAccumulator, 0.0f);
    EXPECT_LE(FixedStepAccumulator, step);

    // With no new time the remainder is below one step, so the seven steps must not be reported a
    // second time.
    GameStateManager::AdvanceClock(0.0f);
    EXPECT_EQ(FixedStepCount, 0);
}

} // namespace
