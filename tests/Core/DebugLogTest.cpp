/*
 * Runs the logging calls of DebugLog and reads back what they left in History, which holds one
 * list of lines for each of the channels 0, 1 and 2. A message is joined from its parts, gets its
 * channel's name in brackets in front and goes to the end of that list, while Stream must be empty
 * again afterwards. Both are static and outlive a single test, so ClearChannels has to run before
 * a case can count lines.
 */
#include "EngineLib/Core/DebugLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void ClearChannels() {
    for (auto &history : DebugLog::History) {
        history.clear();
    }
    DebugLog::ResetStream();
}

} // namespace

TEST(DebugLog, EachMemberWritesItsLineOnItsChannel) {
    struct Case {
        std::function<void()> log;
        int channel;
        const char *line;
    };
    // The argument types choose the wording: a lone std::string is reported as having died, a lone
    // int as an invalid key, and a string with an int as a changed key. Floats come out with six
    // decimals, as 2.500000, and a null char pointer adds nothing.
    const std::vector<Case> cases = {
        {[] { DebugLog::Log(DebugLog::SYSTEM, "plain text"); }, 0, "[SYSTEM] plain text"},
        {[] { DebugLog::Log(DebugLog::SYSTEM_DEBUG, std::string("a string")); }, 1, "[SYSTEM_DEBUG] a string"},
        {[] { DebugLog::Log(2, "by number"); }, 2, "[SYSTEM_ERROR] by number"},
        {[] { DebugLog::Log(std::string("Guard")); }, 1, "[SYSTEM_DEBUG] Guard died"},
        {[] { DebugLog::Log("Enter new key for ", "JUMP"); }, 0, "[SYSTEM] Enter new key for JUMP"},
        {[] { DebugLog::Log("LEFT", " replaced\n"); }, 0, "[SYSTEM] LEFT replaced\n"},
        {[] { DebugLog::Log(std::string("JUMP"), 75); }, 0, "[SYSTEM] Changed key of JUMP to 75"},
        {[] { DebugLog::Log(112); }, 0, "[SYSTEM] 112: Invalid key chosen!\n"},
        {[] { DebugLog::Log("Keyboard's default key for ", std::string("UP")); }, 0,
         "[SYSTEM] Keyboard's default key for UP is an invalid key!"},
        {[] { DebugLog::LogErrorCode("Input: GetKeyboardState failed with error ", 4294967295u); }, 2,
         "[SYSTEM_ERROR] Input: GetKeyboardState failed with error 4294967295"},
        {[] { DebugLog::Log(DebugLog::SYSTEM_DEBUG, std::string("Guard"), " took ", 2.5f, " damage"); }, 1,
         "[SYSTEM_DEBUG] Guard took 2.500000 damage"},
        {[] { DebugLog::Log(DebugLog::SYSTEM, "null text: ", static_cast<const char *>(nullptr), "!"); }, 0,
         "[SYSTEM] null text: !"},
    };
    for (const Case &c : cases) {
        ClearChannels();
        c.log();
        // The other channels are checked too, so a line that lands on the wrong one or on two is
        // caught.
        for (int channel = 0; channel < 3; ++channel) {
            const auto &history = DebugLog::History[static_cast<std::size_t>(channel)];
            if (channel == c.channel) {
                ASSERT_EQ(history.size(), 1u) << c.line;
                EXPECT_EQ(history[0], c.line);
            } else {
                EXPECT_TRUE(history.empty()) << c.line;
            }
        }
        EXPECT_TRUE(DebugLog::Stream.str().empty());
    }
}

TEST(DebugLog, FullHistoryDropsAsManyOldLinesAsTheMessageHasParts) {
    ClearChannels();
    for (int i = 1; i <= 51; ++i) {
        DebugLog::Log(DebugLog::SYSTEM, std::to_string(i));
    }
    // This reference is used again at the end of the test: ClearChannels empties the list in place
    // and does not replace it.
    const auto &system = DebugLog::History[0];
    ASSERT_EQ(system.size(), 50u);
    EXPECT_EQ(system.front(), "[SYSTEM] 2");
    EXPECT_EQ(system.back(), "[SYSTEM] 51");

    // A three-part message with 48 lines held: only two places are free, so three old lines go.
    ClearChannels();
    for (int i = 1; i <= 48; ++i) {
        DebugLog::Log(DebugLog::SYSTEM_DEBUG, std::to_string(i));
    }
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "a", "b", "c");
    const auto &debug = DebugLog::History[1];
    ASSERT_EQ(debug.size(), 46u);
    EXPECT_EQ(debug.front(), "[SYSTEM_DEBUG] 4");
    EXPECT_EQ(debug.back(), "[SYSTEM_DEBUG] abc");

    // 47 held: three places free, nothing is dropped.
    ClearChannels();
    for (int i = 1; i <= 47; ++i) {
        DebugLog::Log(DebugLog::SYSTEM_ERROR, std::to_string(i));
    }
    DebugLog::Log(DebugLog::SYSTEM_ERROR, "a", "b", "c");
    EXPECT_EQ(DebugLog::History[2].size(), 48u);
    EXPECT_EQ(DebugLog::History[2].front(), "[SYSTEM_ERROR] 1");

    // A message with more parts than lines held empties the history and keeps itself.
    ClearChannels();
    DebugLog::Log(DebugLog::SYSTEM, "old");
    for (int i = 0; i < 49; ++i) {
        DebugLog::Log(DebugLog::SYSTEM, "x");
    }
    // Fifty lines are held and 52 parts come in, so the number to drop has to stop at the lines
    // there are.
    DebugLog::Log(DebugLog::SYSTEM, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                  24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                  49, 50, 51, 52);
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0].substr(0, 13), "[SYSTEM] 1234");
}

TEST(DebugLog, UnknownChannelKeepsNothingAndLeavesTheStreamEmpty) {
    ClearChannels();
    DebugLog::Stream << "left over";
    // 3 is one past the last channel and -1 lies below the first, so neither may be used as an
    // index. What Stream held before is thrown away too, or it would turn up in front of the next
    // message.
    DebugLog::Log(3, "lost");
    DebugLog::Log(-1, std::string("lost"));
    for (const auto &history : DebugLog::History) {
        EXPECT_TRUE(history.empty());
    }
    EXPECT_TRUE(DebugLog::Stream.str().empty());
    DebugLog::Log(DebugLog::SYSTEM, "next");
    EXPECT_EQ(DebugLog::History[0].back(), "[SYSTEM] next");
}
