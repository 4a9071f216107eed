// The game started the way a new user might get it wrong: from a folder without "folderLoc.txt", with a save folder
// that can or cannot take the error log. It ends through the critical report, which names a log file only when it
// wrote one; otherwise the report reaches standard error and nothing claims a file.
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tests/support/UnwritableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using testing_support::ReadFileBytes;

std::string Quote(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the game headless in the folder with the Documents folder given, and waits for it to end.
GameRun RunGame(const std::filesystem::path &folder, const std::string &documents) {
    const std::string binary = std::getenv("LUMENWICK_BINARY");
    const std::filesystem::path out = folder / "out.txt";
    const std::filesystem::path err = folder / "err.txt";
    const std::string command = "cd " + Quote(folder.string()) +
                                " && env LUMENWICK_PLATFORM=headless XDG_DOCUMENTS_DIR=" + Quote(documents) + " " +
                                Quote(binary) + " > " + Quote(out.string()) + " 2> " + Quote(err.string());
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFileBytes(out);
    run.err = ReadFileBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

TEST(LumenwickStart, WithoutAFolderListTheReportNamesTheLogItWroteAndNoLogItCouldNotWrite) {
    testing_support::TempDir dir;
    const std::filesystem::path work = dir.Path() / "work";
    std::filesystem::create_directories(work);

    // A save folder that takes the log: the box names the file by its real path, and the file holds the report.
    const std::string documents = (dir.Path() / "Documents").string();
    const GameRun written = RunGame(work, documents);
    const std::string log = documents + "/Tolvanes/ErrorLog.txt";
    EXPECT_EQ(written.status, 1) << written.out << written.err;
    EXPECT_EQ(written.out.find("Warning: the save folder"), std::string::npos) << written.out;
    EXPECT_NE(written.err.find("Error: ifile.is_open() was false.\nFolder locations could not be found.\n"
                               "Error log created at: " +
                               log + "\n"),
              std::string::npos)
        << written.err;
    EXPECT_NE(ReadFileBytes(log).find("Additional information provided: Folder locations could not be found..\r\n"),
              std::string::npos);

    // A save folder that cannot take it: one warning at start-up, the report on standard error, no claim of a file.
    for (const bool readOnly : {true, false}) {
        const testing_support::UnwritableDocuments folder =
            testing_support::MakeUnwritableDocuments(dir.Path() / (readOnly ? "ro" : "file"), readOnly);
        const GameRun refused = RunGame(work, folder.documents);
        const std::string refusedLog = folder.saveFolder + "/ErrorLog.txt";
        EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
        const std::vector<std::string> out = testing_support::Lines(refused.out);
        EXPECT_EQ(
            std::count_if(out.begin(), out.end(),
                          [](const std::string &line) { return line.rfind("Warning: the save folder ", 0) == 0; }),
            1)
            << refused.out;
        EXPECT_NE(refused.out.find("Warning: the save folder " + folder.saveFolder), std::string::npos) << refused.out;
        EXPECT_NE(refused.err.find("The error log could not be written to " + refusedLog + " ("), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("ifile.is_open()\n\nThe event occured at \n"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("Error: ifile.is_open() was false.\nFolder locations could not be found.\n"
                                   "The error log could not be created at: " +
                                   refusedLog + " ("),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.err.find("Error log created at"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(refusedLog));
    }
    // The working folder is left as it was: the game writes nothing there.
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

} // namespace
