/*
 * Checks what a walk over an object's reflected properties reports: the paths, their order, the
 * value types, the flags and the table entry behind each value. The tests fill a subject, run
 * ForEachProperty with a visitor, and then examine what it collected, usually as a vector of
 * PropertyRecord. One test calls the table's own walk directly, to see the table and entry index
 * that the visitor receives. The order matters as much as the content, because a container's size
 * is reported before its elements. A small class with a very long group name covers paths beyond
 * 255 characters, for both reporting and setting.
 */
#include "EngineLib/Properties/Properties.h"

#include "tests/support/PropertyTestSubject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::TestRecord;
using testing_support::TestSubject;

constexpr property::flags::type kNone = property::flags::kNone;
// Flags are compared as whole words, so the size mark has to be combined with kNone; the mark
// alone would not equal what the walk reports.
constexpr property::flags::type kSize = property::flags::kNone | property::flags::kSizeRecord;

// One expected record. `type` is the index of the alternative held by property::value, so 0 is an
// int and 3 a string. A path ending in `[]` is the size record of a container and has type 0
// whatever the elements are. Base classes and groups add a path segment but have no line of their
// own, and a record element such as `records[0]` shows up only through its members. Adding, moving
// or removing a property in TestSubject means changing the list at the same position.
struct Expected {
    const char *path;
    std::size_t type;
    property::flags::type flags;
};

// Every listed property of a default TestSubject, in the order files are written.
const std::vector<Expected> kGolden = {
    {"TestSubject/TestBase/isEnabled", 1, kNone},
    {"TestSubject/intValue", 0, kNone},
    {"TestSubject/boolValue", 1, kNone},
    {"TestSubject/floatValue", 2, kNone},
    {"TestSubject/stringValue", 3, kNone},
    {"TestSubject/vector2", 4, kNone},
    {"TestSubject/vector3", 5, kNone},
    {"TestSubject/uint64Value", 6, kNone},
    {"TestSubject/objectPointer", 7, kNone},
    {"TestSubject/uintValue", 8, kNone},
    {"TestSubject/mesh", 9, kNone},
    {"TestSubject/texture", 10, kNone},
    {"TestSubject/tag", 11, kNone},
    {"TestSubject/color", 12, kNone},
    {"TestSubject/asset", 13, kNone},
    {"TestSubject/material", 14, kNone},
    {"TestSubject/tree", 15, kNone},
    {"TestSubject/soundType", 16, kNone},
    {"TestSubject/particleType", 17, kNone},
    {"TestSubject/animationType", 18, kNone},
    {"TestSubject/clip", 19, kNone},
    {"TestSubject/font", 20, kNone},
    {"TestSubject/materialGraph", 21, kNone},
    {"TestSubject/sound", 22, kNone},
    {"TestSubject/mask", 23, kNone},
    {"TestSubject/object", 24, kNone},
    {"TestSubject/billboardType", 25, kNone},
    {"TestSubject/directionType", 26, kNone},
    {"TestSubject/fillType", 27, kNone},
    {"TestSubject/randomType", 28, kNone},
    {"TestSubject/edge", 29, kNone},
    {"TestSubject/node", 30, kNone},
    {"TestSubject/spriteClip", 31, kNone},
    {"TestSubject/func_", 32, kNone},
    {"TestSubject/cubemap", 33, kNone},
    {"TestSubject/line", 34, kNone},
    {"TestSubject/reverb", 35, kNone},
    {"TestSubject/cameraState", 36, kNone},
    {"TestSubject/shot", 37, kNone},
    {"TestSubject/transition", 38, kNone},
    {"TestSubject/fontString", 39, kNone},
    {"TestSubject/sequence", 40, kNone},
    {"TestSubject/$Outer/outerValue", 2, kNone},
    {"TestSubject/$Outer/$Inner/innerValue", 0, kNone},
    {"TestSubject/names[]", 0, kSize},
    {"TestSubject/names[0]", 3, kNone},
    {"TestSubject/floats[]", 0, kSize},
    {"TestSubject/floats[0]", 2, kNone},
    // "ints" is empty: no size record, no elements.
    {"TestSubject/animatorClips[]", 0, kSize},
    {"TestSubject/animatorClips[0]", 19, kNone},
    {"TestSubject/spriteClips[]", 0, kSize},
    {"TestSubject/spriteClips[0]", 31, kNone},
    {"TestSubject/eventObjects[]", 0, kSize},
    {"TestSubject/eventObjects[0]", 24, kNone},
    {"TestSubject/masks[]", 0, kSize},
    {"TestSubject/masks[0]", 23, kNone},
    {"TestSubject/colors[]", 0, kSize},
    {"TestSubject/colors[0]", 12, kNone},
    {"TestSubject/positions[]", 0, kSize},
    {"TestSubject/positions[0]", 5, kNone},
    {"TestSubject/tagsToCheck_[]", 0, kSize},
    {"TestSubject/tagsToCheck_[0]", 11, kNone},
    {"TestSubject/allShots[]", 0, kSize},
    {"TestSubject/allShots[0]", 37, kNone},
    {"TestSubject/allTransitions[]", 0, kSize},
    {"TestSubject/allTransitions[0]", 38, kNone},
    {"TestSubject/allSequences[]", 0, kSize},
    {"TestSubject/allSequences[0]", 40, kNone},
    {"TestSubject/lines[]", 0, kSize},
    {"TestSubject/lines[0]", 34, kNone},
    {"TestSubject/waypointEdges[]", 0, kSize},
    {"TestSubject/waypointEdges[0]", 29, kNone},
    {"TestSubject/waypoints[]", 0, kSize},
    {"TestSubject/waypoints[0]", 30, kNone},
    {"TestSubject/records[]", 0, kSize},
    {"TestSubject/records[0]/delay", 2, kNone},
    {"TestSubject/records[0]/label", 3, kNone},
    {"TestSubject/records[1]/delay", 2, kNone},
    {"TestSubject/records[1]/label", 3, kNone},
    {"TestSubject/buttonNameArray_[]", 0, kSize},
    {"TestSubject/buttonNameArray_[0]", 3, kNone},
    {"TestSubject/buttonNameArray_[1]", 3, kNone},
    {"TestSubject/buttonNameArray_[2]", 3, kNone},
    {"TestSubject/buttonNameArray_[3]", 3, kNone},
    {"TestSubject/refused", 0, kNone | property::flags::kSetRefused},
    // "unlisted" (0x02) is skipped.
    {"TestSubject/hidden", 3, kNone | property::flags::kHidden},
    {"TestSubject/uid_", 13, kNone | property::flags::kHidden},
    // "uids" is empty.
};

