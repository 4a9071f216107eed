#pragma once
#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// The staged game copied to a folder of the test's own (its Assets folder and folderLoc.txt) and made the current
// folder, with a fresh save folder ("Documents" in the copy) and the asset root cleared, as the game finds things
// when started from its own folder: the game may write what it likes there, the stage stays as it is. The end of
// the scope puts back the current folder, the save folder's variable and the asset root, however the test left.
class StagedCopy {
public:
    StagedCopy();
    ~StagedCopy();
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;

    // The copy: the game's folder, holding "Assets", "folderLoc.txt" and, once the game has saved, "Documents".
    const std::filesystem::path &Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
    std::string savedRoot_;
    std::optional<std::string> savedDocuments_;
};

} // namespace testing_support
