/*
 * Checks the platform helpers for time, random numbers, text lines, file paths and number text
 * against fixed expected results. Each test stands alone, and most walk a table of cases through
 * one helper, streaming the case's input or label so that a failure names the row. The file tests
 * work on real files in a temporary folder. Some helpers change state for the whole process (the
 * clock mode, the random seed, the C locale), so each test sets the state it depends on before it
 * checks anything.
 */
#include "Platform/Clock.h"
#include "Platform/FilePath.h"
#include "Platform/NumberText.h"
#include "Platform/Random.h"
#include "Platform/TextFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <system_error>
#include <thread>

using testing_support::TempDir;

TEST(Clock, CountsWallClockMillisecondsWhileTheProcessSleeps) {
    // The real clock, as the SDL backend uses it (the headless backend's clock is manual).
    platform::detail::UseManualClock(false);
    const long before = platform::clock();
    // A sleeping process uses no CPU time; a CPU-time clock would not move.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const long after = platform::clock();
    // Just a lower bound is checked: a sleep may run long on a busy machine but must not end
    // early.
    EXPECT_GE(after - before, 30);
    EXPECT_EQ(platform::kClocksPerSec, 1000);

    // Sleep really waits on the real clock.
    const long beforeSleep = platform::clock();
    platform::Sleep(20);
    EXPECT_GE(platform::clock() - beforeSleep, 20);
}

TEST(Random, SeedOneGivesTheClassicSequence) {
    platform::srand(1);
    // These are the first values of the Microsoft C runtime's rand after srand(1). The state
    // becomes 1 * 214013 + 2531011 = 2745024, and shifting that right by 16 bits gives 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) {
        EXPECT_EQ(platform::rand(), value);
    }
}

TEST(Random, StaysWithinFifteenBitsAndReseedsRepeatably) {
    platform::srand(12345);
    int first[100];
    int maxSeen = 0;
    for (int &v : first) {
        v = platform::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, platform::kRandMax);
        maxSeen = std::max(maxSeen, v);
    }
    EXPECT_GT(maxSeen, 16384); // the upper half of the range is reached
    // Seeding again must replay all 100 values, so nothing from the earlier draws may survive
    // srand.
    platform::srand(12345);
    for (int v : first) {
        EXPECT_EQ(platform::rand(), v);
    }
}

