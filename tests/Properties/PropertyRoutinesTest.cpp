/*
 * Checks the low-level pieces under the property tables: how an entry is built, and the routines
 * that read, write, count, resize and walk members through untyped pointers. Entry tests look at
 * names, hashes, flags and the routines chosen from a member's type. The routine tests call the
 * functions directly on local variables, without a table. Container operations share one in/out
 * integer: 0 resizes to it, 1 stores the count in it, 2 gives the first index and 3 the next, with
 * -1 as the end.
 */
#include "EngineLib/Properties/Properties.h"

#include "tests/support/PropertyTestSubject.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using testing_support::TestRecord;
using testing_support::TestSubject;

// The name has to be an entry of exactly this table, since a reference is returned; groups and
// bases count as entries too, under names such as "$Outer".
const property::access &EntryOf(const property::table &t, const char *name) {
    const property::access *entry = property::table::Find(t, name);
    EXPECT_NE(entry, nullptr) << name;
    return *entry;
}

TEST(PropertyEntry, LeadingMUnderscoreIsDroppedFromTheNameAndItsHash) {
    // The accessor is a variant whose index doubles as the value type, so alternative 2 has to be
    // paired with the float routine.
    const auto accessor = property::accessor(std::in_place_index<2>, &property::Access<float>);
    const property::entry_desc prefixed = property::MakeEntry("m_speed", accessor, 0, nullptr);
    EXPECT_STREQ(prefixed.m_Name, "speed");
    // The hash is taken after the prefix is dropped, so a lookup has to use "speed" and not
    // "m_speed".
    EXPECT_EQ(prefixed.m_NameHash, property::HashName("speed"));
    const property::entry_desc trailing = property::MakeEntry("mass_", accessor, 0, nullptr);
    EXPECT_STREQ(trailing.m_Name, "mass_");
    EXPECT_EQ(trailing.m_NameHash, property::HashName("mass_"));
    EXPECT_EQ(prefixed.m_Text, nullptr);
    EXPECT_EQ(prefixed.m_Flags, 0u);
    EXPECT_EQ(prefixed.m_FlagsRoutine, nullptr);
}

TEST(PropertyEntry, FlagsWordCarriesTheHighBits) {
    const property::table &t = TestSubject::PropertyTable();
    // The plain word already has its high bits set and its low six bits clear. The other three
    // differ from it only in low bits: refused adds 1, unlisted 2 and hidden 4.
    EXPECT_EQ(EntryOf(t, "intValue").m_Flags, 0xFFFFFFFFFFFFFFC0ull);
    EXPECT_EQ(EntryOf(t, "hidden").m_Flags, 0xFFFFFFFFFFFFFFC4ull);
    EXPECT_EQ(EntryOf(t, "refused").m_Flags, 0xFFFFFFFFFFFFFFC1ull);
    EXPECT_EQ(EntryOf(t, "unlisted").m_Flags, 0xFFFFFFFFFFFFFFC2ull);
}

// Reads the object as an int, so it may only be attached to entries whose object really starts
// with one.
property::flags::type FlagsByObject(const void *object) {
    return *static_cast<const int *>(object) == 0 ? property::flags::kNone
                                                  : (property::flags::kNone | property::flags::kSetRefused);
}

TEST(PropertyEntry, FlagsRoutineIsCalledWithTheObject) {
    const auto accessor = property::accessor(std::in_place_index<0>, &property::Access<int>);
    const property::entry_desc d = property::MakeEntry("count", accessor, 0, nullptr).FlagsRoutine(&FlagsByObject);
    property::access a;
    property::info i;
    // Splits one description into the part used for access and the part holding the name; the last
    // argument is the number of entries.
    property::MakeEntries(&a, &i, &d, 1);
    int zero = 0;
    int one = 1;
    // The same entry gives different flags for two objects, so they are worked out on each call
    // and cannot be stored once per class.
    EXPECT_EQ(a.FlagsFor(&zero), property::flags::kNone);
    EXPECT_EQ(a.FlagsFor(&one), property::flags::kNone | property::flags::kSetRefused);
    EXPECT_STREQ(i.m_Name, "count");
}

