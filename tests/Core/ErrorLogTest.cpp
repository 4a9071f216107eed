// The critical-error report, run in child processes: it ends the process.
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/SaveFolder.h"
#include "Platform/Headless.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwritableFolder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace hl = platform::headless;
using testing_support::ReadFileBytes;

// Gives parent and child the same paths. The parent makes the temporary folder and publishes it in
// the environment, and the child, which runs SetUp again, takes it from there. A child's memory is
// lost when it exits, so results come back only through files under root_, the exit status and
// standard error.
class ErrorLogReport : public ::testing::Test {
protected:
    // The child processes are new runs of this test program: they find the parent's folder in the environment.
    void SetUp() override {
        // In this style the child starts the program afresh and runs the test from its top,
        // skipping other death tests on the way. Code placed before an EXPECT_EXIT therefore runs
        // in the child as well and has to bear being repeated.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char *inherited = std::getenv("LUMENWICK_ERRORLOG_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_.emplace();
            root_ = dir_->Path().string();
            setenv("LUMENWICK_ERRORLOG_TEST_DIR", root_.c_str(), 1);
        }
        documents_ = root_ + "/Documents";
        setenv("XDG_DOCUMENTS_DIR", documents_.c_str(), 1);
    }
    void TearDown() override {
        // Both variables must go, or the next test in this process would take the old folder for
        // one inherited from a parent and make none of its own.
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_ERRORLOG_TEST_DIR");
    }

    // What a child does before its critical check: the save folder, the headless platform, and a copy of every
    // message box's text in a file (the process ends right after the box).
    static void PrepareChild(const std::string &boxFile) {
        SaveFolder::Create();
        hl::Reset();
        // The path is captured by value because the observer runs after PrepareChild has returned.
        // The stream is local to the observer, so the file is closed and complete before the
        // process ends. The byte 0x1F keeps the three fields apart, since the text has line breaks
        // of its own.
        hl::SetMessageBoxObserver([boxFile](const hl::MessageBoxRecord &box) {
            std::ofstream out(boxFile, std::ios::binary);
            out << box.text << '\x1F' << box.caption << '\x1F' << box.type;
        });
    }
    // The file's OS path: what the box names.
    std::string LogFile() const { return documents_ + "/Tolvanes/ErrorLog.txt"; }

    // Filled in the parent only; a child leaves it empty and just uses the parent's path.
    std::optional<testing_support::TempDir> dir_;
    std::string root_;
    std::string documents_;
};

TEST_F(ErrorLogReport, WritesTheEightLineReportShowsTheBoxAndExitsWithAFailure) {
    const std::string boxFile = root_ + "/box.txt";
    // EXPECT_EXIT passes only if the child ends with this exit status and its standard error
    // matches the pattern, in which the full stop is escaped to be taken literally. The parent
    // reads the files once the child is gone.
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::CriticalAssert(false, "User pressed f12", L"true == false", L"/src/EngineLib/Misc/Debug.cpp", 51);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "true == false was false\\.");
    // The log ends its lines with \r\n and puts a full stop after the message, while the box uses
    // a bare \n and leaves the message as given.
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "true == false\r\n"
                                        "\r\n"
                                        "The event occured at \r\n"
                                        "/src/EngineLib/Misc/Debug.cpp\r\n"
                                        "at line 51\r\n"
                                        "\r\n"
                                        "Additional information provided: User pressed f12.\r\n");
    // The literal is split after \x1F because a hex escape takes in every hex digit that follows,
    // and the E of Error is one: joined, it would be read as \x1FE.
    EXPECT_EQ(ReadFileBytes(boxFile), "true == false was false.\nUser pressed f12\nError log created at: " + LogFile() +
                                          "\x1F"
                                          "Error\x1F" +
                                          std::to_string(MB_ICONERROR | MB_TASKMODAL));
}

