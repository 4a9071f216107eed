// The progress file in a save folder of the test's own: what Load reads from each kind of file (and that it never
// changes an existing one), the first-run file, the bytes and lines of a save and of a reset, and the saves that a
// kill, a file size limit or a folder in the file's place must not turn into lost or invented progress. The failures
// are made by means that hold for root as well: a process limit and a folder, never permissions.
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/Core/SaveFolder.h"
#include "Platform/TextFile.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using GameConfig::CollectableFlags;

const std::string kFirstRun = "Last Unlocked Level: 1\r\nCollectable State: 000000000000000000\r\n";

// Flags from a text of "1" and "0", the first for collectable 1; missing characters are "0".
CollectableFlags Flags(const std::string &text) {
    CollectableFlags flags{};
    for (std::size_t i = 0; i < text.size() && i < flags.size(); ++i) {
        flags[i] = text[i] == '1';
    }
    return flags;
}

std::string FlagText(const CollectableFlags &flags) {
    std::string text;
    for (const bool found : flags) {
        text.push_back(found ? '1' : '0');
    }
    return text;
}

// The names in a folder.
std::set<std::string> Names(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What a child process printed and how it ended.
struct ChildRun {
    int status = 0;
    std::string output;
};

// Runs the body in a child process with the engine's output captured, and hands the output back through a pipe.
ChildRun InChild(const std::function<void()> &body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string text;
        {
            testing_support::CapturedOutput capture;
            body();
            text = capture.Text();
        }
        ssize_t ignored = write(pipeEnds[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    EXPECT_EQ(waitpid(child, &run.status, 0), child);
    return run;
}

// A save folder of the test's own.
class ProgressFile : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        savedFolder_ = SaveFolder::Path;
        SaveFolder::Path = dir_.Path().string();
        file_ = dir_.Path() / "GameConfig.txt";
        path_ = file_.generic_string();
    }
    void TearDown() override {
        SaveFolder::Path = savedFolder_;
        EngineStateTest::TearDown();
    }

    static std::string Load() {
        testing_support::CaptureOutput();
        GameConfig::Load();
        return testing_support::TakeCapturedOutput();
    }
    static std::string Save(int level) {
        testing_support::CaptureOutput();
        GameConfig::Save(level);
        return testing_support::TakeCapturedOutput();
    }
    void WriteFile(const std::string &bytes) const { dir_.Write("GameConfig.txt", bytes); }
    std::string FileBytes() const { return testing_support::ReadFileBytes(file_); }
    std::string Damaged(int line, const std::string &what) const {
        return "Progress file " + path_ + " is damaged (line " + std::to_string(line) + " " + what +
               "); it is kept until the next save\n";
    }

    testing_support::TempDir dir_;
    fs::path file_;
    std::string path_; // as the game prints it
    std::string savedFolder_;
};

TEST_F(ProgressFile, LoadReadsEachKindOfFileAndLeavesItsBytesAlone) {
    struct Row {
        const char *what;
        std::string bytes;
        int level;
        std::string flags;
        std::string messages; // printed after the path line
    };
    const std::string flags0 = "Collectable State: 000000000000000000\r\n";
    const std::vector<Row> rows = {
        {"digits up to the first non-digit", "Last Unlocked Level: 3abc\r\n" + flags0, 3, "", ""},
        {"no digit after the label", "Last Unlocked Level: x\r\n" + flags0, 0, "", ""},
        {"blanks before the number", "Last Unlocked Level:   12\r\n" + flags0, 12, "", ""},
        {"the label is not compared", "Xast Unlocked Level_ 5\r\n" + flags0, 5, "", ""},
        {"any character but 0 is found", "Last Unlocked Level: 2\r\nCollectable State: 1x0\r\n", 2, "11", ""},
        {"the same with LF line ends", "Last Unlocked Level: 2\nCollectable State: 1x0\n", 2, "11", ""},
        {"eighteen flags", "Last Unlocked Level: 2\r\nCollectable State: 101010101010101011\r\n", 2,
         "101010101010101011", ""},
        {"past eighteen is ignored", "Last Unlocked Level: 2\r\nCollectable State: 0000000000000000011111111\r\n", 2,
         "000000000000000001", ""},
        {"no line end at the end", "Last Unlocked Level: 7\r\nCollectable State: 01", 7, "01", ""},
        {"the label alone: no flag", "Last Unlocked Level: 2\r\nCollectable State: \r\n", 2, "", ""},
        {"one line", "Last Unlocked Level: 4\r\n", 4, "", Damaged(2, "is missing")},
        {"a first line of five characters", "Last \r\nCollectable State: 010000000000000000\r\n", 1, "01",
         Damaged(1, "is shorter than its label")},
        {"a second line shorter than its label", "Last Unlocked Level: 2\r\nCollect\r\n", 2, "",
         Damaged(2, "is shorter than its label")},
        {"an empty file", "", 1, "", Damaged(1, "is missing") + Damaged(2, "is missing")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GameConfig::Reset();
        WriteFile(row.bytes);
        EXPECT_EQ(Load(), path_ + "\n" + row.messages);
        EXPECT_EQ(GameConfig::lastUnlockedLevel_, row.level);
        EXPECT_EQ(FlagText(GameConfig::collectableState_), FlagText(Flags(row.flags)));
        EXPECT_EQ(GameConfig::savedCollectableState_, GameConfig::collectableState_);
        EXPECT_EQ(GameConfig::FilePath, dir_.Path().string() + "\\GameConfig.txt");
        EXPECT_EQ(FileBytes(), row.bytes) << "an existing file is never written by a load";
    }
}

TEST_F(ProgressFile, AMissingFileIsCreatedWithTheFirstRunValues) {
    GameConfig::collectableState_[3] = true;
    EXPECT_EQ(Load(), path_ + "\n");
    EXPECT_EQ(FileBytes(), kFirstRun);
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_EQ(GameConfig::collectableState_, CollectableFlags{});
    EXPECT_EQ(GameConfig::savedCollectableState_, CollectableFlags{});
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"});
}

TEST_F(ProgressFile, LoadRemovesTheTemporaryFilesOfKilledSavesWithoutReadingThem) {
    const std::string part = "Last Unlocked Level: 9\r\nCollectable State: 111111111111111111\r\n";
    dir_.Write("GameConfig.txt.4242.part", part);
    dir_.Write("GameConfig.txt.backup.part", "not a save's");
    dir_.Write("Other.txt.17.part", "not the progress file's");
    // Without the file: the first-run file, not the leftover.
    EXPECT_EQ(Load(), path_ + "\n");
    EXPECT_EQ(FileBytes(), kFirstRun);
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_EQ(Names(dir_.Path()),
              (std::set<std::string>{"GameConfig.txt", "GameConfig.txt.backup.part", "Other.txt.17.part"}));
    // Beside the file: the file.
    WriteFile("Last Unlocked Level: 2\r\nCollectable State: 01\r\n");
    dir_.Write("GameConfig.txt.77.part", part);
    EXPECT_EQ(Load(), path_ + "\n");
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 2);
    EXPECT_EQ(FlagText(GameConfig::collectableState_), FlagText(Flags("01")));
    EXPECT_FALSE(fs::exists(dir_.Path() / "GameConfig.txt.77.part"));
}

TEST_F(ProgressFile, ASaveWritesTheLevelAndEveryFlagOfEitherRecordAndPrintsItsLines) {
    WriteFile("Last Unlocked Level: 2\r\nCollectable State: 001\r\n");
    Load();
    GameConfig::collectableState_[4] = true;      // collectable 5 picked up
    GameConfig::savedCollectableState_[7] = true; // found in the saved record only
    const CollectableFlags savedBefore = GameConfig::savedCollectableState_;

    EXPECT_EQ(Save(3), "SAVING\nLast Unlocked Level: 3\nCollectable State: 001010010000000000\nSAVING COMPLETE\n");
    EXPECT_EQ(FileBytes(), "Last Unlocked Level: 3\r\nCollectable State: 001010010000000000\r\n");
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 3);
    EXPECT_EQ(GameConfig::savedCollectableState_, savedBefore) << "a save leaves the record of the load as it was";
    EXPECT_FALSE(GameConfig::collectableState_[7]);

    // The level given is written, lower or not.
    EXPECT_EQ(Save(1), "SAVING\nLast Unlocked Level: 1\nCollectable State: 001010010000000000\nSAVING COMPLETE\n");
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"}) << "no temporary file is left";
}