TEST(PropertyEntry, MemberTypePicksTheAlternativeAndContainerRoutine) {
    const property::table &t = TestSubject::PropertyTable();
    struct Case {
        const char *name;
        std::size_t type;
        bool container;
    };
    // For a container, `type` is that of its elements: `names` gives 3, as a single string would.
    // 41 stands for entries that lead to another table, which covers records, bases and groups;
    // for these the container routine alone tells `records` from `TestBase`.
    const Case cases[] = {
        {"intValue", 0, false},  {"boolValue", 1, false}, {"floatValue", 2, false}, {"tag", 11, false},
        {"sequence", 40, false}, {"names", 3, true},      {"records", 41, true},    {"buttonNameArray_", 3, true},
        {"TestBase", 41, false}, {"$Outer", 41, false},   {"uid_", 13, false},      {"uids", 24, true},
        {"positions", 5, true},  {"lines", 34, true},     {"waypoints", 30, true},  {"tagsToCheck_", 11, true},
    };
    for (const Case &c : cases) {
        const property::access &entry = EntryOf(t, c.name);
        EXPECT_EQ(entry.TypeIndex(), c.type) << c.name;
        EXPECT_EQ(entry.m_Container != nullptr, c.container) << c.name;
    }
}

TEST(PropertyRoutines, SingleMemberGetAndSet) {
    float member = 2.5f;
    float v = 0.0f;
    // The third argument sets the direction: true copies the member into `v`, false copies `v`
    // into the member.
    EXPECT_TRUE(property::Access<float>(&member, &v, true, property::kNoIndex));
    EXPECT_EQ(v, 2.5f);
    v = 7.0f;
    EXPECT_TRUE(property::Access<float>(&member, &v, false, property::kNoIndex));
    EXPECT_EQ(member, 7.0f);
}

TEST(PropertyRoutines, MemberPublishedAsRecordOfTheSameBytes) {
    std::uint64_t uid = 0x1234;
    AssetID v{};
    // The first type is how the member is stored and the second how it is published; both have to
    // occupy the same bytes.
    EXPECT_TRUE((property::AccessAs<std::uint64_t, AssetID>(&uid, &v, true, property::kNoIndex)));
    EXPECT_EQ(v.uid, 0x1234u);
    v.uid = 99;
    EXPECT_TRUE((property::AccessAs<std::uint64_t, AssetID>(&uid, &v, false, property::kNoIndex)));
    EXPECT_EQ(uid, 99u);
}

TEST(PropertyRoutines, ElementAtTheCountIsRefusedAndLeavesTheContainerAlone) {
    std::vector<std::string> names{"a", "b"};
    std::string v = "new";
    // Index 2 equals the size, one past the last element. Writing there must not grow the vector,
    // and reading must leave `v` as it was.
    EXPECT_FALSE(property::AccessElement<std::vector<std::string>>(&names, &v, false, 2));
    EXPECT_FALSE(property::AccessElement<std::vector<std::string>>(&names, &v, true, 2));
    EXPECT_EQ(v, "new");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(property::AccessElement<std::vector<std::string>>(&names, &v, false, 1));
    EXPECT_EQ(names[1], "new");
    EXPECT_TRUE(property::AccessElement<std::vector<std::string>>(&names, &v, true, 0));
    EXPECT_EQ(v, "a");
    // Only the low 32 bits of the index count.
    EXPECT_TRUE(property::AccessElement<std::vector<std::string>>(&names, &v, true, 0x100000001ull));
    // 0x100000001 has 1 in its low half, so this read names[1], which was set to "new" above, and
    // replaced the "a" in `v`.
    EXPECT_EQ(v, "new");
}

// Records the index after each step, the closing -1 included. The same `io` is passed back in
// because the next index is derived from the current one: three elements give 0, 1, 2, -1, and an
// empty container gives -1 at once.
std::vector<std::int64_t> Walk(property::container_routine ops, void *container) {
    std::vector<std::int64_t> seen;
    std::int64_t io = 0;
    ops(container, &io, 2);
    seen.push_back(io);
    while (io != -1) {
        ops(container, &io, 3);
        seen.push_back(io);
    }
    return seen;
}

