/*
 * Exercises writing reflected properties through textual paths such as
 * TestSubject/records[2]/delay. The tests tell three outcomes apart: true for an accepted write,
 * false for a refused path or size, and std::bad_variant_access for a good path whose value holds
 * another alternative. To show that the last two leave the object alone, its properties are
 * enumerated before and after the call and the two lists compared. Those tables use a new subject
 * for each row, while the table of accepted writes lets its rows build on each other.
 */
#include "EngineLib/Properties/Properties.h"

#include "tests/support/PropertyTestSubject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing_support::TestSubject;

// Records come back in enumeration order. SameRecords compares position by position, so two
// snapshots match only if that order is the same for both.
std::vector<PropertyRecord> Snapshot(const property::base &object) {
    std::vector<PropertyRecord> records;
    object.ForEachProperty(PropertyRecord::Collector(records));
    return records;
}

// Turns a snapshot into a lookup by path. emplace keeps the first value if a path should occur
// twice. The temporary snapshot lives until the loop ends, so values can be moved out of it.
std::map<std::string, property::value> ValuesByPath(const property::base &object) {
    std::map<std::string, property::value> values;
    for (PropertyRecord &r : Snapshot(object)) {
        values.emplace(r.path, std::move(r.value));
    }
    return values;
}

// The sizes are compared first because the loop indexes b with positions taken from a. Variant
// equality also covers the alternative held, so an int 3 and an unsigned 3 differ. A float NaN
// would differ from itself and show up as a change.
bool SameRecords(const std::vector<PropertyRecord> &a, const std::vector<PropertyRecord> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || !(a[i].value == b[i].value) || a[i].flags != b[i].flags) {
            return false;
        }
    }
    return true;
}

// Supplies a distinct non-null address to pass as a GameObject pointer. No GameObject is
// constructed in it, so the pointer may be stored and compared but not dereferenced.
alignas(8) char objectStorage[8];

struct SetCase {
    std::string path;
    property::value value;
};