TEST_F(ErrorLogReport, WithoutAMessageTheLastLineHasNoLineEndAndASecondReportReplacesTheFirst) {
    const std::string boxFile = root_ + "/box.txt";
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::CriticalAssert(0, "first", L"a", L"first.cpp", 1);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // Makes sure that a first log exists, so that the exact comparison below shows it was replaced
    // and not appended to. This line also runs in the second child, where the first log is still
    // on disk.
    ASSERT_NE(ReadFileBytes(LogFile()).find("first."), std::string::npos);
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::CriticalAssert(0, nullptr, L"ifile.is_open()", L"RawFolderLoader.cpp", -1);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // The line number is printed as an unsigned 32-bit value, so -1 becomes 2^32 - 1 = 4294967295.
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "ifile.is_open()\r\n"
                                        "\r\n"
                                        "The event occured at \r\n"
                                        "RawFolderLoader.cpp\r\n"
                                        "at line 4294967295\r\n"
                                        "\r\n"
                                        "No additional information provided.");
    // A null message still leaves its empty line in the box.
    EXPECT_EQ(ReadFileBytes(boxFile), "ifile.is_open() was false.\n\nError log created at: " + LogFile() +
                                          "\x1F"
                                          "Error\x1F" +
                                          std::to_string(MB_ICONERROR | MB_TASKMODAL));
}

TEST_F(ErrorLogReport, NonAsciiTextIsWrittenAsUtf8AndTooLongATextIsLeftOut) {
    const std::string boxFile = root_ + "/box.txt";
    // The 300 characters are more than the report takes for one text. Such a text is dropped whole
    // and not cut short.
    const std::wstring longPath(300, L'x');
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::CriticalAssert(0, "m", L"caf\u00E9 != 0", longPath.c_str(), 7);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // The accented letter U+00E9 becomes the two bytes C3 A9. The line of the dropped path stays
    // as an empty one, so the lines after it keep their places.
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "caf\xC3\xA9 != 0\r\n"
                                        "\r\n"
                                        "The event occured at \r\n"
                                        "\r\n"
                                        "at line 7\r\n"
                                        "\r\n"
                                        "Additional information provided: m.\r\n");
}

TEST_F(ErrorLogReport, HoldingConditionDoesNothing) {
    hl::Reset();
    // These calls run in the test process itself, with no child around them: if a condition that
    // holds were taken as failed, the whole test program would end here.
    ErrorLog::CriticalAssert(1, "never", L"x", L"x.cpp", 1);
    ErrorLog::Critical(true, "never");
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty());
    EXPECT_FALSE(std::ifstream(LogFile()).good());
}

TEST_F(ErrorLogReport, BoxTextGoesToStandardErrorWithoutADisplayAndNamesNoLogThatWasNotWritten) {
    const std::string boxFile = root_ + "/box.txt";
    // Shown on its own, without a report written first: no log is claimed.
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::ShowAndExit("x > 0", "bad x");
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "Error: x > 0 was false\\.\nbad x\n");
    // Without a report written first, the box stops after the message and has no third line about
    // a log.
    EXPECT_EQ(ReadFileBytes(boxFile), "x > 0 was false.\nbad x\x1F"
                                      "Error\x1F" +
                                          std::to_string(MB_ICONERROR | MB_TASKMODAL));
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

