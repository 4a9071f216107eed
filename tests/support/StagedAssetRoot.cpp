#include "EngineLib/Objects/RawFolderLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

// The renderer's start-up reads its shaders from the asset root, which the game takes from its folder list. The
// gpu and window tests start the renderer without that list: they point the root at the staged asset folder,
// where the build puts the compiled shaders, before the first test runs.
class StagedAssetRoot : public testing::Environment {
public:
    void SetUp() override {
        const char *stage = std::getenv("LUMENWICK_STAGE");
        if (AssetRoot.empty() && stage != nullptr) {
            AssetRoot = std::string(stage) + "/Assets/";
        }
    }
};

constexpr std::string_view kLabel = LUMENWICK_TEST_LABEL;
[[maybe_unused]] testing::Environment *const kEnvironment =
    kLabel == "gpu" || kLabel == "window" ? testing::AddGlobalTestEnvironment(new StagedAssetRoot) : nullptr;

} // namespace
