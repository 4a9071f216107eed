#pragma once
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A test on the content the build staged: the current folder is a fresh one whose "folderLoc.txt" names the staged
// asset folder, so that the raw folder walk finds the staged files as the game does. TearDown empties the mesh
// registry, the walk's lists and the asset manager's clips and masks again.
class StagedContent : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The staged asset folder.
    std::filesystem::path stagedAssets_;

private:
    TempDir dir_;
    std::filesystem::path previous_;
    std::string savedRoot_;
};

// The staged folder's mesh list read and the mesh in the slot loaded (vertices, skeleton and frames), the asset root
// left as it was; false when either fails. ForgetMeshes empties the registry again.
bool LoadStagedMesh(std::uint32_t slot);
// Every mesh slot freed and the mesh list forgotten.
void ForgetMeshes();

// The files below a folder with the extension, sorted; none when the folder is missing.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path &folder, const std::string &extension);

} // namespace testing_support
