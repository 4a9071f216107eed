// The player cinematics as data: its table with the nested "$Unused stuff" group, the paths it enumerates, its
// defaults, its copy and a prefab round trip with every value changed.
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One enumerated property: path, value alternative (a list's size record reports an int) and editor text.
struct PathRow {
    std::string path;
    std::size_t type;
    std::string text;
    bool operator==(const PathRow &) const = default;
};

// Found by argument-dependent lookup, so a failed comparison of two row lists prints readable
// paths, types and texts instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const PathRow &row) {
    return out << row.path << " (" << row.type << ") \"" << row.text << "\"";
}

// Flattens a component into rows in the order ForEachProperty visits them. The values themselves
// are ignored; the type and text are read from the table.
std::vector<PathRow> Enumerate(const Component &component) {
    std::vector<PathRow> rows;
    component.ForEachProperty([&rows](std::string_view path, property::value &&, const property::table &t,
                                      std::uint64_t entry, property::flags::type) {
        // The entry number counts within the table handed to the callback, so it must be looked up
        // there and not in the component's own PropertyTable().
        const property::info &info = t.InfoOf(static_cast<std::size_t>(entry));
        // A path ending in "[]" is a list's size record. Its type is set to 0 here, because the
        // table entry gives the type of the elements: "doorsToOpenAtStart_[]" becomes 0 while
        // "doorsToOpenAtStart_[0]" keeps 3. The length test comes first so that the subtraction
        // cannot wrap round on a short path.
        const bool size = path.size() > 2 && path.substr(path.size() - 2) == "[]";
        // A property without editor text has a null m_Text, and a std::string must not be built
        // from null, so it becomes "".
        rows.push_back({std::string(path), size ? 0 : t.m_Access[entry].TypeIndex(), info.m_Text ? info.m_Text : ""});
    });
    return rows;
}

constexpr const char *kOpen = "Doors to open at start of cinematic";
constexpr const char *kClose = "Doors to close at start of cinematic";
constexpr const char *kPositions = "Positions to move to";
constexpr const char *kRotations = "Rotation at each position";
constexpr const char *kForces = "Move force to get to each position";

class PlayerCinematicsTest : public testing_support::ObjectWorld {
protected:
    void TearDown() override {
        // The objects go before the base world is torn down. A test has to push what it makes into
        // made_ for this loop to reach it.
        for (GameObject *object : made_) {
            GameObject::Destroy(object);
        }
        ObjectWorld::TearDown();
    }
    std::vector<GameObject *> made_;
};

