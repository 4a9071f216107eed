#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A Documents folder below a given folder whose save folder ("Tolvanes") cannot take files.
struct UnwritableDocuments {
    std::string documents;  // for XDG_DOCUMENTS_DIR
    std::string saveFolder; // the save folder's OS path
    bool readOnly;          // true: the save folder exists and refuses writing; false: it cannot even be created
};

// readOnly true: the save folder exists with its write permissions taken away. A process that may write there all
// the same (root ignores permissions) gets the other kind instead, so the folder is unwritable either way.
// readOnly false: the Documents folder lies below a regular file, where no folder can be created.
// Calling it again for the same folder gives the same result.
UnwritableDocuments MakeUnwritableDocuments(const std::filesystem::path &base, bool readOnly);

} // namespace testing_support
