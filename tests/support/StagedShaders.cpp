/*
 * Merges the staged shader folder, subfolders included, into the given root and replaces files of
 * the same name; an unset stage variable or a failed copy throws.
 */
#include "tests/support/StagedShaders.h"

#include <cstdlib>
#include <stdexcept>

void CopyStagedShaders(const std::filesystem::path &assetRoot) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    if (stage == nullptr) {
        throw std::runtime_error("LUMENWICK_STAGE is not set");
    }
    std::filesystem::copy(std::filesystem::path(stage) / "Assets" / "Shaders", assetRoot / "Shaders",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
