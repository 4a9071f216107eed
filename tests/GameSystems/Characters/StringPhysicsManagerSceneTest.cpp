// A string manager with two strings and a segment marker go through the scene writer and reader unchanged, by
// their registered type names.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Characters/StringSegment.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/SceneRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Sends a scene with a configured string manager and a bare segment marker through write, read and
// a second write. The fixture gives the reader its component types; the test sets values, rebuilds
// the property records, and only then writes. The result is judged twice, by comparing the two
// texts and by checking the fields of the components read back.
class StringPhysicsManagerSceneTest : public testing_support::SceneRoundTrip {
protected:
    StringPhysicsManagerSceneTest() : SceneRoundTrip("Strings.scn.temp.1") {}
    // The reader adds components by the game's own registry.
    void SetUp() override {
        SceneRoundTrip::SetUp();
        // Assigned after the base set-up, so nothing done there can replace this list before the
        // test reads.
        Serializer::ReaderComponentTypes() = ComponentRegistry::ComponentTypeList();
    }

    static GameObject *Object(const std::string &name, std::uint64_t uid) {
        return MemoryPool::New<GameObject>(name, Vector3D(0.0f, 1.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                           Vector3D(1.0f, 1.0f, 1.0f), GameObject::DefaultTagName(), uid, true, true, 0,
                                           false);
    }
};

TEST_F(StringPhysicsManagerSceneTest, TheStringsSettingsAndTheSegmentMarkerRoundTrip) {
    scene_ = MemoryPool::New<Scene>("Strings");
    StringPhysicsManager *manager = Object("Player strings", 5101)->AddComponent<StringPhysicsManager>();
    manager->prefabName = "StringSegment";
    manager->traversalSpeed = 2.5f;
    manager->strings.resize(2);
    manager->strings[0].numSegments = 24;
    manager->strings[0].anchorObjectName = "Puppet";
    // 0.125, like the 2.5 and 0.5 used here, is exact in binary, so rounding cannot blur the
    // comparison.
    manager->strings[0].tolerableDistance = 0.125f;
    manager->strings[0].gravityFactor = 0.5f;
    // Only the name is set on the second string; its 0 segments and gravity factor of 3 are
    // defaults, checked after reading.
    manager->strings[1].anchorObjectName = "Elsewhere";
    // Comes after the last assignment and the resize, so the records are built from the final
    // values.
    manager->RebuildPropertyRecords();
    Object("Segment", 5102)->AddComponent<StringSegment>()->RebuildPropertyRecords();

    const std::string text = Write();
    for (const char *needle : {"class StringPhysicsManager", "class StringSegment", "Puppet", "Elsewhere"}) {
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    }
    ReadBack(text);
    // Equal texts also cover written fields that no check below names, but a value missing from
    // both texts would go unnoticed, hence the field checks.
    EXPECT_EQ(Write(), text);

    // Stops the test before the indexing below; the children are expected in creation order,
    // manager first.
    ASSERT_EQ(scene_->rootTransform_->children_.size(), 2u);
    GameObject *strings = scene_->rootTransform_->children_[0]->GetGameObject();
    GameObject *segment = scene_->rootTransform_->children_[1]->GetGameObject();
    auto *read = strings->GetComponent<StringPhysicsManager>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->prefabName, "StringSegment");
    EXPECT_FLOAT_EQ(read->traversalSpeed, 2.5f);
    ASSERT_EQ(read->strings.size(), 2u);
    EXPECT_EQ(read->strings[0].numSegments, 24u);
    EXPECT_EQ(read->strings[0].anchorObjectName, "Puppet");
    EXPECT_FLOAT_EQ(read->strings[0].tolerableDistance, 0.125f);
    EXPECT_FLOAT_EQ(read->strings[0].gravityFactor, 0.5f);
    EXPECT_EQ(read->strings[1].numSegments, 0u);
    EXPECT_EQ(read->strings[1].anchorObjectName, "Elsewhere");
    EXPECT_FLOAT_EQ(read->strings[1].gravityFactor, 3.0f);
    EXPECT_TRUE(read->segmentObjects.empty()) << "reading spawns nothing";
    EXPECT_NE(segment->GetComponent<StringSegment>(), nullptr);
}

} // namespace