TEST_F(PlayerCinematicsTest, TheTableNestsTheUnusedListsInTheirGroupAndTheDefaultsAreOneEmptyEntryEach) {
    // The table check sees just the top level: the group is one row of type 41, like the Component
    // base, and its three lists show up only in the enumerated paths below.
    testing_support::ExpectTableRows(
        PlayerCinematics::PropertyTable(), "PlayerCinematics",
        {{"Component", 41, 0, nullptr},
         {"doorsToOpenAtStart_", 3, 0, kOpen},
         {"doorsToCloseAtStart_", 3, 0, kClose},
         {"puppetMoveDelayTime_", 2, 0, "Time for puppet to wait after warping to move forward"},
         {"puppetDistFromPlayer_", 2, 0, "Distance to send puppet out"},
         {"activationDelayTime_", 2, 0, "Time to delay on activation"},
         {"$Unused stuff", 41, 0, nullptr}});
    // Neither attached nor initialised, so what is checked here comes from construction alone.
    const PlayerCinematics fresh;
    // Order counts in this comparison. Each list gives its size record and then one row per
    // element, so a default list of one entry gives "[]" and "[0]"; an empty default would lose
    // the "[0]" row.
    const std::vector<PathRow> expected = {
        {"PlayerCinematics/Component/isEnabled", 1, ""},
        {"PlayerCinematics/doorsToOpenAtStart_[]", 0, kOpen},
        {"PlayerCinematics/doorsToOpenAtStart_[0]", 3, kOpen},
        {"PlayerCinematics/doorsToCloseAtStart_[]", 0, kClose},
        {"PlayerCinematics/doorsToCloseAtStart_[0]", 3, kClose},
        {"PlayerCinematics/puppetMoveDelayTime_", 2, "Time for puppet to wait after warping to move forward"},
        {"PlayerCinematics/puppetDistFromPlayer_", 2, "Distance to send puppet out"},
        {"PlayerCinematics/activationDelayTime_", 2, "Time to delay on activation"},
        {"PlayerCinematics/$Unused stuff/positions_[]", 0, kPositions},
        {"PlayerCinematics/$Unused stuff/positions_[0]", 5, kPositions},
        {"PlayerCinematics/$Unused stuff/rotations_[]", 0, kRotations},
        {"PlayerCinematics/$Unused stuff/rotations_[0]", 5, kRotations},
        {"PlayerCinematics/$Unused stuff/moveForces_[]", 0, kForces},
        {"PlayerCinematics/$Unused stuff/moveForces_[0]", 2, kForces},
    };
    EXPECT_EQ(Enumerate(fresh), expected);

    // One empty string, which is not the same as an empty list.
    EXPECT_EQ(fresh.doorsToOpenAtStart_, std::vector<std::string>(1));
    EXPECT_EQ(fresh.doorsToCloseAtStart_, std::vector<std::string>(1));
    EXPECT_EQ(fresh.positions_, std::vector<Vector3D>(1, Vector3D(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(fresh.rotations_, std::vector<Vector3D>(1, Vector3D(0.0f, 0.0f, 0.0f)));
    // The parentheses matter: (1, 0.0f) is one element of zero, while braces would make a list of
    // two floats.
    EXPECT_EQ(fresh.moveForces_, std::vector<float>(1, 0.0f));
    EXPECT_FALSE(fresh.active_);
    for (float value : {fresh.puppetMoveDelayTime_, fresh.moveTimer_, fresh.puppetDistFromPlayer_,
                        fresh.activationDelayTime_, fresh.activationTimer_}) {
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_FALSE(fresh.player_.IsSet());
    EXPECT_FALSE(fresh.puppet_.IsSet());
}

TEST_F(PlayerCinematicsTest, AClonedWalkKeepsItsRunningTimersAndAPrefabOfEveryValueChangedRoundTrips) {
    GameObject *root = Make("Level End");
    made_.push_back(root);
    auto *cinematics =
        dynamic_cast<PlayerCinematics *>(ComponentRegistry::AddComponent(PlayerCinematics::kTypeName, root));
    ASSERT_NE(cinematics, nullptr) << "added by its type name";
    // The values differ from the defaults, so one lost on the way would come back as its default
    // and fail. The lists hold two or three entries for the same reason: the reader has to grow
    // them from one.
    cinematics->isEnabled = false;
    cinematics->doorsToOpenAtStart_ = {"Flower Door A", "Flower Door B"};
    cinematics->doorsToCloseAtStart_ = {"Flower Door C", "Flower Door D", "Flower Door E"};
    // The stored floats, here and in the lists, are exact in binary (1.5, 6.25, 0.75, 30.5), so
    // they can be compared for equality after passing through text.
    cinematics->puppetMoveDelayTime_ = 1.5f;
    cinematics->puppetDistFromPlayer_ = 6.25f;
    cinematics->activationDelayTime_ = 0.75f;
    cinematics->positions_ = {Vector3D(1.0f, 2.0f, 3.0f), Vector3D(-4.0f, 0.5f, 9.0f)};
    cinematics->rotations_ = {Vector3D(0.0f, 90.0f, 0.0f), Vector3D(10.0f, -45.0f, 5.0f)};
    cinematics->moveForces_ = {12.0f, 30.5f};
    // Run-time state, which the two ways of copying treat differently: Clone carries it over, the
    // prefab leaves it out.
    cinematics->active_ = true;
    cinematics->moveTimer_ = 0.4f;
    cinematics->activationTimer_ = 0.2f;

    Component *copy = cinematics->Clone();
    ASSERT_NE(copy, nullptr);
    auto *cloned = dynamic_cast<PlayerCinematics *>(copy);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->doorsToCloseAtStart_, cinematics->doorsToCloseAtStart_);
    EXPECT_EQ(cloned->moveForces_, cinematics->moveForces_);
    EXPECT_TRUE(cloned->active_);
    EXPECT_EQ(cloned->moveTimer_, 0.4f);
    EXPECT_EQ(cloned->activationTimer_, 0.2f);
    EXPECT_EQ(cloned->owner_.Get(), nullptr) << "unattached";
    // The copy has no owner, so destroying the objects in made_ would not free it.
    MemoryPool::Delete(copy);

    // The same name and number go into both PrefabText calls, so the two texts can differ only
    // through the objects.
    const std::string written = testing_support::PrefabText(root, "Level End", 900456);
    // Index 1 exists only because the list was grown, so this shows that later elements inside the
    // nested group are written too.
    EXPECT_NE(written.find("PlayerCinematics/$Unused stuff/rotations_[1]"), std::string::npos) << written;
    std::istringstream in(written);
    testing_support::CaptureOutput();
    Prefab *prefab = Serializer::ReadPrefab(in);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    // Equal texts alone would also pass if a property were left out both times, which is why the
    // fields are compared one by one afterwards.
    EXPECT_EQ(testing_support::PrefabText(prefab->root_, "Level End", 900456), written);
    const PlayerCinematics *read = prefab->root_->GetComponent<PlayerCinematics>();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isEnabled);
    EXPECT_EQ(read->doorsToOpenAtStart_, cinematics->doorsToOpenAtStart_);
    EXPECT_EQ(read->doorsToCloseAtStart_, cinematics->doorsToCloseAtStart_);
    EXPECT_EQ(read->puppetMoveDelayTime_, 1.5f);
    EXPECT_EQ(read->puppetDistFromPlayer_, 6.25f);
    EXPECT_EQ(read->activationDelayTime_, 0.75f);
    EXPECT_EQ(read->positions_, cinematics->positions_);
    EXPECT_EQ(read->rotations_, cinematics->rotations_);
    EXPECT_EQ(read->moveForces_, cinematics->moveForces_);
    // It was true when the prefab was written, so false here is the constructor's default.
    EXPECT_FALSE(read->active_) << "the run-time state is not stored";
    MemoryPool::Delete(prefab);
}

} // namespace