// Applies all rows to one subject and only then reads back, so a row also fails if a later one
// overwrites it. An element row must follow the size row it depends on: ints[] set to 2 makes
// ints[1] valid. The path used for writing must be spelled exactly as enumeration emits it,
// including [] for a container's size.
TEST(SetByPath, SetsEveryKindOfMemberAndEnumerationReadsItBack) {
    GameObject *const someObject = reinterpret_cast<GameObject *>(objectStorage);
    const audio::ReverbProperties reverbProperties{1500, 7, 11, 5000, 83, 100, 100, 250, 0, 14500, 96, -8};
    WaypointNode node;
    node.position = {4.0f, 5.0f, 6.0f};
    // Applied in order: container sizes come before the elements they make room for.
    const std::vector<SetCase> cases = {
        {"TestSubject/TestBase/isEnabled", false},
        {"TestSubject/intValue", -42},
        {"TestSubject/boolValue", true},
        {"TestSubject/floatValue", 2.5f},
        {"TestSubject/stringValue", std::string("text")},
        {"TestSubject/vector2", Vector2D{1.0f, 2.0f}},
        {"TestSubject/vector3", Vector3D{1.0f, 2.0f, 3.0f}},
        {"TestSubject/uint64Value", std::uint64_t{0xFFFFFFFFFFFFFFFFull}},
        {"TestSubject/objectPointer", someObject},
        {"TestSubject/uintValue", 4000000000u},
        {"TestSubject/mesh", VulkanMeshData{3}},
        {"TestSubject/texture", VulkanTextureData{4}},
        {"TestSubject/tag", Tag{"Enemy", 8}},
        {"TestSubject/color", Color{0.1f, 0.2f, 0.3f, 0.4f}},
        {"TestSubject/asset", AssetID{11}},
        {"TestSubject/material", VulkanMaterialData{12}},
        {"TestSubject/tree", BehaviourTreeData{"Turret"}},
        {"TestSubject/soundType", SoundType{2}},
        {"TestSubject/particleType", ParticleSystemType{3}},
        {"TestSubject/animationType", AnimationType{1}},
        {"TestSubject/clip", AnimatorClip{"Run"}},
        {"TestSubject/font", VulkanFontData{2}},
        {"TestSubject/materialGraph", VulkanMaterialGraphData{13}},
        {"TestSubject/sound", SoundAssetData{"Hit.ogg"}},
        {"TestSubject/mask", AvatarMaskData{14}},
        {"TestSubject/object", GameObjectData{15}},
        {"TestSubject/billboardType", ParticleSystemBillboardType{1}},
        {"TestSubject/directionType", ParticleSystemDirectionType{2}},
        {"TestSubject/fillType", ParticleSystemFillType{1}},
        {"TestSubject/randomType", ParticleSystemRandomType{3}},
        {"TestSubject/edge", WaypointEdge{1, 2, 0.0f, true, Vector3D{1.0f, 0.0f, 0.0f}}},
        {"TestSubject/node", node},
        {"TestSubject/spriteClip", SpriteAnimatorClip{"Flash"}},
        {"TestSubject/func_", ButtonFunction{5}},
        {"TestSubject/cubemap", VulkanCubemapData{1}},
        {"TestSubject/line", DialogueLines("One~Two")},
        {"TestSubject/reverb", ReverbZoneData{false, 0, reverbProperties}},
        {"TestSubject/cameraState", CameraState{{1.0f, 2.0f, 3.0f}, {10.0f, 20.0f, 30.0f}, 60.0f}},
        {"TestSubject/shot", CameraShot{"Wide", {{0.0f, 5.0f, -10.0f}, {15.0f, 0.0f, 0.0f}, 45.0f}}},
        {"TestSubject/transition", CameraTransition{"Pan", {0, 1}, 1.5f, 3}},
        {"TestSubject/fontString", FontString{"two\nlines"}},
        {"TestSubject/sequence", CameraSequence{"Intro", {0, 1, 2}}},
        {"TestSubject/$Outer/outerValue", 3.5f},
        {"TestSubject/$Outer/$Inner/innerValue", 17},
        {"TestSubject/names[0]", std::string("renamed")},
        {"TestSubject/floats[0]", 9.5f},
        {"TestSubject/ints[]", 2},
        {"TestSubject/ints[1]", 5},
        {"TestSubject/animatorClips[0]", AnimatorClip{"Jump"}},
        {"TestSubject/spriteClips[0]", SpriteAnimatorClip{"Glow"}},
        {"TestSubject/eventObjects[0]", GameObjectData{77}},
        {"TestSubject/masks[0]", AvatarMaskData{78}},
        {"TestSubject/colors[0]", Color{0.0f, 1.0f, 0.0f, 0.5f}},
        {"TestSubject/positions[0]", Vector3D{-1.0f, -2.0f, -3.0f}},
        {"TestSubject/tagsToCheck_[0]", Tag{"Puppet", 16}},
        {"TestSubject/allShots[0]", CameraShot{"Close", {{1.0f, 1.0f, 1.0f}, {}, 30.0f}}},
        {"TestSubject/allTransitions[0]", CameraTransition{"Cut", {0}, 0.5f, 1}},
        {"TestSubject/allSequences[0]", CameraSequence{"Outro", {0}}},
        {"TestSubject/lines[0]", DialogueLines("x~y")},
        {"TestSubject/waypointEdges[0]", WaypointEdge{3, 4, 0.0f, false, Vector3D{0.0f, 1.0f, 0.0f}}},
        {"TestSubject/waypoints[0]", node},
        {"TestSubject/records[]", 3},
        {"TestSubject/records[2]/delay", 0.25f},
        {"TestSubject/records[1]/label", std::string("second")},
        {"TestSubject/buttonNameArray_[3]", std::string("Quit")},
        {"TestSubject/hidden", std::string("h")},
        {"TestSubject/uid_", AssetID{123}},
        {"TestSubject/uids[]", 2},
        {"TestSubject/uids[1]", GameObjectData{55}},
    };

    TestSubject subject;
    for (const SetCase &c : cases) {
        EXPECT_TRUE(subject.SetByPath(c.path, c.value)) << c.path;
    }
    const std::map<std::string, property::value> values = ValuesByPath(subject);
    for (const SetCase &c : cases) {
        const auto found = values.find(c.path);
        // Has to be an ASSERT: the checks after it dereference the iterator, which is not allowed
        // if the path was not enumerated.
        ASSERT_NE(found, values.end()) << c.path;
        // The equality check would fail too, but this one separates a wrong type from a wrong
        // value in the output.
        EXPECT_EQ(found->second.index(), c.value.index()) << c.path;
        EXPECT_TRUE(found->second == c.value) << c.path;
    }
    // The members themselves hold what was set.
    EXPECT_FALSE(subject.isEnabled);
    EXPECT_EQ(subject.objectPointer, someObject);
    // Resizing to two leaves index 0 at zero, since only ints[1] was written.
    EXPECT_EQ(subject.ints, (std::vector<int>{0, 5}));
    ASSERT_EQ(subject.records.size(), 3u);
    EXPECT_EQ(subject.records[2].delay, 0.25f);
    EXPECT_EQ(subject.records[1].label, "second");
    EXPECT_EQ(subject.buttonNameArray_[3], "Quit");
    EXPECT_EQ(subject.line.text, "One\nTwo");
    EXPECT_EQ(subject.uid_, 123u);
    // The elements are 64-bit integers in memory but travel as GameObjectData: writing
    // GameObjectData{55} stores 55.
    EXPECT_EQ(subject.uids, (std::vector<std::uint64_t>{0, 55}));
    EXPECT_EQ(subject.innerValue, 17);
}

