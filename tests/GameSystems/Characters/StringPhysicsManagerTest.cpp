// The string manager's data: its defaults, its property tables as a scene file stores them and its copies.
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the string manager as plain data: both tests add it to a bare object and read or write
// its fields directly, without calling its load or set-up steps. One test covers what a new
// manager holds and how its fields are reached by path. The other fills a manager with settings
// and run-time state together, clones it, and checks that only the settings come across. Each test
// destroys the objects it makes.
class StringPhysicsManagerTest : public testing_support::ObjectWorld {};

TEST_F(StringPhysicsManagerTest, ANewManagerHoldsOneDefaultStringAndPublishesItsTables) {
    GameObject *object = Make("Strings");
    auto *manager = object->AddComponent<StringPhysicsManager>();
    EXPECT_EQ(manager->prefabName, "");
    EXPECT_FLOAT_EQ(manager->traversalSpeed, 1.0f);
    ASSERT_EQ(manager->strings.size(), 1u);
    const StringPhysicsManager::StringSet &string = manager->strings[0];
    EXPECT_EQ(string.numSegments, 0u);
    EXPECT_EQ(string.activeSegments, 0u);
    EXPECT_EQ(string.anchorObjectName, "");
    EXPECT_FLOAT_EQ(string.tolerableDistance, 0.0f);
    EXPECT_EQ(string.anchor, nullptr);
    EXPECT_FLOAT_EQ(string.gravityFactor, 3.0f);
    EXPECT_TRUE(manager->segmentObjects.empty());
    EXPECT_TRUE(manager->segmentColliders.empty());
    EXPECT_TRUE(manager->travellers.empty());
    EXPECT_EQ(manager->lineRenderer, nullptr);

    std::vector<std::string> entries;
    // Each record becomes one "path label" string, with "-" where there is no info or no label
    // text, so a single comparison covers paths, labels and order.
    for (const PropertyRecord &record : manager->propertyRecords_) {
        entries.push_back(record.path + " " +
                          (record.info != nullptr && record.info->m_Text ? record.info->m_Text : "-"));
    }
    // The whole list must match in order, so adding, renaming or moving a published property means
    // changing it here too. The list itself has its own "strings[]" row, followed by rows for its
    // one default element. The run-time fields activeSegments and anchor have no row.
    EXPECT_EQ(
        entries,
        (std::vector<std::string>{
            "StringPhysicsManager/Component/isEnabled -",
            "StringPhysicsManager/prefabName Prefab name",
            "StringPhysicsManager/strings[] Set of strings",
            "StringPhysicsManager/strings[0]/numSegments Number to generate",
            "StringPhysicsManager/strings[0]/anchorObjectName End point object",
            "StringPhysicsManager/strings[0]/tolerableDistance Distance which segments will not act on each other",
            "StringPhysicsManager/strings[0]/gravityFactor Gravity factor",
            "StringPhysicsManager/traversalSpeed Traversal speed",
        }));
    // The value's alternative is picked by position, so this index depends on the order of the
    // alternatives in property::value.
    EXPECT_TRUE(manager->SetByPath("StringPhysicsManager/strings[0]/numSegments",
                                   property::value(std::in_place_index<8>, 12u)));
    EXPECT_EQ(manager->strings[0].numSegments, 12u);
    GameObject::Destroy(object);
}

TEST_F(StringPhysicsManagerTest, ACopyKeepsTheSettingsButNoneOfTheSourcesRunTimeState) {
    GameObject *object = Make("Strings");
    GameObject *segment = Make("object 0");
    auto *manager = object->AddComponent<StringPhysicsManager>();
    manager->prefabName = "Segment";
    // The values go on a second string, so the copy must carry the whole list and not just a
    // default first element.
    manager->strings.resize(2);
    manager->strings[1].numSegments = 4;
    manager->strings[1].anchorObjectName = "Puppet";
    manager->strings[1].tolerableDistance = 0.25f;
    manager->strings[1].gravityFactor = 1.5f;
    // Set by hand to a non-zero count, so that the 0 expected in the copy shows a reset.
    manager->strings[1].activeSegments = 4;
    manager->traversalSpeed = 2.5f;
    manager->segmentObjects.push_back({ObjectRef<GameObject>(segment->uid_, segment->GetName())});
    manager->travellers.push_back(StringPhysicsManager::Traveller{segment, 0.75f});
    // The clone is attached to no object here, so the test deletes it itself.
    Component *copy = manager->Clone();
    auto *cloned = dynamic_cast<StringPhysicsManager *>(copy);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->prefabName, "Segment");
    ASSERT_EQ(cloned->strings.size(), 2u);
    EXPECT_EQ(cloned->strings[1].numSegments, 4u);
    EXPECT_EQ(cloned->strings[1].anchorObjectName, "Puppet");
    EXPECT_FLOAT_EQ(cloned->strings[1].tolerableDistance, 0.25f);
    EXPECT_FLOAT_EQ(cloned->strings[1].gravityFactor, 1.5f);
    EXPECT_FLOAT_EQ(cloned->traversalSpeed, 2.5f);
    // The source's segments, travellers and line stay the source's.
    EXPECT_EQ(cloned->strings[1].activeSegments, 0u);
    EXPECT_TRUE(cloned->segmentObjects.empty());
    EXPECT_TRUE(cloned->segmentColliders.empty());
    EXPECT_TRUE(cloned->travellers.empty());
    EXPECT_EQ(cloned->lineRenderer, nullptr);
    EXPECT_FALSE(cloned->Spawned());
    MemoryPool::Delete(copy);
    GameObject::Destroy(object);
    GameObject::Destroy(segment);
}

} // namespace