TEST(PropertyEnumeration, YieldsTheGoldenListOfPathsTypesAndFlags) {
    TestSubject subject;
    std::vector<PropertyRecord> records;
    subject.ForEachProperty(PropertyRecord::Collector(records));
    // The loop below uses one index for both lists, so a difference in length has to end the test
    // before an element past the end is read.
    ASSERT_EQ(records.size(), kGolden.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].path, kGolden[i].path) << "record " << i;
        EXPECT_EQ(records[i].value.index(), kGolden[i].type) << kGolden[i].path;
        EXPECT_EQ(records[i].flags, kGolden[i].flags) << kGolden[i].path;
    }
}

TEST(PropertyEnumeration, SizeRecordsHoldTheElementCount) {
    TestSubject subject;
    // Three names replace the single default one, so the count of 3 below can only come from the
    // live container and not from the table.
    subject.names = {"a", "b", "c"};
    std::vector<PropertyRecord> records;
    subject.ForEachProperty(PropertyRecord::Collector(records));
    // Looks a record up by its exact path. The pointer refers into `records`, so it holds only as
    // long as that vector is not changed; null means that no such path was reported.
    const auto valueOf = [&records](const std::string &path) -> const property::value * {
        for (const PropertyRecord &r : records) {
            if (r.path == path) {
                return &r.value;
            }
        }
        return nullptr;
    };
    ASSERT_NE(valueOf("TestSubject/names[]"), nullptr);
    EXPECT_EQ(std::get<int>(*valueOf("TestSubject/names[]")), 3);
    EXPECT_EQ(std::get<std::string>(*valueOf("TestSubject/names[2]")), "c");
    // These two containers keep their defaults, two records and four strings, which match the
    // elements in the golden list.
    EXPECT_EQ(std::get<int>(*valueOf("TestSubject/records[]")), 2);
    EXPECT_EQ(std::get<int>(*valueOf("TestSubject/buttonNameArray_[]")), 4);
    EXPECT_EQ(std::get<std::string>(*valueOf("TestSubject/buttonNameArray_[1]")), "b");
    EXPECT_EQ(std::get<Tag>(*valueOf("TestSubject/tagsToCheck_[0]")), (Tag{"Player", 4}));
    // The size record comes right before the first element.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        // The loop stops one short of the end so that `i + 1` stays a valid index. A reader that
        // resizes on the size record and then sets elements depends on this order.
        if (records[i].path == "TestSubject/names[]") {
            EXPECT_EQ(records[i + 1].path, "TestSubject/names[0]");
        }
    }
}