// One write that must return false. The label identifies the row in a failure, because some rows
// share the same path text and differ only in how much of it is visible.
struct RefusedCase {
    const char *what;
    std::string path;
    std::size_t visible; // the path's length as given; the text after it must never be read
    property::value value;
};

// Each row breaks one rule. An index must be below the element count, so names[1] fails on a
// container with one element. 4294967296 is 2^32 and would wrap to the existing index 0 if cut to
// 32 bits. A size must be neither negative nor above kMaxContainerCount, and it has to be refused
// before any resize, or the snapshots would differ.
TEST(SetByPath, RefusesAndChangesNothing) {
    const std::size_t all = std::string::npos;
    const std::vector<RefusedCase> cases = {
        {"flag 0x01", "TestSubject/refused", all, 5},
        {"other class", "OtherClass/intValue", all, 5},
        {"class name cut short", "TestSubjec/intValue", all, 5},
        {"ends after the class name", "TestSubject", all, 5},
        {"ends after the separator", "TestSubject/", all, 5},
        {"view ends inside the class name", "TestSubject/intValue", 8, 5},
        {"unknown member", "TestSubject/noSuchMember", all, 5},
        {"element past the end", "TestSubject/names[1]", all, std::string("x")},
        {"record past the end", "TestSubject/records[2]/delay", all, 1.0f},
        {"fixed array past the end", "TestSubject/buttonNameArray_[4]", all, std::string("x")},
        {"index too large for 32 bits", "TestSubject/names[4294967296]", all, std::string("x")},
        {"no digit after [", "TestSubject/names[x]", all, std::string("x")},
        {"minus sign as index", "TestSubject/names[-1]", all, std::string("x")},
        {"unterminated [", "TestSubject/names[0", all, std::string("x")},
        {"path ends after [", "TestSubject/names[0]", 18, std::string("x")},
        {"path ends inside the index", "TestSubject/names[0]", 19, std::string("x")},
        {"path ends in a size", "TestSubject/names[]", 18, 3},
        {"container without [", "TestSubject/names", all, std::string("x")},
        {"container followed by /", "TestSubject/names/0", all, std::string("x")},
        {"record without a member", "TestSubject/records[0]", all, 1.0f},
        {"record and / only", "TestSubject/records[0]/", all, 1.0f},
        {"record member cut off", "TestSubject/records[0]/delay", 22, 1.0f},
        {"group without a member", "TestSubject/$Outer", all, 1.0f},
        {"group and / only", "TestSubject/$Outer/", all, 1.0f},
        {"group with an index", "TestSubject/$Outer[0]/outerValue", all, 1.0f},
        {"base without a member", "TestSubject/TestBase", all, false},
        {"negative count", "TestSubject/names[]", all, -1},
        {"negative record count", "TestSubject/records[]", all, -3},
        {"count above the limit", "TestSubject/names[]", all, property::kMaxContainerCount + 1},
        {"largest int as count", "TestSubject/ints[]", all, 0x7fffffff},
        {"flag 0x01 with text after it", "TestSubject/refused/more", all, 5},
    };
    for (const RefusedCase &c : cases) {
        TestSubject subject;
        const std::vector<PropertyRecord> before = Snapshot(subject);
        // Shortens the view while the string behind it goes on. With visible 18,
        // "TestSubject/names[0]" becomes "TestSubject/names[", yet the characters 0] still follow
        // in memory, so a parser reading past the end would find a valid element and return true.
        // npos leaves the path whole.
        const std::string_view path = std::string_view(c.path).substr(0, c.visible);
        EXPECT_FALSE(subject.SetByPath(path, c.value)) << c.what;
        EXPECT_TRUE(SameRecords(before, Snapshot(subject))) << c.what;
    }
}