TEST_F(ProgressFile, AResetClearsBothRecordsAndSavesLevelOne) {
    WriteFile("Last Unlocked Level: 3\r\nCollectable State: 111000000000000001\r\n");
    Load();
    GameConfig::collectableState_[9] = true;
    testing_support::CaptureOutput();
    GameConfig::ResetProgress();
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "SAVING\nLast Unlocked Level: 1\nCollectable State: 000000000000000000\nSAVING COMPLETE\n");
    EXPECT_EQ(FileBytes(), kFirstRun);
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_EQ(GameConfig::collectableState_, CollectableFlags{});
    EXPECT_EQ(GameConfig::savedCollectableState_, CollectableFlags{});
}

// A child saves and is killed by the write hook at one of its steps; the next load finds the old progress or the
// new, never a cut file, nothing or the first-run values. A save that does not go through the atomic write never
// reaches the hook, and its child ends normally.
TEST_F(ProgressFile, ASaveKilledAtAnyStepLeavesTheOldOrTheNewProgress) {
    const std::string old = "Last Unlocked Level: 2\r\nCollectable State: 010000000000000000\r\n";
    struct Case {
        platform::WriteStep step;
        bool saved;
    };
    for (const Case &c : {Case{platform::WriteStep::HalfWritten, false}, Case{platform::WriteStep::Written, false},
                          Case{platform::WriteStep::Replaced, true}}) {
        SCOPED_TRACE(static_cast<int>(c.step));
        WriteFile(old);
        GameConfig::Reset();
        static platform::WriteStep killAt;
        killAt = c.step;
        const ChildRun run = InChild([] {
            GameConfig::Load();
            platform::SetWriteHook([](platform::WriteStep step, const fs::path &) {
                if (step == killAt) {
                    raise(SIGKILL);
                }
            });
            GameConfig::collectableState_[17] = true;
            GameConfig::Save(3);
        });
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << "status " << run.status;

        EXPECT_EQ(Load(), path_ + "\n") << "no damage line";
        EXPECT_EQ(GameConfig::lastUnlockedLevel_, c.saved ? 3 : 2);
        EXPECT_EQ(FlagText(GameConfig::collectableState_), c.saved ? "010000000000000001" : "010000000000000000");
        EXPECT_EQ(FileBytes(), c.saved ? "Last Unlocked Level: 3\r\nCollectable State: 010000000000000001\r\n" : old);
        EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"}) << "the load took the leftover away";
    }
}

