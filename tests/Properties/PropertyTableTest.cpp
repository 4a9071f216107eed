/*
 * Checks how a property table places and finds its entries, and which mistakes stop the program. A
 * table has four hash slots per entry; a name's hash picks the starting slot, and both placement
 * and lookup probe forward from there, wrapping at the end. Nested views let a path pass from a
 * class into its base or into a group. Two equal hashes in one table end the program, so such
 * tables are built only inside death tests, which run the statement in a child process.
 */
#include "EngineLib/Properties/Properties.h"

#include "tests/support/PropertyTestSubject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using property::table;

// The tests use these entries for their names only and do not apply them to an object.
property::entry_desc IntEntry(const char *name) {
    return property::MakeEntry(name, property::accessor(std::in_place_index<0>, &property::Access<int>), 0, nullptr);
}

// Scans the index directly instead of calling Find, so placement is checked independently of
// lookup. A null first marks an empty slot; the all-ones result means that no slot holds the name.
std::size_t SlotOf(const table &t, const char *name) {
    for (std::size_t s = 0; s < 4 * t.m_Count; ++s) {
        if (t.m_Index[s].first != nullptr && t.m_Info[t.IndexOf(t.m_Index[s].first)].m_Name == std::string(name)) {
            return s;
        }
    }
    return ~std::size_t{0};
}

TEST(PropertyTable, HasFourSlotsPerEntryWithOneOccupiedPerEntry) {
    static const auto kTable =
        property::MakeGroupTable("Three", IntEntry("alpha"), IntEntry("beta"), IntEntry("gamma"));
    const table &t = kTable.Table();
    ASSERT_EQ(t.m_Count, 3u);
    std::size_t occupied = 0;
    // Catches one entry sitting in two slots, which the occupied count alone could not tell from
    // separate entries.
    std::set<const property::access *> entries;
    for (std::size_t s = 0; s < 12; ++s) {
        if (t.m_Index[s].first != nullptr) {
            ++occupied;
            entries.insert(t.m_Index[s].first);
            EXPECT_EQ(t.m_Index[s].second, t.m_Info[t.IndexOf(t.m_Index[s].first)].m_NameHash);
        }
    }
    EXPECT_EQ(occupied, 3u);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(t.m_NameHash, property::HashName("Three"));
    EXPECT_STREQ(t.m_Name, "Three");
}

TEST(PropertyTable, OneEntryTakesSlotHashModFour) {
    static const auto kTable = property::MakeGroupTable("One", IntEntry("type"));
    // One entry gives four slots. The hash ends in binary 10, so modulo 4 it selects slot 2.
    EXPECT_EQ(SlotOf(kTable.Table(), "type"), 0xf5a4ab8au % 4);
}

TEST(PropertyTable, CollidingSlotsProbeForwardAndWrapPastTheLastSlot) {
    // "ak" and "ax" both start at slot 7 of an 8-slot table: the earlier keeps it, the later wraps to slot 0.
    ASSERT_EQ(property::HashName("ak") % 8, 7u);
    ASSERT_EQ(property::HashName("ax") % 8, 7u);
    static const auto kTable = property::MakeGroupTable("Wrap", IntEntry("ak"), IntEntry("ax"));
    const table &t = kTable.Table();
    EXPECT_EQ(SlotOf(t, "ak"), 7u);
    EXPECT_EQ(SlotOf(t, "ax"), 0u);
    // Both are found through their probe sequence; a name whose probe reaches an empty slot is absent.
    EXPECT_EQ(table::Find(t, "ak"), &t.m_Access[0]);
    EXPECT_EQ(table::Find(t, "ax"), &t.m_Access[1]);
    EXPECT_EQ(table::Find(t, "bd"), nullptr); // also starts at slot 7, probes 7, 0, then the empty slot 1
}

// IndexOf turns the pointer returned by Find back into a position, so a lookup that stopped at
// another entry would give a different i.
TEST(PropertyTable, FindsEveryEntryByItsOwnName) {
    const table &t = testing_support::TestSubject::PropertyTable();
    for (std::size_t i = 0; i < t.m_Count; ++i) {
        const char *name = t.m_Info[i].m_Name;
        EXPECT_EQ(t.IndexOf(table::Find(t, name, std::strlen(name))), i) << name;
    }
    EXPECT_EQ(table::Find(t, "noSuchMember"), nullptr);
}

// Together with ChainLeaf this puts two levels above TestBase, so a direct base can be told from a
// base's base.
class ChainMiddle : public testing_support::TestBase {
    PROPERTY_CLASS(ChainMiddle);

public:
    float middle = 0.0f;
};
class ChainLeaf : public ChainMiddle {
    PROPERTY_CLASS(ChainLeaf);

public:
    float leaf = 0.0f;
};
// The base is listed first and so becomes entry 0, which the next test relies on.
PROPERTY_TABLE(ChainMiddle, PROPERTY_BASE(testing_support::TestBase), PROPERTY(middle));
PROPERTY_TABLE(ChainLeaf, PROPERTY_BASE(ChainMiddle), PROPERTY(leaf));

