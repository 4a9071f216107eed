#pragma once
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A fixture for tests of asset files: a fresh pool page and a temporary raw asset folder (AssetRoot) with the kind
// folders in it. Afterwards every asset map, the node prototypes and the current waypoint graph are freed as the
// asset manager frees them, and the pool must report no block still in use.
class AssetFiles : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes of a file below tests/fixtures/assets/.
    static std::string Fixture(const std::string &relative);
    // The fixture with every "%ROOT%" replaced by AssetRoot: the text the writers produce for it.
    static std::string Expected(const std::string &relative);
    // The bytes of a file below the temporary asset folder ("Materials/Stone.mtl").
    std::string Written(const std::string &relative) const;
    // The fixture's path, as an engine path the readers open.
    static std::string FixturePath(const std::string &relative);

    TempDir root_;
};

} // namespace testing_support