// A file size limit below the file's size makes every write of it fail, for root as for anyone.
TEST_F(ProgressFile, AWriteThatHitsTheFileSizeLimitFailsAloudAndKeepsTheOldFile) {
    const std::string old = "Last Unlocked Level: 2\r\nCollectable State: 010000000000000000\r\n";
    const std::string reason = std::error_code(EFBIG, std::generic_category()).message();
    const auto limited = [](const std::function<void()> &body) {
        return [body] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(3);
            }
            body();
        };
    };

    WriteFile(old);
    ChildRun run = InChild(limited([] {
        GameConfig::Load();
        GameConfig::collectableState_[0] = true;
        GameConfig::Save(3);
    }));
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    EXPECT_EQ(run.output, path_ + "\nSAVING\nLast Unlocked Level: 3\nCollectable State: 110000000000000000\n" +
                              "SAVING FAILED: " + path_ + ": " + reason + "\n");
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"}) << "no temporary file is left";

    // The first run's file fails the same way, and nothing is left of it.
    fs::remove(file_);
    run = InChild(limited([] { GameConfig::Load(); }));
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    EXPECT_EQ(run.output, path_ + "\nSAVING FAILED: " + path_ + ": " + reason + "\n");
    EXPECT_TRUE(Names(dir_.Path()).empty());
}

TEST_F(ProgressFile, AFolderInTheFilesPlaceIsNeitherReadNorReplaced) {
    fs::create_directory(file_);
    const std::string reason = std::error_code(EISDIR, std::generic_category()).message();
    GameConfig::collectableState_[2] = true;
    EXPECT_EQ(Load(), path_ + "\nProgress file " + path_ + " cannot be read (" + reason +
                          "); it is kept until the next save\n");
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_EQ(GameConfig::collectableState_, CollectableFlags{});
    EXPECT_EQ(GameConfig::savedCollectableState_, CollectableFlags{});
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(fs::is_empty(file_));
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"}) << "nothing is created";

    const std::string printed = Save(2);
    EXPECT_EQ(printed, "SAVING\nLast Unlocked Level: 2\nCollectable State: 000000000000000000\nSAVING FAILED: " +
                           path_ + ": " + reason + "\n");
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"GameConfig.txt"});
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 2) << "the values stay in memory";
}

} // namespace
