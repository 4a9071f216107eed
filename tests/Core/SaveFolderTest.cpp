/*
 * Checks where the save folder ends up and what is printed when it cannot be used. Each test
 * points the environment variables at a temporary directory, calls SaveFolder::Create, then reads
 * the static SaveFolder::Path and looks at the disk. Path is shared by all the tests and worked
 * out again by each Create, so the variables must be set before the call. They are process-wide
 * too, and are cleared straight after it so that later tests do not inherit them.
 */
#include "EngineLib/Core/SaveFolder.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwritableFolder.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(SaveFolder, IsTolvanesInTheDocumentsFolderAndIsCreatedWithAMissingDocumentsFolder) {
    testing_support::TempDir dir;
    const std::string documents = (dir.Path() / "home" / "My Documents").string();
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    SaveFolder::Create();
    unsetenv("XDG_DOCUMENTS_DIR");
    // Path joins the last part with a backslash, yet the directory on disk is an ordinary child of
    // the documents folder. A test that needs the real location must build it with a forward
    // slash, as the next check does.
    EXPECT_EQ(SaveFolder::Path, documents + "\\Tolvanes");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "home" / "My Documents" / "Tolvanes"));
    EXPECT_EQ(SaveFolder::GetFilePath("GameConfig.txt"), documents + "\\Tolvanes\\GameConfig.txt");
    // A folder that exists already is fine.
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    // The variable was cleared above and has to be set again, or this call would look for another
    // documents folder.
    SaveFolder::Create();
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(SaveFolder::Path, documents + "\\Tolvanes");
}

TEST(SaveFolder, FollowsHomeWhenNoDocumentsFolderIsNamed) {
    testing_support::TempDir dir;
    const char *oldHome = std::getenv("HOME");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes HOME.
    std::string saved = oldHome ? oldHome : "";
    setenv("HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    // This names a folder that is not created here, so settings from the machine's own
    // configuration folder cannot decide the result.
    setenv("XDG_CONFIG_HOME", (dir.Path() / "none").c_str(), 1);
    SaveFolder::Create();
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome) {
        setenv("HOME", saved.c_str(), 1);
    }
    EXPECT_EQ(SaveFolder::Path, dir.Path().string() + "/Documents\\Tolvanes");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Documents" / "Tolvanes"));
}

// Start-up says once when the save folder cannot hold files, names the folder, and goes on; a folder that is
// fine says nothing.
TEST(SaveFolder, WarnsOnceWhenTheFolderCannotBeCreatedOrWritten) {
    testing_support::TempDir dir;
    struct Case {
        const char *what;
        std::string documents;
        std::string saveFolder;
        std::string warning; // empty: no line at all
    };
    const testing_support::UnwritableDocuments readOnly = testing_support::MakeUnwritableDocuments(dir.Path(), true);
    const testing_support::UnwritableDocuments belowAFile =
        testing_support::MakeUnwritableDocuments(dir.Path() / "other", false);
    const std::string fine = (dir.Path() / "Fine" / "Documents").string();
    const std::vector<Case> cases = {
        {"a folder that can be made", fine, fine + "/Tolvanes", ""},
        {"a folder below a regular file", belowAFile.documents, belowAFile.saveFolder,
         "Warning: the save folder " + belowAFile.saveFolder + " could not be created ("},
        {readOnly.readOnly ? "a read-only folder" : "a folder below a regular file (the process writes anywhere)",
         readOnly.documents, readOnly.saveFolder,
         "Warning: the save folder " + readOnly.saveFolder +
             (readOnly.readOnly ? " is not writable (" : " could not be created (")},
    };
    for (const Case &c : cases) {
        setenv("XDG_DOCUMENTS_DIR", c.documents.c_str(), 1);
        testing_support::CaptureOutput();
        SaveFolder::Create();
        const std::string output = testing_support::TakeCapturedOutput();
        unsetenv("XDG_DOCUMENTS_DIR");
        EXPECT_EQ(SaveFolder::Path, c.documents + "\\Tolvanes") << c.what;
        if (c.warning.empty()) {
            EXPECT_EQ(output, "") << c.what;
            EXPECT_TRUE(std::filesystem::is_directory(c.saveFolder)) << c.what;
            continue;
        }
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. The reason inside the parentheses is left unchecked, and the next check picks up
        // at the closing one.
        EXPECT_EQ(output.rfind(c.warning, 0), 0u) << c.what << ": " << output;
        EXPECT_NE(output.find("); the error log and the progress file cannot be saved\n"), std::string::npos)
            << c.what << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.what << ": " << output;
        EXPECT_FALSE(std::filesystem::exists(c.saveFolder + "/ErrorLog.txt")) << c.what;
    }
}

} // namespace
