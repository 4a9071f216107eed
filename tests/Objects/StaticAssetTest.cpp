/*
 * Checks how assets get their kind names, their own names and their property records, and how
 * properties are set by path. The plain Asset tests come first; the StaticAsset tests then follow
 * a file path into fullPath_ and name_, from there into the property records, and back in through
 * SetByPath. Each test builds its own objects, so no order between tests matters.
 */
#include "EngineLib/Objects/StaticAsset.h"
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Objects/AssetType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A file-backed kind without properties of its own: it publishes StaticAsset's table.
class LevelAsset : public StaticAsset {
public:
    // The base starts with an empty name and SetFilePath fills it in, so
    // "Assets\Scenes\Level1.scn" yields "Level1".
    explicit LevelAsset(const std::string &path) : StaticAsset(AssetType::Scene, "") { SetFilePath(path); }
};

} // namespace

TEST(Asset, KindNamesFollowTheNumbers) {
    EXPECT_STREQ(AssetTypeName(AssetType::GameObject), "GameObject");
    EXPECT_STREQ(AssetTypeName(AssetType::Transform), "Transform");
    EXPECT_STREQ(AssetTypeName(AssetType::StaticAsset), "StaticAsset");
    EXPECT_STREQ(AssetTypeName(AssetType::PrefabMeta), "PrefabMeta");
    EXPECT_EQ(static_cast<int>(AssetType::WaypointGraph), 16);
    // Numbers without a kind, above or below the range, give an empty string and not null, so
    // callers can use the result as text.
    EXPECT_STREQ(AssetTypeName(static_cast<AssetType>(19)), "");
    EXPECT_STREQ(AssetTypeName(static_cast<AssetType>(-1)), "");
}

TEST(Asset, RenamingWithItsOwnNameChangesNothing) {
    Asset asset(7, AssetType::Sound, "Thunder");
    // The argument is the member itself: a setter that took a reference and cleared name_ before
    // reading it would lose the text.
    asset.SetName(asset.name_);
    EXPECT_EQ(asset.GetName(), "Thunder");
    asset.SetName("Rain");
    EXPECT_EQ(asset.GetName(), "Rain");
    EXPECT_EQ(asset.uid_, 7u);
    EXPECT_EQ(asset.type_, AssetType::Sound);
}

TEST(StaticAsset, TheFilePathGivesTheName) {
    struct Case {
        const char *startName;
        const char *path;
        const char *name;
    };
    // The cut at the first "." applies to whatever name is held, even one not taken from the path:
    // "Level" has no separator, so "Cut.here" stays and is then cut to "Cut".
    const std::vector<Case> cases = {
        {"", "C:\\Assets\\Materials\\Stone.mtl", "Stone"},
        {"", "C:\\Assets\\Prefabs\\New Prefab.pfb.meta", "New Prefab"}, // cut at the first "."
        {"", "C:\\Assets\\Scenes\\sub/Level1.scn", "sub/Level1"},       // a "/" after the last "\" is kept
        {"", "Assets/Animations/Walk.ani", "Walk"},                     // no "\": the last "/"
        {"Kept", "Level", "Kept"},                                      // no separator, no "."
        {"Cut.here", "Level", "Cut"},                                   // no separator: the name is cut
        {"", "C:\\Assets\\Folder\\", ""},
    };
    for (const Case &c : cases) {
        StaticAsset asset(1, AssetType::StaticAsset, c.startName);
        asset.SetFilePath(c.path);
        EXPECT_EQ(asset.fullPath_, c.path);
        EXPECT_EQ(asset.name_, c.name) << c.path;
    }
    // Here the path argument is the object's own fullPath_, which must survive being assigned to
    // itself and still give the name.
    StaticAsset self(1, AssetType::StaticAsset, "");
    self.fullPath_ = "Root\\Self.scn";
    self.SetFilePath(self.fullPath_);
    EXPECT_EQ(self.fullPath_, "Root\\Self.scn");
    EXPECT_EQ(self.name_, "Self");
}

TEST(StaticAsset, RecordsListPathNameAndUidInTableOrder) {
    LevelAsset level("Assets\\Scenes\\Level1.scn");
    level.uid_ = 1234;
    level.RebuildPropertyRecords();
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(level.propertyRecords_.size(), 3u);
    EXPECT_EQ(level.propertyRecords_[0].path, "StaticAsset/fullPath_");
    EXPECT_EQ(std::get<std::string>(level.propertyRecords_[0].value), "Assets\\Scenes\\Level1.scn");
    EXPECT_EQ(level.propertyRecords_[1].path, "StaticAsset/name_");
    EXPECT_EQ(std::get<std::string>(level.propertyRecords_[1].value), "Level1");
    EXPECT_EQ(level.propertyRecords_[2].path, "StaticAsset/uid_");
    EXPECT_EQ(std::get<AssetID>(level.propertyRecords_[2].value).uid, 1234u);
    for (const PropertyRecord &record : level.propertyRecords_) {
        // The mask compares the low six bits only; higher flag bits may differ without failing.
        EXPECT_EQ(record.flags & 0x3F, property::flags::kHidden) << record.path;
        EXPECT_NE(record.info, nullptr);
    }
    level.RebuildPropertyRecords();
    EXPECT_EQ(level.propertyRecords_.size(), 3u) << "rebuilt, not appended";
}

TEST(StaticAsset, SetByPathRenamesAndRefusesOtherTables) {
    LevelAsset level("Assets\\Scenes\\Level1.scn");
    // The prefix is the published table's name, "StaticAsset", although the object is a
    // LevelAsset.
    EXPECT_TRUE(level.SetByPath("StaticAsset/name_", std::string("Level2")));
    EXPECT_EQ(level.name_, "Level2");
    EXPECT_TRUE(level.SetByPath("StaticAsset/uid_", AssetID{99}));
    EXPECT_EQ(level.uid_, 99u);
    EXPECT_FALSE(level.SetByPath("Material/name_", std::string("Other")));
    EXPECT_FALSE(level.SetByPath("StaticAsset", std::string("Other"))) << "the table name alone";
    EXPECT_FALSE(level.SetByPath("StaticAsset/missing_", std::string("Other")));
    // The three refused calls must leave the earlier rename in place.
    EXPECT_EQ(level.name_, "Level2");
}

TEST(StaticAsset, SavingAKindThatCannotBeSavedReturnsFalse) {
    LevelAsset level("Assets\\Scenes\\Level1.scn");
    EXPECT_FALSE(level.Save());
    Asset &asAsset = level;
    EXPECT_EQ(asAsset.GetName(), "Level1");
}