TEST(PropertyEnumeration, RecordsPointAtTheReportingTablesInfo) {
    TestSubject subject;
    std::vector<PropertyRecord> records;
    subject.ForEachProperty(PropertyRecord::Collector(records));
    for (const PropertyRecord &r : records) {
        EXPECT_NE(r.info, nullptr) << r.path;
    }
    // Returns the table's own info pointer, not a copy, which is why an address can be compared
    // below. The cast on null gives both return statements the same type, as the lambda's deduced
    // return type requires.
    const auto infoOf = [&records](const std::string &path) {
        for (const PropertyRecord &r : records) {
            if (r.path == path) {
                return r.info;
            }
        }
        return static_cast<const property::info *>(nullptr);
    };
    // A member of a record element points into the table of the record's class, not that of the
    // enclosing subject. `delay` is entry 0 there, and element 1 shares it with element 0 because
    // the table belongs to the class.
    EXPECT_EQ(infoOf("TestSubject/records[1]/delay"), &TestRecord::PropertyTable().m_Info[0]);
    EXPECT_STREQ(infoOf("TestSubject/$Outer/outerValue")->m_Text, "A value in a group");
    // The size record has no entry of its own, so it carries the info of the container member it
    // counts.
    EXPECT_STREQ(infoOf("TestSubject/buttonNameArray_[]")->m_Text, "Set of strings");
    EXPECT_STREQ(infoOf("TestSubject/TestBase/isEnabled")->m_Name, "isEnabled");
}

TEST(PropertyEnumeration, RecordsAreCopiesOfTheValues) {
    TestSubject subject;
    subject.stringValue = "before";
    std::vector<PropertyRecord> records;
    subject.ForEachProperty(PropertyRecord::Collector(records));
    // The change comes after collecting. A record that referred to the member would now show
    // "after".
    subject.stringValue = "after";
    for (const PropertyRecord &r : records) {
        if (r.path == "TestSubject/stringValue") {
            EXPECT_EQ(std::get<std::string>(r.value), "before");
        }
    }
}

TEST(PropertyEnumeration, ReportsTableAndEntryIndexOfEachValue) {
    TestSubject subject;
    std::vector<std::string> seen;
    // Calls the walk on the table itself, which needs the table and the object as separate
    // arguments. The visitor gets an entry index that is valid only together with the table passed
    // beside it.
    property::table::ForEachProperty(TestSubject::PropertyTable(), &subject,
                                     [&seen](std::string_view path, property::value &&, const property::table &t,
                                             std::uint64_t entry, property::flags::type) {
                                         // Joins path, table name and entry name, for example
                                         // "TestSubject/names[] TestSubject:names". A wrong table
                                         // or a wrong index would each change the text after the
                                         // space.
                                         seen.push_back(std::string(path) + " " + t.m_Name + ":" +
                                                        t.m_Info[entry].m_Name);
                                     });
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen.front(), "TestSubject/TestBase/isEnabled TestBase:isEnabled");
    // The innermost group is the reporting table here, not TestSubject, although the path starts
    // at the subject.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "TestSubject/$Outer/$Inner/innerValue $Inner:innerValue"),
              seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "TestSubject/records[1]/label TestRecord:label"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "TestSubject/names[] TestSubject:names"), seen.end());
}

TEST(PropertyEnumeration, EmptyCallbackThrowsBadFunctionCall) {
    TestSubject subject;
    // An empty visitor is not taken as "nothing to do": calling it throws, and the exception
    // reaches the caller.
    EXPECT_THROW(subject.ForEachProperty(property::visitor{}), std::bad_function_call);
}

// A group name of 300 characters makes every path below it longer than 255 characters.
#define LONG_GROUP_NAME                                                                                                \
    "$LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL" \
    "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL" \
    "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"

// `deep` is a direct member of the class, but its table places it inside a group, so the group
// exists only as a path segment.
class LongPath : public property::base {
    PROPERTY_CLASS(LongPath);

public:
    int deep = 0;
};
PROPERTY_TABLE(LongPath, PROPERTY_GROUP(LONG_GROUP_NAME, PROPERTY(deep)));

TEST(PropertyEnumeration, PathsLongerThan255CharactersAreReportedWholeAndCanBeSet) {
    const std::string expected = std::string("LongPath/") + LONG_GROUP_NAME + "/deep";
    // Guards the premise of the test: if the group name were shortened, the checks below would
    // pass without covering long paths.
    ASSERT_GT(expected.size(), 255u);
    LongPath object;
    std::vector<PropertyRecord> records;
    object.ForEachProperty(PropertyRecord::Collector(records));
    // The group itself gives no record, so the single member is all that is reported.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].path, expected);
    // Setting takes the same full path that the walk reported, so neither direction may cut it at
    // a fixed length.
    EXPECT_TRUE(object.SetByPath(expected, 12));
    EXPECT_EQ(object.deep, 12);
}

} // namespace
