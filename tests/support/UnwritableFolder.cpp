/*
 * Produces a save folder that refuses files, by permissions or by lying below a regular file. The
 * permission route is checked with a real write, and falls back to the other when that write
 * succeeds, so callers must read readOnly in the result and not assume the kind they asked for.
 */
#include "tests/support/UnwritableFolder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Whether a file can be created in the folder: the real test, whatever the permission bits say.
bool CanCreateFileIn(const fs::path &folder) {
    const fs::path probe = folder / "probe.tmp";
    bool created = false;
    {
        // The inner scope closes the stream before the removal, which Windows would refuse for an
        // open file.
        std::ofstream out(probe, std::ios::binary);
        created = out.is_open();
    }
    std::error_code ignored;
    fs::remove(probe, ignored);
    return created;
}

UnwritableDocuments BelowAFile(const fs::path &base) {
    fs::create_directories(base);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // path is returned.
    std::ofstream(base / "plain-file", std::ios::binary | std::ios::trunc) << "not a folder";
    const fs::path documents = base / "plain-file" / "Documents";
    return {documents.string(), (documents / "Tolvanes").string(), false};
}

} // namespace

UnwritableDocuments MakeUnwritableDocuments(const fs::path &base, bool readOnly) {
    if (!readOnly) {
        return BelowAFile(base);
    }
    const fs::path documents = base / "ReadOnly" / "Documents";
    const fs::path saveFolder = documents / "Tolvanes";
    fs::create_directories(saveFolder);
    // Replaces the whole permission set: read and search stay, so the folder can still be listed,
    // but nobody keeps write.
    fs::permissions(saveFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (CanCreateFileIn(saveFolder)) {
        return BelowAFile(base);
    }
    return {documents.string(), saveFolder.string(), true};
}

} // namespace testing_support
