// The debug overlay's text: flags, frame rate and the profiler's stages as shares of one scaled fixed step.
#include "EngineLib/App/DebugOverlay.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/Gizmo.h"

#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Overlay : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        DebugManager::ShowDebug = 1;
        DeltaTime = 0.02f;
        FixedTimeStep = 0.016666668f;
    }
};

TEST_F(Overlay, TextListsFlagsFrameRateAndStageShares) {
    FrameProfiler::Sections = {{"Physics: ", 0.004f, 0}, {"Update: ", 0.002f, 0}};
    DebugManager::ShowColliders = 1;
    DebugManager::VelocityMode = 1;
    EXPECT_EQ(DebugOverlay::BuildText(), "Velocity mode: per frame\n"
                                         "Colliders : On\n"
                                         "FPS: 50.000000\n"
                                         "Physics: 24.000000%\n"
                                         "Update: 12.000000%\n"
                                         "Total frame percentage: 36.000000%");
}

TEST_F(Overlay, TextForTheOtherFlagValuesAndNoSections) {
    struct Case {
        int velocityMode;
        const char *expectedFirstLine;
    };
    for (const Case &c : {Case{0, "Velocity mode: per second\n"}, Case{2, "Velocity mode: \n"}}) {
        DebugManager::VelocityMode = c.velocityMode;
        const std::string text = DebugOverlay::BuildText();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.expectedFirstLine);
        EXPECT_NE(text.find("Colliders : Off\n"), std::string::npos);
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Total frame percentage: 0.000000%");
    }
}

TEST_F(Overlay, StoppedTimeGivesInfiniteSharesAndNumbersIgnoreTheLocale) {
    FrameProfiler::Sections = {{"Render: ", 0.001f, 0}};
    TimeScale = 0.0f;
    // A locale with a decimal comma must not change the overlay's numbers.
    const char *previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string text = DebugOverlay::BuildText();
    if (previous != nullptr) {
        std::setlocale(LC_NUMERIC, "C");
    }
    EXPECT_NE(text.find("Render: inf%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total frame percentage: inf%"), std::string::npos) << text;
    EXPECT_NE(text.find("FPS: 50.000000\n"), std::string::npos) << text;
}

TEST_F(Overlay, DrawsOnlyWhileShown) {
    const int before = Gizmo::TextCount;
    DebugManager::ShowDebug = 0;
    DebugOverlay::Draw();
    EXPECT_EQ(Gizmo::TextCount, before);

    DebugManager::ShowDebug = 1;
    DebugOverlay::Draw();
    EXPECT_EQ(Gizmo::TextCount, before + 1);
    EXPECT_EQ(Gizmo::LastText.text, DebugOverlay::BuildText());
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.x, -1.0f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.y, -0.9f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.size, 5.0f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.lineSpacing, 50.0f);
    EXPECT_EQ(Gizmo::LastText.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A hundred frames with the overlay on, beside a second text drawn every frame elsewhere (as the game's log lines
// are): the terminal gets the first frame's lines, then only the lines whose text changed, whatever the other text
// drawn between them.
TEST_F(Overlay, AHundredFramesWriteOnlyTheLinesThatChanged) {
    FrameProfiler::Sections = {{"Physics: ", 0.004f, 0}, {"Update: ", 0.002f, 0}};
    Gizmo::PrintedLines.clear();
    testing_support::CaptureOutput();
    std::vector<std::string> previous;
    size_t changed = 0;
    std::vector<std::string> expected;
    for (int frame = 0; frame < 100; ++frame) {
        // The frame rate changes every tenth frame, the physics share every 25th.
        DeltaTime = frame < 50 ? 0.02f : 0.025f;
        DeltaTime += static_cast<float>(frame / 10) * 0.001f;
        FrameProfiler::Sections[0].seconds = 0.004f + static_cast<float>(frame / 25) * 0.001f;
        DebugOverlay::Draw();
        Gizmo::DrawText("Score: 10", Vector2D(0.5f, 0.5f), 2.5f, 50.0f, Color(1, 1, 1, 1));

        const std::vector<std::string> lines = Lines(DebugOverlay::BuildText());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i >= previous.size() || previous[i] != lines[i]) {
                expected.push_back(lines[i]);
                ++changed;
            }
        }
        if (frame == 0) {
            expected.push_back("Score: 10");
        }
        previous = lines;
    }
    const std::vector<std::string> written = Lines(testing_support::TakeCapturedOutput());
    EXPECT_EQ(written, expected);
    // 6 lines at first; the frame rate changes 9 times, the physics share and the total 3 times each.
    EXPECT_EQ(changed, 6u + 9u + 3u * 2u);
    EXPECT_EQ(written.size(), changed + 1) << "the other text once";
}

} // namespace