// A path that resolves, paired with a value of an alternative the target does not take.
struct WrongAlternativeCase {
    std::string path;
    property::value value;
};

// No conversion happens between alternatives, even where the number would fit: an int 3 is
// rejected for an unsigned or a float member. Container sizes are ints, so 3u fails for records[].
// The snapshots show that the exception leaves the enumerated properties as they were.
TEST(SetByPath, WrongAlternativeThrowsBadVariantAccessAndChangesNothing) {
    const std::vector<WrongAlternativeCase> cases = {
        {"TestSubject/$Outer/outerValue", 3},
        {"TestSubject/intValue", 3.0f},
        {"TestSubject/uintValue", 3},
        {"TestSubject/uint64Value", 3u},
        {"TestSubject/asset", std::uint64_t{3}},
        {"TestSubject/uid_", std::uint64_t{3}},
        {"TestSubject/names[0]", FontString{"x"}},
        {"TestSubject/records[0]/delay", std::string("x")},
        {"TestSubject/names[]", 3.0f},
        {"TestSubject/records[]", 3u},
        {"TestSubject/TestBase/isEnabled", 0},
    };
    for (const WrongAlternativeCase &c : cases) {
        TestSubject subject;
        const std::vector<PropertyRecord> before = Snapshot(subject);
        EXPECT_THROW(subject.SetByPath(c.path, c.value), std::bad_variant_access) << c.path;
        EXPECT_TRUE(SameRecords(before, Snapshot(subject))) << c.path;
    }
}

// Each step relies on the size left by the previous one. The upper limit is inclusive:
// kMaxContainerCount is accepted here, while one more is refused in RefusesAndChangesNothing.
TEST(SetByPath, ContainerSizeResizesAndIsAlwaysAccepted) {
    TestSubject subject;
    EXPECT_TRUE(subject.SetByPath("TestSubject/names[]", 3));
    EXPECT_EQ(subject.names.size(), 3u);
    EXPECT_TRUE(subject.SetByPath("TestSubject/names[2]", std::string("third")));
    EXPECT_EQ(subject.names[2], "third");
    // Writing an element does not grow the container: with three elements, index 9 is refused.
    EXPECT_FALSE(subject.SetByPath("TestSubject/names[9]", std::string("ninth")));
    EXPECT_TRUE(subject.SetByPath("TestSubject/names[]", 0));
    EXPECT_TRUE(subject.names.empty());
    EXPECT_TRUE(subject.SetByPath("TestSubject/names[]", property::kMaxContainerCount));
    EXPECT_EQ(subject.names.size(), static_cast<std::size_t>(property::kMaxContainerCount));
    // A fixed array keeps its four elements.
    EXPECT_TRUE(subject.SetByPath("TestSubject/buttonNameArray_[]", 7));
    EXPECT_TRUE(subject.SetByPath("TestSubject/buttonNameArray_[]", 0));
    EXPECT_EQ(subject.buttonNameArray_.size(), 4u);
    EXPECT_EQ(subject.buttonNameArray_[0], "a");
}

// Once a path has reached a value, the rest is not looked at. This does not help a refused member,
// as the refused/more row above shows, and a container still needs its index: names/0 fails.
TEST(SetByPath, TextAfterAValueIsIgnored) {
    TestSubject subject;
    EXPECT_TRUE(subject.SetByPath("TestSubject/intValue/more/text", 9));
    EXPECT_EQ(subject.intValue, 9);
    EXPECT_TRUE(subject.SetByPath("TestSubject/names[0]/rest", std::string("kept")));
    EXPECT_EQ(subject.names[0], "kept");
}

// The class name must match, but the character after it may differ from the usual slash, shown
// here with a dot.
TEST(SetByPath, AnyOneCharacterSeparatesTheClassName) {
    TestSubject subject;
    EXPECT_TRUE(subject.SetByPath("TestSubject.intValue", 4));
    EXPECT_EQ(subject.intValue, 4);
}

// The table-level function starts at a member of the given table, whereas the object's SetByPath
// expects the class name first. innerValue is a direct member of the subject: groups add levels to
// the path, not to the object.
TEST(SetByPath, TablePathBelowATableNeedsNoClassName) {
    TestSubject subject;
    EXPECT_TRUE(property::table::SetByPath(TestSubject::PropertyTable(), &subject, "$Outer/$Inner/innerValue", 8));
    EXPECT_EQ(subject.innerValue, 8);
}

} // namespace