// The one path engine code raises critical errors by: the report names the call's own file (from the repository's
// root) and line unless the site gives fixed texts, and the real place always goes to the terminal.
TEST_F(ErrorLogReport, CriticalNamesTheRealPlaceOfItsCallOrTheFixedTextsGivenBesideIt) {
    const std::string boxFile = root_ + "/box.txt";
    // The compiler may be given a longer path in __FILE__, so the expected name is cut the same
    // way as the one in the report. The assertion then pins the result, as the comparisons below
    // rest on it.
    const std::string file = ErrorLog::FromRepositoryRoot(__FILE__);
    ASSERT_EQ(file, "tests/Core/ErrorLogTest.cpp");
    // Inside the death-test macro, the call's line is the macro's first line.
    const std::uint32_t ownLine = __LINE__ + 1;
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::Critical(false, "plain");
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // Critical gets only the value of its condition, so without fixed texts the expression reads
    // just "false".
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "false\r\n"
                                        "\r\n"
                                        "The event occured at \r\n" +
                                            file + "\r\nat line " + std::to_string(ownLine) +
                                            "\r\n"
                                            "\r\n"
                                            "Additional information provided: plain.\r\n");

    // Fixed texts stand in the report; the terminal still names where the check really is.
    static constexpr ErrorLog::ReportText kFixed{L"pDDSImageData", L"EngineLib\\Graphics\\ddsLoader", 93};
    // The child attaches Output to this file. Its stream is static because the attached pointer
    // must stay good until the process ends, and because a normal exit destroys statics but not
    // locals, so buffered text still reaches the file.
    const std::string terminal = root_ + "/terminal.txt";
    const std::uint32_t fixedLine = __LINE__ + 1;
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            static std::ofstream printed(terminal, std::ios::binary);
            Output::Attach(&printed);
            ErrorLog::Critical(false, nullptr, kFixed);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "pDDSImageData\r\n"
                                        "\r\n"
                                        "The event occured at \r\n"
                                        "EngineLib\\Graphics\\ddsLoader\r\n"
                                        "at line 93\r\n"
                                        "\r\n"
                                        "No additional information provided.");
    // The expression is the fixed text, but file and line are those of the call, not the 93 of the
    // report.
    EXPECT_EQ(ReadFileBytes(terminal),
              "Critical error raised at " + file + ":" + std::to_string(fixedLine) + ": pDDSImageData was false\n");

    // Only the line fixed: the file is the call's own.
    static constexpr ErrorLog::ReportText kLineOnly{L"1 + 1 == 3", nullptr, 51};
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            ErrorLog::Critical(1 + 1 == 3, "m", kLineOnly);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    EXPECT_NE(
        ReadFileBytes(LogFile()).find("1 + 1 == 3\r\n\r\nThe event occured at \r\n" + file + "\r\nat line 51\r\n"),
        std::string::npos)
        << ReadFileBytes(LogFile());
    EXPECT_EQ(ErrorLog::LastRaisedAt().line, 0u) << "the parent raised nothing";
}

// A save folder given relative to the working directory (no Documents folder was found) is still named by its
// full path.
TEST_F(ErrorLogReport, ARelativeSaveFolderIsNamedByItsFullPath) {
    const std::string boxFile = root_ + "/box.txt";
    const std::string work = root_ + "/work";
    // Runs in parent and child alike, which is fine because create_directories accepts a folder
    // that is already there. The working directory is changed only in the child, so later tests
    // keep theirs.
    std::filesystem::create_directories(work + "/Tolvanes");
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            std::filesystem::current_path(work);
            SaveFolder::Path = "Tolvanes";
            ErrorLog::CriticalAssert(false, "m", L"e", L"f.cpp", 1);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // rfind with position 0 can match only at the very start, so this asks whether the box begins
    // with the text. The closing \x1F also shows that nothing follows the file name.
    EXPECT_EQ(ReadFileBytes(boxFile).rfind(
                  "e was false.\nm\nError log created at: " + work + "/Tolvanes/ErrorLog.txt\x1F", 0),
              0u)
        << ReadFileBytes(boxFile);
    // Finding the report under the absolute path proves that the relative folder was taken from
    // the child's working directory.
    EXPECT_NE(ReadFileBytes(work + "/Tolvanes/ErrorLog.txt").find("Additional information provided: m.\r\n"),
              std::string::npos);
}

// A save folder that cannot take the log: the report is not lost but shown on standard error, the box says that
// no log was created, and nothing claims otherwise.
TEST_F(ErrorLogReport, AnUnwritableSaveFolderGetsTheReportOnStandardErrorAndNoClaimOfALog) {
    for (const bool readOnly : {true, false}) {
        // The same folders in the parent and in the child, which runs this test again up to its check.
        const testing_support::UnwritableDocuments folder =
            testing_support::MakeUnwritableDocuments(root_ + (readOnly ? "/ro" : "/file"), readOnly);
        const std::string boxFile = root_ + "/box.txt";
        const std::string logFile = folder.saveFolder + "/ErrorLog.txt";
        // Both passes use the same box file, so the old one is removed, or the second pass could
        // read the box of the first.
        std::filesystem::remove(boxFile);
        // The child points the documents folder at the unwritable one before PrepareChild creates
        // the save folder. In the pattern, [^)]+ accepts whatever reason stands in the brackets,
        // and .* has to span the lines between the expression and the message. On standard error
        // the report has plain \n line ends.
        EXPECT_EXIT(
            {
                setenv("XDG_DOCUMENTS_DIR", folder.documents.c_str(), 1);
                PrepareChild(boxFile);
                ErrorLog::CriticalAssert(false, "User pressed f12", L"true == false", L"Debug.cpp", 51);
            },
            ::testing::ExitedWithCode(ErrorLog::kExitStatus),
            "The error log could not be written to " + logFile +
                " \\([^)]+\\)\\. The report:\n"
                "Critical error evaluating \\(expression evaluated to false\\): \n"
                "true == false\n.*Additional information provided: User pressed f12\\.\n")
            << folder.saveFolder;
        const std::string box = ReadFileBytes(boxFile);
        // The text compared stops at the opening bracket, as the reason after it is left open. The
        // next check picks up again at the closing bracket.
        EXPECT_EQ(box.rfind("true == false was false.\nUser pressed f12\nThe error log could not be created at: " +
                                logFile + " (",
                            0),
                  0u)
            << box;
        EXPECT_NE(box.find("). The report was written to standard error."), std::string::npos) << box;
        EXPECT_EQ(box.find("Error log created at"), std::string::npos) << box;
        EXPECT_FALSE(std::filesystem::exists(logFile)) << folder.saveFolder;
    }
}

