/*
 * Checks that properties reach the right bytes when the reflected base is not at the start of the
 * object. Small classes imitate different inheritance layouts, and each test sets members by path
 * through property::base, then reads them directly from the object. TableObject has to give the
 * address from which the published table counts its offsets, which may differ from the address of
 * the property::base part. The reported paths are compared too, as they show which tables the walk
 * passed through.
 */
#include "EngineLib/Properties/Properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The layouts the engine's classes use: assets put another polymorphic base before property::base, components
// put property::base first, and some classes publish their base class's table.
struct AssetLike {
    virtual ~AssetLike() = default;
    std::uint64_t uid_ = 0;
    int type_ = 0;
    std::string name_;
};

// The table also lists members inherited from AssetLike, which has no table of its own. `uid_` is
// a plain 64-bit integer published as AssetID, so it is set and read as an AssetID. `type_` is not
// listed and therefore never appears in the paths.
class StaticLike : public AssetLike, public property::base {
    PROPERTY_CLASS(StaticLike);

public:
    std::string fullPath_;
};

// clang-format off
PROPERTY_TABLE(StaticLike,
    PROPERTY(fullPath_).Flags(property::flags::kHidden),
    PROPERTY(name_).Flags(property::flags::kHidden),
    PROPERTY_AS(uid_, AssetID).Flags(property::flags::kHidden));
// clang-format on

class MaterialLike : public StaticLike {
    PROPERTY_CLASS(MaterialLike);

public:
    Color tint{};
};

// The base entry adds a segment, so an inherited name is reached as
// "MaterialLike/StaticLike/name_".
PROPERTY_TABLE(MaterialLike, PROPERTY_BASE(StaticLike), PROPERTY(tint));

// Publishes StaticLike's table: offsets count from its StaticLike part.
class SceneLike : public StaticLike {
public:
    int unreflected = 0;
};

// A second base before the reflected one moves the reflected part away from the object's start.
struct Unrelated {
    virtual ~Unrelated() = default;
    // Left at zero so that a write landing in the wrong base can be noticed.
    double padding[3] = {};
};

class Mixed : public Unrelated, public MaterialLike {
    PROPERTY_CLASS(Mixed);

public:
    float weight = 0.0f;
};

PROPERTY_TABLE(Mixed, PROPERTY_BASE(MaterialLike), PROPERTY(weight));

// Takes the object through its reflected base, so the table comes from the object's class and not
// from the type the caller names. The path is a view, so it is copied into the list.
std::vector<std::string> PathsOf(const property::base &object) {
    std::vector<std::string> paths;
    object.ForEachProperty([&paths](std::string_view path, property::value &&, const property::table &, std::uint64_t,
                                    property::flags::type) { paths.emplace_back(path); });
    return paths;
}

TEST(PropertyLayout, AssetWithPropertyBaseSecondSetsItsInheritedMembers) {
    StaticLike asset;
    property::base &reflected = asset;
    EXPECT_TRUE(reflected.SetByPath("StaticLike/name_", std::string("Stone")));
    EXPECT_TRUE(reflected.SetByPath("StaticLike/uid_", AssetID{42}));
    EXPECT_TRUE(reflected.SetByPath("StaticLike/fullPath_", std::string("Materials\\Stone.mtl")));
    EXPECT_EQ(asset.name_, "Stone");
    EXPECT_EQ(asset.uid_, 42u);
    EXPECT_EQ(asset.fullPath_, "Materials\\Stone.mtl");
    // The address is that of the whole StaticLike object, not of its property::base part, which
    // comes after AssetLike.
    EXPECT_EQ(reflected.TableObject(), static_cast<void *>(&asset));
    EXPECT_EQ(PathsOf(asset),
              (std::vector<std::string>{"StaticLike/fullPath_", "StaticLike/name_", "StaticLike/uid_"}));
}

TEST(PropertyLayout, DerivedAssetReachesItsBaseThroughTheBaseEntry) {
    MaterialLike material;
    EXPECT_TRUE(material.SetByPath("MaterialLike/StaticLike/name_", std::string("Gold")));
    EXPECT_TRUE(material.SetByPath("MaterialLike/tint", Color{1.0f, 0.8f, 0.0f, 1.0f}));
    EXPECT_EQ(material.name_, "Gold");
    EXPECT_EQ(material.tint, (Color{1.0f, 0.8f, 0.0f, 1.0f}));
    // A path has to start with the name of the object's own table; the base's name is valid only
    // as a later segment.
    EXPECT_FALSE(material.SetByPath("StaticLike/name_", std::string("Wrong table")));
    EXPECT_EQ(PathsOf(material),
              (std::vector<std::string>{"MaterialLike/StaticLike/fullPath_", "MaterialLike/StaticLike/name_",
                                        "MaterialLike/StaticLike/uid_", "MaterialLike/tint"}));
}

TEST(PropertyLayout, ClassWithoutOwnPropertiesPublishesItsBaseTable) {
    SceneLike scene;
    // Both are the same table object, so paths of a SceneLike start with "StaticLike".
    EXPECT_EQ(&scene.GetPropertyTable(), &StaticLike::PropertyTable());
    EXPECT_TRUE(scene.SetByPath("StaticLike/name_", std::string("Level1")));
    EXPECT_EQ(scene.name_, "Level1");
}

TEST(PropertyLayout, ReflectedPartAwayFromTheObjectStart) {
    Mixed mixed;
    property::base &reflected = mixed;
    // Confirms that the two addresses really differ; otherwise the checks below would prove
    // nothing about offsets.
    EXPECT_NE(static_cast<void *>(&reflected), static_cast<void *>(&mixed));
    EXPECT_EQ(reflected.TableObject(), static_cast<void *>(&mixed));
    EXPECT_TRUE(reflected.SetByPath("Mixed/weight", 2.0f));
    EXPECT_TRUE(reflected.SetByPath("Mixed/MaterialLike/StaticLike/uid_", AssetID{7}));
    EXPECT_TRUE(reflected.SetByPath("Mixed/MaterialLike/tint", Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(mixed.weight, 2.0f);
    EXPECT_EQ(mixed.uid_, 7u);
    EXPECT_EQ(mixed.tint, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(mixed.padding[0], 0.0);
    std::vector<PropertyRecord> records;
    reflected.ForEachProperty(PropertyRecord::Collector(records));
    // Three from StaticLike, then `tint`, then `weight`: base entries come first, which puts
    // `uid_` at index 2 and `weight` at 4.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].path, "Mixed/MaterialLike/StaticLike/uid_");
    EXPECT_EQ(std::get<AssetID>(records[2].value).uid, 7u);
    EXPECT_EQ(records[4].path, "Mixed/weight");
}

} // namespace