// A base entry carries the name and hash of the base's own table, without the namespace, and
// stands for the whole object instead of one member. A table lists just its direct base, so
// ChainLeaf reaches TestBase only through ChainMiddle.
TEST(PropertyTable, BaseEntryIsFoundByTheBaseTableNameOneLevelDown) {
    const table &middle = ChainMiddle::PropertyTable();
    EXPECT_EQ(table::Find(middle, "TestBase"), &middle.m_Access[0]);
    EXPECT_EQ(middle.m_Info[0].m_NameHash, testing_support::TestBase::PropertyTable().m_NameHash);
    EXPECT_EQ(middle.m_Access[0].m_Offset, property::kWholeObject);
    EXPECT_EQ(middle.m_Access[0].m_Container, nullptr);
    EXPECT_EQ(middle.m_Access[0].m_Flags, property::flags::kNone);

    const table &leaf = ChainLeaf::PropertyTable();
    EXPECT_EQ(table::Find(leaf, "ChainMiddle"), &leaf.m_Access[0]);
    EXPECT_EQ(table::Find(leaf, "TestBase"), nullptr);

    // Every reflected class offers its table as a nested view of an object.
    ChainMiddle viewed;
    const property::table_ref ref = ChainMiddle::GetBaseTable(&viewed);
    EXPECT_TRUE(ref.valid);
    EXPECT_EQ(ref.object, &viewed);
    EXPECT_EQ(ref.table, &middle);

    // The chain reaches the grand-base's member.
    ChainLeaf object;
    EXPECT_TRUE(object.SetByPath("ChainLeaf/ChainMiddle/TestBase/isEnabled", property::value(false)));
    EXPECT_FALSE(object.isEnabled);
}

TEST(PropertyTable, GroupTableIsBuiltOnceAndReturnedOnEveryCall) {
    const table &t = testing_support::TestSubject::PropertyTable();
    const property::access *group = table::Find(t, "$Outer");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsNested());
    // std::get throws unless the accessor holds the nested alternative, hence the ASSERT before
    // it.
    const auto routine = std::get<property::kNestedTableType>(group->m_Accessor);
    testing_support::TestSubject object;
    const property::table_ref first = routine(&object, property::kNoIndex);
    const property::table_ref second = routine(&object, property::kNoIndex);
    EXPECT_TRUE(first.valid);
    // A group's members belong to the enclosing object, so the same address comes back, paired
    // with the group's table.
    EXPECT_EQ(first.object, &object);
    EXPECT_EQ(first.table, second.table);
    EXPECT_STREQ(first.table->m_Name, "$Outer");
    EXPECT_EQ(first.table->m_FromBase, nullptr);
}

TEST(PropertyTable, EveryDeclaredTableIsRegisteredAndTheStartUpPassRuns) {
    // A lower bound, so registering further tables does not break the test.
    EXPECT_GE(property::RegisteredTableCount(), 5u);
    // Returning at all is the check here, since a hash collision would end the program.
    property::BuildAllTables();
}

} // namespace

namespace colliding {

// Tables built here by hand so that the faulty ones stop only the child of a death test.
struct CollidingRecord : property::base {
    PROPERTY_CLASS(CollidingRecord);

public:
    int ujg = 0;
    int xduy = 0; // hashes like "ujg"
};
const property::table &CollidingRecord::GetPropertyTable() const {
    return PropertyTable();
}
// The table is a function-local static, built on the first call, so the collision is met only when
// something calls this function.
const property::table &CollidingRecord::PropertyTable() {
    using Self = CollidingRecord;
    static const auto kPropertyTable = property::MakeClassTable<Self>("CollidingRecord", PROPERTY(ujg), PROPERTY(xduy));
    return kPropertyTable.Table();
}

// The clash sits two groups deep. The class's own table has distinct names, so registration must
// follow nested tables to meet it.
struct CollidingGroup : property::base {
    PROPERTY_CLASS(CollidingGroup);

public:
    int plain = 0;
    int ujg = 0;
    int xduy = 0;
};
const property::table &CollidingGroup::GetPropertyTable() const {
    return PropertyTable();
}
const property::table &CollidingGroup::PropertyTable() {
    using Self = CollidingGroup;
    static const auto kPropertyTable = property::MakeClassTable<Self>(
        "CollidingGroup", PROPERTY(plain),
        PROPERTY_GROUP("$Outer", PROPERTY_GROUP("$Inner", PROPERTY(ujg), PROPERTY(xduy))));
    return kPropertyTable.Table();
}

} // namespace colliding

namespace {

using colliding::CollidingGroup;
using colliding::CollidingRecord;

TEST(PropertyTableDeathTest, TwoNamesOfEqualHashStopTheProgramWhenTheTableIsRegistered) {
    // The collision tests rest on this pair: if the hash function changes, new clashing names are
    // needed.
    ASSERT_EQ(property::HashName("ujg"), property::HashName("xduy"));
    EXPECT_DEATH({ property::registrar startUp(&CollidingRecord::PropertyTable); },
                 "Assertion `pPair->second != U\\.m_NameHash' failed");
}

TEST(PropertyTableDeathTest, TheStartUpPassReachesGroupsInsideGroups) {
    EXPECT_DEATH({ property::registrar startUp(&CollidingGroup::PropertyTable); },
                 "Assertion `pPair->second != U\\.m_NameHash' failed");
}

// Equal names have equal hashes, so the collision check also catches a duplicate name.
TEST(PropertyTableDeathTest, TheSameNameTwiceStopsTheProgram) {
    EXPECT_DEATH(
        {
            static const auto kTable = property::MakeGroupTable("Twice", IntEntry("speed"), IntEntry("speed"));
            (void)kTable;
        },
        "pPair->second != U\\.m_NameHash");
}

} // namespace