// The check macro: the condition's own text is the expression; the message and the damaged files the readers noted
// before it reach the box, the report and the terminal.
TEST_F(ErrorLogReport, ACheckNamesItsConditionAndMessageAndTheDamagedFilesReadBeforeIt) {
    const std::string boxFile = root_ + "/box.txt";
    const std::string terminal = root_ + "/terminal.txt";
    const std::string file = ErrorLog::FromRepositoryRoot(__FILE__);
    const std::uint32_t line = __LINE__ + 1;
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            static std::ofstream printed(terminal, std::ios::binary);
            Output::Attach(&printed);
            const int *camera = nullptr;
            ErrorLog::NoteDamagedFile("Prefabs/Puppet.pfb: it holds no prefab");
            ErrorLog::NoteDamagedFile("Prefabs/Puppet.pfb: it holds no prefab");
            ErrorLog::NoteDamagedFile("Scenes/Hall.scn line 40: prefab 17 is missing");
            CRITICAL_CHECK(camera != nullptr, "The puppet could not find its camera");
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // The file noted twice is listed once. The notes follow the message after a full stop and are
    // joined by semicolons, in the order they were made.
    const std::string message = "The puppet could not find its camera. Asset files found damaged or missing before "
                                "this: Prefabs/Puppet.pfb: it holds no prefab; Scenes/Hall.scn line 40: prefab 17 is "
                                "missing";
    EXPECT_EQ(ReadFileBytes(LogFile()), "Critical error evaluating (expression evaluated to false): \r\n"
                                        "camera != nullptr\r\n"
                                        "\r\n"
                                        "The event occured at \r\n" +
                                            file + "\r\nat line " + std::to_string(line) +
                                            "\r\n"
                                            "\r\n"
                                            "Additional information provided: " +
                                            message + ".\r\n");
    EXPECT_EQ(ReadFileBytes(boxFile).rfind("camera != nullptr was false.\n" + message + "\nError log created at: ", 0),
              0u)
        << ReadFileBytes(boxFile);
    // The terminal line carries the message alone, without the list of damaged files.
    EXPECT_EQ(ReadFileBytes(terminal), "Critical error raised at " + file + ":" + std::to_string(line) +
                                           ": camera != nullptr was false: The puppet could not find its camera\n");

    // Past the notes kept, the rest are counted.
    EXPECT_EXIT(
        {
            PrepareChild(boxFile);
            for (std::size_t i = 0; i < ErrorLog::kNotedFiles + 3; ++i) {
                // The names differ because a repeated note would not count again. With six notes
                // kept, F0 to F8 come in, F0 to F5 are listed and the other three are only
                // counted. This child is a new process, so the notes made in the one before are
                // not among them.
                ErrorLog::NoteDamagedFile("F" + std::to_string(i));
            }
            CRITICAL_CHECK(1 + 1 == 3, nullptr);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // With a null message the list of files stands alone, with no separator in front of it.
    EXPECT_NE(ReadFileBytes(LogFile()).find("Additional information provided: Asset files found damaged or missing "
                                            "before this: F0; F1; F2; F3; F4; F5; and 3 more (the terminal lists "
                                            "them).\r\n"),
              std::string::npos)
        << ReadFileBytes(LogFile());
}

} // namespace
