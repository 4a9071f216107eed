// The game itself under X: it opens its window, runs its loop with the loading texts and the start scene, and a
// window closed from outside ends it cleanly with nothing left in the pool.
#include "tests/support/Desktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

using testing_support::PreloadedLibraries;
using testing_support::ReadFileBytes;
using testing_support::RunAndRead;
using testing_support::RunCommand;
using testing_support::ShellQuote;
using testing_support::WaitFor;

struct GameRun {
    bool closed = false; // the window was found and closed
    int status = -1;
    std::string text; // standard output and standard error
    std::string documents;
};

// Starts the staged game with the environment given (a prefix of "env"), waits for the start scene, closes the window
// from outside and waits for the game to end.
GameRun RunAndClose(const testing_support::TempDir &dir, const std::string &environment) {
    const std::string binary = std::getenv("LUMENWICK_BINARY");
    const std::string stage = std::getenv("LUMENWICK_STAGE");
    const std::string output = (dir.Path() / "output.txt").string();
    const std::string status = (dir.Path() / "status.txt").string();
    GameRun run;
    run.documents = (dir.Path() / "Documents").string();

    std::ostringstream command;
    command << "cd " << ShellQuote(stage) << " && ( env " << environment
            << " XDG_DOCUMENTS_DIR=" << ShellQuote(run.documents) << " " << ShellQuote(binary) << " > "
            << ShellQuote(output) << " 2>&1; echo $? > " << ShellQuote(status) << " ) > /dev/null 2>&1 &";
    if (RunCommand(command.str()) != 0) {
        return run;
    }

    auto outputHas = [&output](const std::string &text) {
        return ReadFileBytes(output).find(text) != std::string::npos;
    };
    auto finished = [&status] { return std::filesystem::exists(status) && !ReadFileBytes(status).empty(); };

    // The loop runs once the start scene has loaded.
    const bool loaded =
        WaitFor([&] { return outputHas("Successfully loaded scene : ") || finished(); }, std::chrono::seconds(120));
    std::string window;
    if (loaded && !finished()) {
        window = testing_support::GameWindowId();
    }
    if (!window.empty()) {
        const std::string geometry = RunAndRead("xdotool getwindowgeometry " + window);
        EXPECT_NE(geometry.find("1600x900"), std::string::npos) << geometry;
        // A few passes of the loop, then the window goes away from outside.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run.closed = RunCommand("xdotool windowclose " + window) == 0;
    }
    if (WaitFor(finished, std::chrono::seconds(120))) {
        run.status = std::atoi(ReadFileBytes(status).c_str());
    }
    run.text = ReadFileBytes(output);
    return run;
}

TEST(LumenwickOnX, OpensItsWindowRunsAndEndsCleanlyWhenTheWindowIsClosed) {
    const char *display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(std::filesystem::exists(std::string(std::getenv("LUMENWICK_STAGE")) + "/folderLoc.txt"));
    testing_support::TempDir dir;
    const GameRun run = RunAndClose(dir, "LD_PRELOAD=" + ShellQuote(PreloadedLibraries()));
    ASSERT_TRUE(run.closed) << run.text;
    ASSERT_NE(run.status, -1) << run.text;

    const std::string &text = run.text;
    EXPECT_EQ(run.status, 0) << text;
    const std::size_t fadeIn = text.find("Initialising....0%\n");
    const std::size_t steps = text.find("Initialising.... 0%\nInitialising.... 20%\nInitialising.... 40%\n"
                                        "Initialising.... 60%\nInitialising.... 80%\n");
    const std::size_t misc = text.find("Loading Misc...\n");
    EXPECT_NE(fadeIn, std::string::npos) << text;
    EXPECT_NE(steps, std::string::npos) << text;
    EXPECT_LT(fadeIn, steps);
    EXPECT_LT(steps, misc);
    // The game load's loading screens over the staged lists: the textures, then the meshes, each up to 100%.
    const std::size_t textures = text.find("Loading Textures... 0%\n");
    const std::size_t texturesDone = text.find("Loading Textures... 100%\n");
    const std::size_t meshes = text.find("Loading Meshes... 0%\n");
    const std::size_t meshesDone = text.find("Loading Meshes... 100%\n");
    EXPECT_LT(steps, textures) << text;
    EXPECT_LT(textures, texturesDone) << text;
    EXPECT_LT(texturesDone, meshes) << text;
    EXPECT_LT(meshes, meshesDone) << text;
    EXPECT_LT(meshesDone, misc) << text;
    EXPECT_NE(text.find("Finished initialising graphics assets\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to open "), std::string::npos) << "every listed file is there";
    EXPECT_EQ(text.find("Validation Error"), std::string::npos) << text;
    // The start scene of the demo's scene list, the main menu, named by its file's Scene record.
    const std::size_t scene = text.find("Successfully loaded scene : MainMenu\n");
    EXPECT_NE(scene, std::string::npos) << text;
    EXPECT_LT(misc, scene);
    EXPECT_EQ(text.find("Failed to load scene"), std::string::npos) << text;
    EXPECT_NE(text.find("Vulkan Initialised"), std::string::npos) << text;
    EXPECT_NE(text.find("Vulkan Uninitialised"), std::string::npos) << text;
    EXPECT_EQ(text.find("Warning!! "), std::string::npos) << text;
    EXPECT_EQ(text.find("Deleting unallocated memory!"), std::string::npos) << text;
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(run.documents + "/Tolvanes/ErrorLog.txt"));
}

// Started as a user starts it, without the tests' leak options and preloaded libraries: a clean close still ends
// with status 0 and no leak report, also in the sanitized build.
TEST(LumenwickOnX, AStartByHandEndsWithStatusZeroOnACleanClose) {
    const char *display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no X display";
    }
    testing_support::TempDir dir;
    const GameRun run = RunAndClose(dir, "-u LSAN_OPTIONS -u ASAN_OPTIONS -u LD_PRELOAD");
    ASSERT_TRUE(run.closed) << run.text;
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("Successfully loaded scene : MainMenu\n"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Suppressions used"), std::string::npos) << run.text;
}

} // namespace