TEST(TextFile, GetLineStripsOneTrailingCarriageReturn) {
    // One CR goes with each LF, so "c\r\r\n" keeps its first CR. An empty line is still a line,
    // and "last" is returned although no line end follows it.
    std::istringstream in("a\r\nb\n\r\nc\r\r\nlast");
    std::string line;
    std::vector<std::string> lines;
    while (platform::GetLine(in, line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c\r", "last"}));
}

// The bytes a line took, line end included, are what a reader seeks back by to read the line again.
TEST(TextFile, GetLineCountsTheBytesEachLineTook) {
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::string> lines;
        std::vector<std::size_t> consumed;
    };
    // Counts include the stripped line end: "ab\r\n" takes 4 bytes for 2 characters of text, and a
    // lone CR at the end takes 1 byte and gives an empty line.
    const std::vector<Case> cases = {
        {"LF", "ab\n\ncd\n", {"ab", "", "cd"}, {3, 1, 3}},
        {"CR LF", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}, {4, 2, 4}},
        {"last line without a line end", "ab\ncd", {"ab", "cd"}, {3, 2}},
        {"last line a lone CR", "ab\r\n\r", {"ab", ""}, {4, 1}},
        {"blanks kept", "  $1GameObject{\r\n", {"  $1GameObject{"}, {17}},
    };
    for (const Case &c : cases) {
        std::istringstream in(c.text);
        std::string line;
        std::size_t consumed = 0;
        std::vector<std::string> lines;
        std::vector<std::size_t> counts;
        std::size_t total = 0;
        while (platform::GetLine(in, line, consumed)) {
            lines.push_back(line);
            counts.push_back(consumed);
            total += consumed;
            // Seeking back by the count reads the same line again.
            in.clear();
            // The count is made signed before it is negated, as a negated size_t would wrap to a
            // huge forward offset. Reading the line again also leaves the stream just past it, so
            // the outer loop moves on.
            in.seekg(-static_cast<std::streamoff>(consumed), std::ios::cur);
            std::string again;
            std::size_t againConsumed = 0;
            ASSERT_TRUE(platform::GetLine(in, again, againConsumed)) << c.what;
            EXPECT_EQ(again, line) << c.what;
            EXPECT_EQ(againConsumed, consumed) << c.what;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(counts, c.consumed) << c.what;
        EXPECT_EQ(total, c.text.size()) << c.what << ": every byte is counted once";
        // The call that ends the loop must set the count to 0, not leave the last line's count in
        // place.
        EXPECT_EQ(consumed, 0u) << c.what << ": nothing is read at the end";
    }
}

TEST(TextFile, WritesCrLfLineEndsWithoutDoublingExistingOnes) {
    TempDir dir;
    ASSERT_TRUE(platform::WriteCrLfFile(dir.Path() / "out.txt", "one\ntwo\r\nthree\n"));
    EXPECT_EQ(dir.Read("out.txt"), "one\r\ntwo\r\nthree\r\n");
}

TEST(TextFile, ReportsAFileThatCannotBeOpenedWithTheSystemsReason) {
    TempDir dir;
    EXPECT_FALSE(platform::WriteCrLfFile(dir.Path() / "missing-folder" / "out.txt", "x\n"));
    std::string reason;
    EXPECT_FALSE(platform::WriteCrLfFile(dir.Path() / "missing-folder" / "out.txt", "x\n", &reason,
                                         platform::WriteSync::FileAndFolder));
    EXPECT_EQ(reason, std::error_code(ENOENT, std::generic_category()).message());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing is left behind";
}

TEST(FilePath, ConvertsBackslashesAndFindsNamesWithoutRegardToCase) {
    TempDir dir;
    dir.Write("Assets/Scenes/Level1.scn", "x");
    const std::string root = dir.Path().string();
    struct Case {
        std::string enginePath;
        // Must not start with a slash, since joining an absolute path to the folder would replace
        // the folder.
        std::string expected; // relative to the folder
    };
    const Case cases[] = {
        {"\\Assets\\Scenes\\Level1.scn", "Assets/Scenes/Level1.scn"},
        {"\\assets\\SCENES\\level1.SCN", "Assets/Scenes/Level1.scn"},
        {"/Assets\\scenes/Level1.scn", "Assets/Scenes/Level1.scn"},
        // Nothing matches: the converted name comes back unchanged.
        {"\\Assets\\Scenes\\Level2.scn", "Assets/Scenes/Level2.scn"},
        {"\\Missing\\Level1.scn", "Missing/Level1.scn"},
    };
    // The root is joined as plain text, so each engine path brings its own leading separator.
    for (const Case &c : cases) {
        EXPECT_EQ(platform::ToOsPath(root + c.enginePath), dir.Path() / c.expected) << c.enginePath;
    }
    EXPECT_EQ(platform::ToOsSeparators("a\\b\\c.txt"), "a/b/c.txt");
}

TEST(NumberText, FormatsLikePercentFWhateverTheLocale) {
    // A locale with a decimal comma must not change the engine's number text.
    const char *previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        double value;
        const char *text;
    };
    // 0.0000004 and 0.0000006 fall on either side of rounding at the sixth decimal. The nearest
    // float to 123456.789 is 123456.7890625, a tie that rounds to the even digit, 062.
    const Case cases[] = {{0.0, "0.000000"},        {2.5, "2.500000"},       {-1.0 / 3.0, "-0.333333"},
                          {1e7, "10000000.000000"}, {0.0000004, "0.000000"}, {0.0000006, "0.000001"},
                          {1.0 / 0.0, "inf"},       {-1.0 / 0.0, "-inf"},    {123456.789f, "123456.789062"}};
    for (const Case &c : cases) {
        EXPECT_EQ(platform::FormatFloat(c.value), c.text) << c.value;
    }
    EXPECT_EQ(platform::FormatFixed(3.14159, 2), "3.14");
    // setlocale returns null if the locale is not installed; nothing has changed then. Otherwise
    // the locale must go back, as it holds for the whole process and would reach later tests.
    if (previous) {
        std::setlocale(LC_ALL, "C");
    }
}

TEST(NumberText, ParsesTheLongestNumberPrefixLikeTheCLocale) {
    struct Case {
        const char *text;
        bool ok;
        double value;
        std::size_t end;
    };
    // The end counts skipped blanks too: "  -2.25xyz" stops at 2 + 5 = 7. An exponent without
    // digits is left out, so "1e" reads as 1 and ends at 1.
    const Case cases[] = {
        {"1.5", true, 1.5, 3},    {"  -2.25xyz", true, -2.25, 7}, {"+3", true, 3.0, 2},   {".5", true, 0.5, 2},
        {"1e3", true, 1000.0, 3}, {"1e", true, 1.0, 1},           {"abc", false, 0.0, 0}, {"", false, 0.0, 0},
        {"-", false, 0.0, 0},     {".", false, 0.0, 0},           {"1,5", true, 1.0, 1},  {"inf", true, 1.0 / 0.0, 3},
    };
    for (const Case &c : cases) {
        double value = -99.0;
        std::size_t end = 0;
        EXPECT_EQ(platform::ParseDouble(c.text, value, &end), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
        }
    }
    EXPECT_EQ(platform::Atof("x"), 0.0);
    EXPECT_EQ(platform::Atof(" 7.25 "), 7.25);
}

TEST(NumberText, ParsesIntegersLikeStrtolAndClampsAtoi) {
    struct Case {
        const char *text;
        bool ok;
        long long value;
    };
    // A value too large for 64 bits still counts as parsed and is clamped to the largest long
    // long.
    const Case cases[] = {{"42", true, 42},
                          {" -17abc", true, -17},
                          {"+8", true, 8},
                          {"3.9", true, 3},
                          {"x1", false, 0},
                          {"-", false, 0},
                          {"99999999999999999999", true, 9223372036854775807LL}};
    for (const Case &c : cases) {
        long long value = -1;
        EXPECT_EQ(platform::ParseInteger(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(platform::Atoi("5000000000"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(platform::Atoi("-5000000000"), -2147483647 - 1);
    EXPECT_EQ(platform::Atoi("nope"), 0);
}
