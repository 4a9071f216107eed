/*
 * Builds scenes in memory, writes them through Serializer and compares the text with golden
 * fixture files. Most tests then pass the text to ReadBack and write again, which must give the
 * same bytes, so reader and writer are held to one format. A test fills scene_ before it calls
 * Write and fetches objects anew by uid after ReadBack. Fixed uids keep the text repeatable. The
 * last two tests call the writing functions directly to see single records and the handling of
 * null.
 */
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"
#include "tests/support/SceneRoundTrip.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using testing_support::FixturePath;
using testing_support::SceneMarker;
using testing_support::SceneMover;

namespace {

class SceneWriterTest : public testing_support::SceneRoundTrip {
protected:
    SceneWriterTest() : SceneRoundTrip("Out.scn.temp.1") {}

    // A scene object with a fixed uid under the object with the parent uid (0: the scene root).
    static GameObject *Place(const std::string &name, std::uint64_t uid, std::uint64_t parent,
                             const Vector3D &position = {0.0f, 0.0f, 0.0f},
                             const Vector3D &rotation = {0.0f, 0.0f, 0.0f}) {
        // The parent is named by uid, not by pointer, so callers create the scene first and place
        // a parent before its children.
        return MemoryPool::New<GameObject>(name, position, rotation, Vector3D{1.0f, 1.0f, 1.0f},
                                           GameObject::DefaultTagName(), uid, true, true, parent, false);
    }

    // A crate instance under the scene root, with its lid moved to the uid given.
    GameObject *PlaceCrate(Prefab *prefab, const std::string &name, std::uint64_t uid, std::uint64_t lidUid,
                           const Vector3D &position) {
        // Instantiate takes a uid for the instance's root only; the lid gets its own below,
        // because the golden text holds both.
        GameObject *crate = prefab->Instantiate(uid);
        crate->SetName(name);
        scene_->rootTransform_->AddChild(&crate->transform_);
        // Position and rotation are set after AddChild, so they are local to the scene root
        // whatever the change of parent did to them.
        crate->transform_.SetLocalPosition(position);
        crate->transform_.SetLocalRotation(0.0f, 0.0f, 0.0f);
        // Relies on the lid being the crate's first child.
        GameObject *lid = crate->transform_.GetChild(0)->GetGameObject();
        lid->SetUid(lidUid);
        lid->transform_.SetLocalRotation(0.0f, 30.0f, 0.0f);
        return crate;
    }

    // Marks a property as read from an update record: set and flagged as differing from the prefab.
    static void Override(Component *component, const std::string &path, const property::value &value) {
        // Assigning the member directly, as other tests do for plain objects, would change the
        // value but leave the flag unset. The final true is what makes this count as an update.
        ASSERT_TRUE(Serializer::ApplyVariable(component, PropertyRecord{path, value, nullptr, 0}, true)) << path;
    }