TEST(PropertyRoutines, FirstAndNextWalkTheElementsInOrder) {
    std::vector<int> empty;
    EXPECT_EQ(Walk(&property::ContainerOps<std::vector<int>>, &empty), (std::vector<std::int64_t>{-1}));
    std::vector<int> three{5, 6, 7};
    EXPECT_EQ(Walk(&property::ContainerOps<std::vector<int>>, &three), (std::vector<std::int64_t>{0, 1, 2, -1}));
    std::int64_t io = 0;
    property::ContainerOps<std::vector<int>>(&three, &io, 1);
    EXPECT_EQ(io, 3);
}

TEST(PropertyRoutines, ResizeToFiveRecordsGivesDefaultRecordsWithTheirOwnTable) {
    std::vector<TestRecord> records;
    std::int64_t io = 5;
    property::ContainerOps<std::vector<TestRecord>>(&records, &io, 0);
    ASSERT_EQ(records.size(), 5u);
    for (std::uint64_t i = 0; i < 5; ++i) {
        // An element that is itself a record is reached as an object plus its table, so that its
        // members can then be accessed by path.
        const property::table_ref ref = property::RecordAt<std::vector<TestRecord>>(&records, i);
        EXPECT_TRUE(ref.valid);
        EXPECT_EQ(ref.object, &records[i]);
        EXPECT_EQ(ref.table, &TestRecord::PropertyTable());
        EXPECT_EQ(records[i].delay, 0.0f);
    }
    // Index 5 is one past the end, so the result is marked invalid and both pointers are null.
    const property::table_ref past = property::RecordAt<std::vector<TestRecord>>(&records, 5);
    EXPECT_FALSE(past.valid);
    EXPECT_EQ(past.object, nullptr);
    EXPECT_EQ(past.table, nullptr);
}

TEST(PropertyRoutines, ResizeIgnoresNegativeAndAbsurdCounts) {
    std::vector<int> values{1, 2};
    // The range that is refused starts just above kMaxContainerCount and just below zero, and the
    // vector keeps both its elements for each of these counts.
    for (std::int64_t count : {std::int64_t{-1}, std::int64_t{-5}, std::int64_t{property::kMaxContainerCount} + 1,
                               std::int64_t{0x7fffffff}}) {
        std::int64_t io = count;
        property::ContainerOps<std::vector<int>>(&values, &io, 0);
        EXPECT_EQ(values.size(), 2u) << count;
    }
    // Zero is a valid count and empties the vector, unlike the negative ones.
    std::int64_t io = 0;
    property::ContainerOps<std::vector<int>>(&values, &io, 0);
    EXPECT_TRUE(values.empty());
}

TEST(PropertyRoutines, FixedArrayOfFourStringsHasFourElementsWhateverTheResize) {
    using Array = std::array<std::string, 4>;
    Array strings{"a", "b", "c", "d"};
    std::int64_t io = 9;
    property::ContainerOps<Array>(&strings, &io, 0);
    // Reset first, so that the 4 below has to come from the count operation and not from the
    // refused 9.
    io = 0;
    property::ContainerOps<Array>(&strings, &io, 1);
    EXPECT_EQ(io, 4);
    EXPECT_EQ(Walk(&property::ContainerOps<Array>, &strings), (std::vector<std::int64_t>{0, 1, 2, 3, -1}));
    std::string v = "z";
    EXPECT_TRUE(property::AccessElement<Array>(&strings, &v, false, 3));
    EXPECT_EQ(strings[3], "z");
    // The bound is the array's fixed size: 3 was the last index accepted.
    EXPECT_FALSE(property::AccessElement<Array>(&strings, &v, false, 4));
}

// The suite name ends in DeathTest so that GoogleTest runs it before the other suites. Each
// statement runs in a child process, and the expected text is what a failed assert prints, so the
// test needs a build with asserts enabled.
TEST(PropertyRoutinesDeathTest, UnknownContainerOperationStopsTheProgram) {
    std::vector<int> values;
    std::int64_t io = 0;
    EXPECT_DEATH(property::ContainerOps<std::vector<int>>(&values, &io, 4), "Assertion `false' failed");
    using Array = std::array<std::string, 4>;
    Array strings;
    EXPECT_DEATH(property::ContainerOps<Array>(&strings, &io, -1), "Assertion `false' failed");
}

} // namespace
