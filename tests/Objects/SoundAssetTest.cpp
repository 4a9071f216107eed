// Sound asset records: the name is the path after the last "Sounds\" (from the start when there is none) up to the
// last "."; the uid is all ones and the kind is Sound.
#include "EngineLib/Objects/SoundAsset.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundAsset, NamesComeFromThePathBelowTheLastSoundsFolderWithoutTheExtension) {
    struct Case {
        const char *path;
        const char *name;
    };
    const Case cases[] = {
        {"Root\\Sounds\\Hit.ogg", "Hit"},
        {"Root\\Sounds\\Music\\L_Calm.ogg", "Music\\L_Calm"},
        {"Root\\Sounds\\Old\\Sounds\\Beep.ogg", "Beep"},
        {"Root\\Effects\\Beep.ogg", "Root\\Effects\\Beep"}, // no "Sounds\": from the start
        {"Root\\Sounds\\Two.dots.ogg", "Two.dots"},
        {"Root\\Sounds\\NoExtension", "NoExtension"},
        {"Root\\Sounds.d\\Sounds\\x", "x"},
        {"Root\\My.Sounds\\Hum", "Hum"},
    };
    for (const Case &c : cases) {
        const SoundAsset asset(c.path);
        EXPECT_EQ(asset.GetName(), c.name) << c.path;
        EXPECT_EQ(asset.fullPath, c.path);
        EXPECT_EQ(asset.uid_, ~std::uint64_t{0});
        EXPECT_EQ(asset.type_, AssetType::Sound);
    }
}

} // namespace