    void ExpectGolden(const std::string &text, const std::string &golden) {
        // The comparison is byte for byte, line ends included.
        const std::string expected = testing_support::ReadFileBytes(FixturePath("scenes/" + golden));
        EXPECT_EQ(text, expected) << golden;
        if (text != expected) {
            // On a mismatch the actual text is kept beside dir_, not inside it, for comparison
            // with the golden file. Binary mode keeps the line ends from being translated.
            std::ofstream(dir_.Path().parent_path() / ("actual-" + golden), std::ios::binary) << text;
        }
    }
};

TEST_F(SceneWriterTest, EmptySceneIsHeaderNameAndEnd) {
    scene_ = MemoryPool::New<Scene>("Empty");
    const std::string text = Write();
    // Scene text ends its lines with CR LF, whereas the record strings that WriteGameObject
    // returns, searched in a later test, end theirs with a bare LF.
    EXPECT_EQ(text, "$0Scene{\r\n  Name : {Empty}\r\n}\r\n");
    ExpectGolden(text, "Empty.scn");
    ReadBack(text);
    EXPECT_EQ(SceneManager::PendingSceneName, "Empty");
    EXPECT_EQ(Write(), text);
}

TEST_F(SceneWriterTest, NestedPlainObjectsWithComponents) {
    scene_ = MemoryPool::New<Scene>("Nested");
    // The uids form a chain: 1001 under the root, 1002 under 1001, 1003 under 1002. Delta then
    // goes back to the root, so the text has to close three levels before its record.
    GameObject *a = Place("Alpha", 1001, 0, {0.0f, 1.0f, 0.0f});
    auto *mover = a->AddComponent<SceneMover>();
    mover->speed = 3.0f;
    mover->values = {4, 5};
    GameObject *b = Place("Beta", 1002, 1001, {0.0f, 0.0f, 2.0f}, {0.0f, 90.0f, 0.0f});
    b->AddComponent<SceneMarker>()->flag = true;
    Place("Gamma", 1003, 1002);
    GameObject *c = Place("Delta", 1004, 0);
    c->SetTag("Props");
    c->SetActive(false, true);
    // This marker keeps its default values, and the mover added next gives Delta two components,
    // so their order in the text is tested too.
    c->AddComponent<SceneMarker>();
    c->AddComponent<SceneMover>()->label = "second";

    const std::string text = Write();
    ExpectGolden(text, "Nested.scn");
    ReadBack(text);
    EXPECT_EQ(Write(), text);
}

TEST_F(SceneWriterTest, PrefabInstanceWritesOnlyItsChanges) {
    Prefab *prefab = LoadCrateSilently();
    ASSERT_NE(prefab, nullptr);
    scene_ = MemoryPool::New<Scene>("Instances");
    GameObject *crate = PlaceCrate(prefab, "Crate A", 2001, 2002, {5.0f, 0.0f, 0.0f});
    // These values are the ones that the reader test expects from the same fixture: speed 4, label
    // "big", no marker on the crate.
    Override(crate->GetComponent<SceneMover>(), "SceneMover/speed", 4.0f);
    Override(crate->GetComponent<SceneMover>(), "SceneMover/label", std::string("big"));
    // A removal has to be written as a record of its own; otherwise the marker would come back
    // when the instance is rebuilt from the prefab.
    ASSERT_TRUE(crate->RemoveComponent<SceneMarker>());
    GameObject *lid = crate->transform_.GetChild(0)->GetGameObject();
    lid->transform_.SetLocalPosition(0.0f, 1.5f, 0.0f);
    lid->AddComponent<SceneMarker>()->power = 8;
    // The note is a plain object that hangs under the instance, so it has no template to be
    // compared with.
    Place("Note", 2003, 2001)->AddComponent<SceneMarker>();

    const std::string text = Write();
    ExpectGolden(text, "PrefabInstance.scn");
    ReadBack(text);
    EXPECT_EQ(Write(), text);
}

// An instance placed under an object of another instance stays an instance of its own prefab: it is written as
// a record of its own with its own uid list, read back under the same object, and written again alike.
TEST_F(SceneWriterTest, InstanceInsideAnotherInstanceKeepsItsOwnRecord) {
    Prefab *prefab = LoadCrateSilently();
    ASSERT_NE(prefab, nullptr);
    scene_ = MemoryPool::New<Scene>("Stacked");
    GameObject *outer = PlaceCrate(prefab, "Outer", 2101, 2102, {1.0f, 0.0f, 0.0f});
    // PlaceCrate would hang the instance under the scene root, so the inner one is built by hand
    // and added to the outer lid.
    GameObject *inner = prefab->Instantiate(2103);
    inner->SetName("Inner");
    outer->transform_.GetChild(0)->AddChild(&inner->transform_);
    inner->transform_.GetChild(0)->GetGameObject()->SetUid(2104);
    inner->transform_.SetLocalPosition(0.0f, 2.0f, 0.0f);
    EXPECT_EQ(inner->prefabRoot_.Get(), inner);

    const std::string text = Write();
    EXPECT_NE(text.find("Name : {Inner}"), std::string::npos) << text;
    // The inner root must not show up as a changed object of the outer instance. A search that
    // expects no hit also passes when only the spacing differs, so keep this pattern in step with
    // the writer's indentation and line ends.
    EXPECT_EQ(text.find("$1UpdateGameObject{\r\n    UID : {2103}"), std::string::npos) << text;
    ReadBack(text);
    GameObject *readOuter = ObjectRegistry::FindByUid(2101);
    GameObject *readInner = ObjectRegistry::FindByUid(2103);
    ASSERT_NE(readOuter, nullptr);
    ASSERT_NE(readInner, nullptr);
    ASSERT_NE(ObjectRegistry::FindByUid(2102), nullptr) << "the outer lid keeps its uid";
    ASSERT_NE(ObjectRegistry::FindByUid(2104), nullptr) << "the inner lid keeps its uid";
    EXPECT_EQ(readInner->GetName(), "Inner");
    EXPECT_EQ(readInner->transform_.GetParent(), &ObjectRegistry::FindByUid(2102)->transform_);
    EXPECT_EQ(readInner->prefabRoot_.Get(), readInner);
    EXPECT_EQ(readOuter->prefabRoot_.Get(), readOuter);
    // Membership follows the nearest instance: the inner lid belongs to Inner, although it also
    // lies below Outer.
    EXPECT_EQ(ObjectRegistry::FindByUid(2104)->prefabRoot_.Get(), readInner);
    EXPECT_FLOAT_EQ(readInner->transform_.localPosition_.y, 2.0f);
    EXPECT_EQ(Write(), text);
}

TEST_F(SceneWriterTest, TwoComponentsOfOneTypeAgainstOneTemplateComponent) {
    Prefab *prefab = LoadCrateSilently();
    ASSERT_NE(prefab, nullptr);
    scene_ = MemoryPool::New<Scene>("Twins");
    GameObject *crate = PlaceCrate(prefab, "Crate B", 3001, 3002, {0.0f, 0.0f, 0.0f});
    // No object operation gives an object two components of one class; the list is filled by hand.
    auto *twin = MemoryPool::New<SceneMover>();
    // AddComponent is bypassed here, so owner, list entry and records are set up step by step. The
    // records come last, since the Override below looks up "SceneMover/count" among them.
    twin->Attach(crate, SceneMover::kTypeName);
    crate->components_.push_back(twin);
    twin->RebuildPropertyRecords();
    // GetComponent yields the first SceneMover, so that one gets 1 and the twin gets 2.
    Override(crate->GetComponent<SceneMover>(), "SceneMover/count", 1);
    Override(twin, "SceneMover/count", 2);

    const std::string text = Write();
    ExpectGolden(text, "TwoOfOneType.scn");

    // Both update records name the same type, and the reader finds the first component of that type for each:
    // the second record's values land on the one component the instance gets.
    ReadBack(text);
    GameObject *read = ObjectRegistry::FindByUid(3001);
    ASSERT_NE(read, nullptr);
    // The crate was written with three components, its mover, its marker and the twin, but only
    // the two from the template come back. The text is therefore not written a second time for
    // comparison.
    ASSERT_EQ(read->components_.size(), 2u);
    // The first record sets 1 and the second replaces it with 2.
    EXPECT_EQ(read->GetComponent<SceneMover>()->count, 2);
}

TEST_F(SceneWriterTest, UnresolvedPrefabOrTemplateWritesPlainComponents) {
    Prefab *prefab = LoadCrateSilently();
    ASSERT_NE(prefab, nullptr);
    scene_ = MemoryPool::New<Scene>("Orphans");
    GameObject *crate = PlaceCrate(prefab, "Crate C", 4001, 4002, {0.0f, 0.0f, 0.0f});
    GameObject *lid = crate->transform_.GetChild(0)->GetGameObject();
    lid->prefabChildId_ = 12345; // no template object has this uid
    // Although an update record is asked for, there is no template lid to compare with, so the
    // component is written in full.
    const std::string lidRecord = Serializer::WriteGameObject(lid, Serializer::kUpdateRecord);
    EXPECT_NE(lidRecord.find("    $2Component{\n      Name : {class SceneMover}\n"), std::string::npos) << lidRecord;
    EXPECT_EQ(lidRecord.find("UpdateComponent"), std::string::npos) << lidRecord;

    // The prefab's uid names no prefab: "Prefab" is written, but no PrefabInstance record and full components.
    prefab->RemoveInstance(crate);
    crate->prefab_.WriteUid(999);
    const std::string crateRecord = Serializer::WriteGameObject(crate, Serializer::kObjectRecord);
    EXPECT_NE(crateRecord.find("    Prefab : {999}\n"), std::string::npos) << crateRecord;
    EXPECT_EQ(crateRecord.find("PrefabInstance"), std::string::npos) << crateRecord;
    EXPECT_NE(crateRecord.find("$2Component{\n      Name : {class SceneMarker}"), std::string::npos) << crateRecord;
}

TEST_F(SceneWriterTest, NullSceneIsReported) {
    testing_support::CaptureOutput();
    EXPECT_FALSE(Serializer::WriteScene(nullptr, SceneManager::TempScenePath));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "scene is empty!\n");
    // A null component yields an empty string, so appending the result adds nothing to a record.
    EXPECT_EQ(Serializer::WriteComponent(nullptr, 7), "");
}

} // namespace
