/*
 * Checks where SaveFolder::Create puts the save folder, with the documents folder named by the
 * environment or derived from HOME.
 */
#include "EngineLib/Misc/SaveFolder.h"
#include "tests/support/TempDir.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(SaveFolder, IsTolvanesInTheDocumentsFolderAndIsCreatedWithAMissingDocumentsFolder) {
    testing_support::TempDir dir;
    const std::string documents = (dir.Path() / "home" / "My Documents").string();
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    SaveFolder::Create();
    unsetenv("XDG_DOCUMENTS_DIR");
    // Path is joined with a backslash, yet the folder on disk is a real subdirectory, so Create
    // must treat the backslash as a separator.
    EXPECT_EQ(SaveFolder::Path, documents + "\\Tolvanes");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "home" / "My Documents" / "Tolvanes"));
    EXPECT_EQ(SaveFolder::GetFilePath("GameConfig.txt"), documents + "\\Tolvanes\\GameConfig.txt");
    // A folder that exists already is fine.
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    SaveFolder::Create();
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(SaveFolder::Path, documents + "\\Tolvanes");
}

TEST(SaveFolder, FollowsHomeWhenNoDocumentsFolderIsNamed) {
    testing_support::TempDir dir;
    const char *oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer from getenv.
    std::string saved = oldHome ? oldHome : "";
    setenv("HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    // Points at a directory that does not exist, so no user setting for the documents folder is
    // found there.
    setenv("XDG_CONFIG_HOME", (dir.Path() / "none").c_str(), 1);
    SaveFolder::Create();
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome) {
        setenv("HOME", saved.c_str(), 1);
    }
    // The HOME part keeps its forward slashes; only the last step uses a backslash.
    EXPECT_EQ(SaveFolder::Path, dir.Path().string() + "/Documents\\Tolvanes");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Documents" / "Tolvanes"));
}

} // namespace
