/*
 * Builds a private copy of the stage and moves the process into it; the destructor reverses the
 * changes to the process-wide state, so two of these must be nested, not interleaved.
 */
#include "tests/support/StagedCopy.h"

#include "EngineLib/Objects/RawFolderLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

namespace fs = std::filesystem;

StagedCopy::StagedCopy() {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    EXPECT_NE(stage, nullptr) << "LUMENWICK_STAGE is not set";
    if (stage != nullptr) {
        fs::copy(fs::path(stage) / "Assets", dir_.Path() / "Assets", fs::copy_options::recursive);
        fs::copy(fs::path(stage) / "folderLoc.txt", dir_.Path() / "folderLoc.txt");
    }
    // An empty optional records that the variable was not set, which lets the destructor unset it
    // instead of leaving an empty value.
    if (const char *documents = std::getenv("XDG_DOCUMENTS_DIR")) {
        savedDocuments_ = documents;
    }
    setenv("XDG_DOCUMENTS_DIR", (dir_.Path() / "Documents").c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(dir_.Path());
    savedRoot_ = AssetRoot;
    // Cleared only after the old value is saved.
    AssetRoot.clear();
}

StagedCopy::~StagedCopy() {
    // Out of the copy before its folder goes.
    fs::current_path(previous_);
    if (savedDocuments_) {
        setenv("XDG_DOCUMENTS_DIR", savedDocuments_->c_str(), 1);
    } else {
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    AssetRoot = savedRoot_;
}

} // namespace testing_support
