/*
 * Follows prefabs from text to template tree to instances and back to destruction. Reading builds
 * standalone objects, the first of which becomes the root; Instantiate copies that tree into scene
 * objects with new uids, linked to the prefab and to their template objects. The prefab's
 * instances_ list and each object's prefab_ reference point at each other, so either side must be
 * able to go first, and many tests check just that. An object outside the tree is not freed with
 * its prefab, so tests that load the crate file destroy its loose object themselves.
 */
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using testing_support::DestroyLooseCrateObject;
using testing_support::FixturePath;
using testing_support::kCrateLid;
using testing_support::kCrateLoose;
using testing_support::kCrateRoot;
using testing_support::SceneMarker;
using testing_support::SceneMover;

namespace {

// Reads a prefab without a file. The result is null when the text holds no usable prefab or when
// its uid is already taken.
Prefab *ReadPrefabText(const std::string &text) {
    std::istringstream in(text);
    return Serializer::ReadPrefab(in);
}

// Gives one object record at depth 1, with default transform and tag; parent 0 means no parent.
// Callers wrap it in a Prefab record and splice extra lines in by searching for the Tag line or
// the closing brace, so the spacing here must stay as it is.
std::string ObjectRecord(const std::string &name, std::uint64_t uid, std::uint64_t parent) {
    return "  $1GameObject{\n    Name : {" + name + "}\n    Tag : {NoCollision}\n    UID : {" + std::to_string(uid) +
           "}\n    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {" + std::to_string(parent) +
           "}\n    Local Position : {0.000000, 0.000000, 0.000000}\n"
           "    Local Rotation : {0.000000, 0.000000, 0.000000}\n    Local Scale : {1.000000, 1.000000, 1.000000}\n  "
           "}\n";
}

class PrefabTest : public testing_support::SceneWorld {
protected:
    // Output is captured during the load so that a test can check that it was silent. Loading can
    // fail, so callers check the pointer before they use it.
    Prefab *LoadCrate() {
        testing_support::CaptureOutput();
        Prefab *prefab = Prefab::LoadFromFile(FixturePath("prefabs/Crate.pfb"));
        output_ = testing_support::TakeCapturedOutput();
        return prefab;
    }

    std::string output_;
};

TEST_F(PrefabTest, FileLoadsAsTemplateTreeOfStandaloneObjects) {
    Prefab *prefab = LoadCrate();
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(output_, "");
    EXPECT_EQ(AssetManager::PrefabMap.at(900002), prefab);
    EXPECT_EQ(AssetManager::FindPrefab("Crate"), prefab);
    EXPECT_EQ(AssetManager::FindPrefab("crate"), nullptr);
    EXPECT_EQ(prefab->GetName(), "Crate");
    // The list keeps file order and includes the loose object, which is not part of the tree.
    EXPECT_EQ(prefab->objects_, (std::vector<std::uint64_t>{kCrateRoot, kCrateLid, kCrateLoose}));

    GameObject *root = prefab->root_;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->uid_, kCrateRoot);
    EXPECT_EQ(ObjectRegistry::MapOf(root), ObjectRegistry::Map::Standalone);
    EXPECT_EQ(root->tag_.name, "Props");
    ASSERT_EQ(root->transform_.GetChildCount(), 1u);
    GameObject *lid = root->transform_.GetChild(0)->GetGameObject();
    EXPECT_EQ(lid->GetName(), "Lid");
    EXPECT_EQ(ObjectRegistry::MapOf(lid), ObjectRegistry::Map::Standalone);
    // The fixture has this child switched off, so the flag is seen to come from the file and not
    // from a default.
    EXPECT_FALSE(lid->isActiveSelf);
    EXPECT_FLOAT_EQ(lid->transform_.localPosition_.y, 1.0f);
    EXPECT_FLOAT_EQ(lid->transform_.localRotation_.y, 90.0f);

    ASSERT_EQ(root->components_.size(), 2u);
    auto *mover = root->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 2.5f);
    EXPECT_EQ(mover->count, 0) << "key lines of component records are not read from prefab files";
    EXPECT_NE(root->GetComponent<SceneMarker>(), nullptr);
    ASSERT_NE(lid->GetComponent<SceneMover>(), nullptr);
    EXPECT_EQ(lid->GetComponent<SceneMover>()->label, "lid");

    // An object whose parent is 0 and which is not the first stays outside the tree.
    GameObject *loose = ObjectRegistry::FindByUid(kCrateLoose);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(root->transform_.FindChildByUid(kCrateLoose), nullptr);
    EXPECT_FALSE(loose->transform_.parent_.IsSet());
    // It has no parent to take it along when the tree is freed, so it must be destroyed by hand.
    DestroyLooseCrateObject();
}

TEST_F(PrefabTest, VersionLineAndFailedFirstRecordLeaveThePrefabWithoutRoot) {
    // The first object names a parent that does not exist: it is dropped, and the next one does not become root.
    const std::string text = "$Version : {2}\n$0Prefab{\n  Name : {Broken}\n  UID : {77}\n" +
                             ObjectRecord("Orphan", kCrateRoot, kCrateLoose) + ObjectRecord("Second", kCrateLid, 0) +
                             "}\n";
    testing_support::CaptureOutput();
    Prefab *prefab = ReadPrefabText(text);
    const std::string output = testing_support::TakeCapturedOutput();
    ASSERT_NE(prefab, nullptr);
    // The parent is looked up among the objects already read, so a record has to come after its
    // parent's. One that does not is reported by name together with the missing uid.
    EXPECT_EQ(output, "Warning: a GameObject was left out (GameObject \"Orphan\": its parent " +
                          std::to_string(kCrateLoose) + " is not read before it; its children go too)\n");
    EXPECT_EQ(prefab->GetName(), "Broken");
    EXPECT_EQ(prefab->root_, nullptr);
    EXPECT_EQ(ObjectRegistry::FindByUid(kCrateRoot), nullptr);
    // Only objects that were kept are listed: the orphan is gone, while Second is read and
    // registered without belonging to any tree.
    EXPECT_EQ(prefab->objects_, (std::vector<std::uint64_t>{kCrateLid}));
    GameObject *second = ObjectRegistry::FindByUid(kCrateLid);
    ASSERT_NE(second, nullptr);
    // With root_ null the prefab has no tree to free it with, so the test does it.
    GameObject::Destroy(second);
}

TEST_F(PrefabTest, MissingNestedPrefabGivesCorruptedTemplateObject) {
    std::string record = ObjectRecord("Nested", kCrateRoot, 0);
    // Inserted between the Name and Tag lines of the record, which turns a plain object into an
    // instance of prefab 31337.
    record.insert(record.find("    Tag"), "    Prefab : {31337}\n");
    const std::string text =
        "$0Prefab{\n  Name : {Outer}\n  UID : {78}\n" + record + ObjectRecord("Inner", kCrateLid, kCrateRoot) + "}\n";
    testing_support::CaptureOutput();
    Prefab *prefab = ReadPrefabText(text);
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "Warning: prefab 31337 is missing (GameObject \"Nested\": objects using it load without its parts and "
              "are marked corrupted)\n");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    EXPECT_TRUE(prefab->root_->isCorrupted);
    // The flag is raised for a template object too, before any instance of the prefab is placed in
    // a scene.
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 1);
    EXPECT_EQ(ObjectRegistry::MapOf(prefab->root_), ObjectRegistry::Map::Standalone);
    // A missing prefab costs the object only the parts it would have brought; children recorded in
    // the outer file are still attached.
    ASSERT_EQ(prefab->root_->transform_.GetChildCount(), 1u);
    EXPECT_EQ(prefab->root_->transform_.GetChild(0)->GetGameObject()->GetName(), "Inner");
}

TEST_F(PrefabTest, ComponentChangeRecordsArePassedOverInPrefabFiles) {
    // A template holds whole components: update and remove records are no records of their own there, so the
    // component stays, and a Variable inside an update record is the last component record's, not marked as a
    // change from a prefab.
    std::string record = ObjectRecord("Root", kCrateRoot, 0);
    // The last brace indented by two spaces closes the object record, so the component records
    // land inside it, one level deeper.
    record.insert(record.rfind("  }"), "    $2Component{\n      Name : {class SceneMover}\n    }\n"
                                       "    $2RemoveComponent{\n      Name : {class SceneMover}\n    }\n"
                                       "    $2UpdateComponent{\n      Name : {class SceneMarker}\n"
                                       "      $3Variable{\n        Name : {SceneMover/speed}\n        Type : {2}\n"
                                       "        Value : {4.000000}\n      }\n    }\n");
    const std::string text = "$0Prefab{\n  Name : {Changes}\n  UID : {79}\n" + record + "}\n";
    testing_support::CaptureOutput();
    Prefab *prefab = ReadPrefabText(text);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    // A count of 1 shows two things: the remove record took nothing away, and the update record
    // for SceneMarker did not create that component.
    ASSERT_EQ(prefab->root_->components_.size(), 1u);
    auto *mover = prefab->root_->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    // The variable sits inside the SceneMarker update record but reaches the SceneMover, because
    // that is the last component that was really read.
    EXPECT_FLOAT_EQ(mover->speed, 4.0f);
    for (const PropertyRecord &property : mover->propertyRecords_) {
        SCOPED_TRACE(property.path);
        EXPECT_EQ(property.flags & property::flags::kDiffersFromPrefab, 0u);
    }
}

TEST_F(PrefabTest, FilesWithoutUsablePrefabRecordGiveNull) {
    struct Case {
        const char *what;
        std::string text;
        std::string output;
    };
    // Only the cut-short header is reported. Text without any Prefab record gives null quietly,
    // and an object record found before one creates no object.
    const std::vector<Case> cases = {
        {"empty file", "", ""},
        {"objects only", ObjectRecord("Lonely", kCrateRoot, 0), ""},
        {"header cut short", "$0Prefab{\n  Name : {Cut}\n", "Scene : An error occured!\n"},
    };
    for (const Case &c : cases) {
        testing_support::CaptureOutput();
        EXPECT_EQ(ReadPrefabText(c.text), nullptr) << c.what;
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.output) << c.what;
        // Each refused text must leave no object behind, so that the next case starts from an
        // empty registry.
        EXPECT_EQ(ObjectRegistry::Count(), 0u) << c.what;
    }
    testing_support::CaptureOutput();
    EXPECT_EQ(Prefab::LoadFromFile(FixturePath("prefabs/NoSuchPrefab.pfb")), nullptr);
    // For a path that cannot be read the message names the file, so only that part of the text is
    // checked.
    EXPECT_NE(testing_support::TakeCapturedOutput().find("NoSuchPrefab.pfb"), std::string::npos);
}

TEST_F(PrefabTest, RootNamingItselfAsParentAndUnreachableObjects) {
    // The root names itself as its parent; a cut-short record ends with uid 0, which no lookup of a standalone uid
    // finds.
    const std::string text = "$0Prefab{\n  Name : {Odd}\n  UID : {79}\n" +
                             ObjectRecord("Root", kCrateRoot, kCrateRoot) + ObjectRecord("Lid", kCrateLid, kCrateRoot) +
                             "  $1GameObject{\n    Name : {Cut}\n";
    testing_support::CaptureOutput();
    Prefab *prefab = ReadPrefabText(text);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Component : An error occured!\n");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    EXPECT_FALSE(prefab->root_->transform_.parent_.IsSet()) << "the root has no parent";
    // The world matrix is built by going up through the parents, so a root that was its own parent
    // would never let this call return.
    EXPECT_EQ(prefab->root_->transform_.GetWorldMatrix().GetTranslation().y, 0.0f) << "no parent loop to walk";
    ASSERT_EQ(prefab->root_->transform_.GetChildCount(), 1u);
    EXPECT_EQ(ObjectRegistry::Count(), 2u) << "the cut-short object, which nothing could reach, is gone";
}

TEST_F(PrefabTest, SecondPrefabWithTheSameUidIsNotKept) {
    // A prefab without objects is still valid: it gets a pointer and an entry in the map, only
    // without a root.
    Prefab *first = ReadPrefabText("$0Prefab{\n  Name : {First}\n  UID : {500}\n}\n");
    ASSERT_NE(first, nullptr);
    Prefab *second = ReadPrefabText("$0Prefab{\n  Name : {Second}\n  UID : {500}\n" +
                                    ObjectRecord("Template", kCrateRoot, 0) + "}\n");
    // The first prefab read keeps uid 500. The second is refused only after its template was read,
    // so its objects have to be cleaned up as well.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(AssetManager::PrefabMap.size(), 1u);
    EXPECT_EQ(AssetManager::FindPrefab("First"), first);
    EXPECT_EQ(AssetManager::FindPrefab("Second"), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByUid(kCrateRoot), nullptr) << "the refused prefab's template is gone with it";
}

TEST_F(PrefabTest, NameIsThePrefabsOwnNotThePathsName) {
    // The dot in the name is the point of this test: the path becomes Crate.v2.pfb, and the base
    // class name stops at Crate, while the prefab's own name keeps the whole text.
    Prefab *prefab = MemoryPool::New<Prefab>("Crate.v2", nullptr, 5);
    EXPECT_EQ(prefab->GetName(), "Crate.v2");
    EXPECT_EQ(prefab->Asset::GetName(), "Crate");
    EXPECT_EQ(prefab->uid_, 5u);
    EXPECT_EQ(prefab->fullPath_, AssetRoot + "Prefabs\\Crate.v2.pfb");
    MemoryPool::Delete(prefab);

    // A uid with all bits set is a request to draw one, not a value to store, so the result must
    // differ from it and be at least UidRangeLow.
    Prefab *fresh = MemoryPool::New<Prefab>("Fresh", nullptr, ~std::uint64_t{0});
    EXPECT_NE(fresh->uid_, ~std::uint64_t{0});
    EXPECT_GE(fresh->uid_, UidRangeLow);
    MemoryPool::Delete(fresh);
}

TEST_F(PrefabTest, ConstructorCopiesTheGivenTreeAsStandaloneObjects) {
    GameObject *source = testing_support::ObjectWorld::Make("Source");
    GameObject *child = testing_support::ObjectWorld::MakeChild(source, "Child", {0.0f, 2.0f, 0.0f});
    child->AddComponent<SceneMarker>()->power = 9;
    Prefab *prefab = MemoryPool::New<Prefab>("Copied", source, 6);
    // Destroying the source before the checks proves that the template is a copy and shares no
    // objects or components with it.
    GameObject::Destroy(source);
    ASSERT_NE(prefab->root_, nullptr);
    EXPECT_EQ(ObjectRegistry::MapOf(prefab->root_), ObjectRegistry::Map::Standalone);
    ASSERT_EQ(prefab->root_->transform_.GetChildCount(), 1u);
    GameObject *copy = prefab->root_->transform_.GetChild(0)->GetGameObject();
    // The whole tree changes class, not just its root, so children of a template cannot be found
    // by name in the scene.
    EXPECT_EQ(ObjectRegistry::MapOf(copy), ObjectRegistry::Map::Standalone);
    ASSERT_NE(copy->GetComponent<SceneMarker>(), nullptr);
    EXPECT_EQ(copy->GetComponent<SceneMarker>()->power, 9);
    MemoryPool::Delete(prefab);
}

TEST_F(PrefabTest, InstancesAreLinkedCopiesWithNewUids) {
    Prefab *prefab = LoadCrate();
    ASSERT_NE(prefab, nullptr);
    // A uid of 0 asks for a new one for the root. Children get new uids as well, so two instances
    // of one prefab can stand in the same scene.
    GameObject *instance = prefab->Instantiate(0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(UidClassOf(instance->uid_), UidClass::Scene);
    EXPECT_NE(instance->uid_, 0u);
    EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{instance}));
    EXPECT_EQ(instance->transform_.parent_.IsSet(), false);
    ASSERT_EQ(instance->transform_.GetChildCount(), 1u);
    GameObject *lid = instance->transform_.GetChild(0)->GetGameObject();
    EXPECT_EQ(UidClassOf(lid->uid_), UidClass::Scene);
    EXPECT_NE(lid->uid_, kCrateLid);

    for (GameObject *object : {instance, lid}) {
        EXPECT_EQ(object->prefab_.Get(), prefab) << object->GetName();
        // prefabRoot_ names the top of the instance, also on the root itself, so any part can find
        // the instance it belongs to.
        EXPECT_EQ(object->prefabRoot_.Get(), instance) << object->GetName();
    }
    // The uid of the template object is kept here; with new uids on each instance, it is the only
    // way to match a part with its original.
    EXPECT_EQ(instance->prefabChildId_, kCrateRoot);
    EXPECT_EQ(lid->prefabChildId_, kCrateLid);
    ASSERT_NE(instance->GetComponent<SceneMover>(), nullptr);
    EXPECT_FLOAT_EQ(instance->GetComponent<SceneMover>()->speed, 2.5f);

    // A nonzero uid is taken as it is for the root.
    GameObject *fixed = prefab->Instantiate(1234);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->uid_, 1234u);
    EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{instance, fixed}));

    // Destroying a child of an instance removes nothing; destroying an instance root removes that instance.
    GameObject *fixedLid = fixed->transform_.GetChild(0)->GetGameObject();
    // The list holds instance roots only, so the lid is unlinked without a change in its length.
    GameObject::Destroy(fixedLid);
    EXPECT_EQ(prefab->instances_.size(), 2u);
    GameObject::Destroy(instance);
    EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{fixed}));
    GameObject::Destroy(fixed);
    EXPECT_TRUE(prefab->instances_.empty());
    DestroyLooseCrateObject();
}

TEST_F(PrefabTest, RemoveInstanceUnlinksTheWholeTree) {
    Prefab *prefab = LoadCrate();
    ASSERT_NE(prefab, nullptr);
    GameObject *instance = prefab->Instantiate(0);
    GameObject *lid = instance->transform_.GetChild(0)->GetGameObject();
    // The call works on the tree below the object it is given: the lid loses its links while its
    // parent remains a listed instance.
    prefab->RemoveInstance(lid); // not listed: only unlinked
    EXPECT_EQ(prefab->instances_.size(), 1u);
    EXPECT_FALSE(lid->prefab_.IsSet());
    EXPECT_EQ(lid->prefabChildId_, 0u);
    prefab->RemoveInstance(instance);
    EXPECT_TRUE(prefab->instances_.empty());
    EXPECT_FALSE(instance->prefab_.IsSet());
    // The stored uid must be cleared along with the pointer, or the reference could be resolved to
    // the prefab again later.
    EXPECT_EQ(instance->prefab_.uid, 0u);
    EXPECT_EQ(instance->prefabRoot_.Get(), nullptr);
    EXPECT_EQ(instance->prefabChildId_, 0u);
    // RemoveInstance only cuts the links; the object lives on as an ordinary scene object until it
    // is destroyed.
    GameObject::Destroy(instance);
    DestroyLooseCrateObject();
}

TEST_F(PrefabTest, InstancesOutliveTheirPrefab) {
    Prefab *prefab = LoadCrate();
    ASSERT_NE(prefab, nullptr);
    GameObject *instance = prefab->Instantiate(0);
    // Freeing a prefab clears the references its instances hold to it but leaves the instances
    // themselves in the scene.
    DestroyPrefabs();
    EXPECT_EQ(ObjectRegistry::FindByUid(kCrateRoot), nullptr) << "the template tree goes with its prefab";
    ASSERT_NE(ObjectRegistry::FindByUid(instance->uid_), nullptr);
    EXPECT_FALSE(instance->prefab_.IsSet());
    GameObject::Destroy(instance); // must not reach the freed prefab
    DestroyLooseCrateObject();
}

// Two instances that share a uid, destroyed in either order and before or after their prefab: the list only ever
// holds live instances, and an instance that outlives the prefab no longer names it.
TEST_F(PrefabTest, DestroyedInstanceLeavesTheListWhateverTheOrder) {
    struct Case {
        const char *what;
        bool secondFirst;  // the instance made second is destroyed first
        bool prefabBefore; // the prefab is freed before the second destruction
    };
    const Case cases[] = {
        {"second instance, then first, then prefab", true, false},
        {"first instance, then second, then prefab", false, false},
        {"second instance, then prefab, then first", true, true},
        {"first instance, then prefab, then second", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prefab *prefab = LoadCrate();
        ASSERT_NE(prefab, nullptr);
        // Both get uid 5150, so the list must tell them apart by pointer. Matching by uid could
        // strike out first when second is destroyed, leaving a freed object in the list.
        GameObject *first = prefab->Instantiate(5150);
        GameObject *second = prefab->Instantiate(5150);
        ASSERT_TRUE(first && second);
        ASSERT_EQ(prefab->instances_, (std::vector<GameObject *>{first, second}));
        // In the first case second is early and first is late, so the list goes from {first,
        // second} to {first} and then to empty.
        GameObject *early = c.secondFirst ? second : first;
        GameObject *late = c.secondFirst ? first : second;
        GameObject::Destroy(early);
        EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{late}));
        if (c.prefabBefore) {
            DestroyPrefabs(); // walks the list: it must hold no destroyed instance
            EXPECT_FALSE(late->prefab_.IsSet());
        }
        GameObject::Destroy(late);
        if (!c.prefabBefore) {
            EXPECT_TRUE(prefab->instances_.empty());
            // Needed on this path too: the next turn loads the same file, whose prefab uid and
            // object uids must be free again.
            DestroyPrefabs();
        }
        DestroyLooseCrateObject();
    }
}

TEST_F(PrefabTest, InstanceWithChangedUidLeavesTheList) {
    Prefab *prefab = LoadCrate();
    ASSERT_NE(prefab, nullptr);
    GameObject *instance = prefab->Instantiate(0);
    GameObject *other = prefab->Instantiate(0);
    // The new uid is unlike the one the instance was listed with, and unlike that of other.
    // Destruction must still find the right entry, so it cannot rely on the uid given at creation.
    instance->SetUid(other->uid_ + 1);
    GameObject::Destroy(instance);
    EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{other}));
    GameObject::Destroy(other);
    DestroyLooseCrateObject();
}

// A prefab file whose objects name the prefab itself, at the top of the tree or below it: each such object is
// refused with one message and read as an object whose prefab is missing, so the template never holds itself.
TEST_F(PrefabTest, ObjectNamingItsOwnPrefabIsRefused) {
    std::string self = ObjectRecord("Self", kCrateLid, kCrateRoot);
    // 79 is the uid in the header below. The header is read before the objects, so the reader can
    // recognise the reference although the prefab is not finished.
    self.insert(self.find("    Tag"), "    Prefab : {79}\n");
    std::string loose = ObjectRecord("Loose Self", kCrateLoose, 0);
    loose.insert(loose.find("    Tag"), "    Prefab : {79}\n");
    const std::string text =
        "$0Prefab{\n  Name : {Loop}\n  UID : {79}\n" + ObjectRecord("Root", kCrateRoot, 0) + self + loose + "}\n";
    testing_support::CaptureOutput();
    Prefab *prefab = ReadPrefabText(text);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Prefab cannot hold an instance of itself : Loop (79)\n"
                                                     "Prefab cannot hold an instance of itself : Loop (79)\n");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->instances_.empty());
    EXPECT_FALSE(prefab->HoldsInstanceOf(prefab));
    // Two objects are corrupted here, yet the value is 1: it is a flag and not a count.
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 1);
    ASSERT_EQ(prefab->root_->transform_.GetChildCount(), 1u);
    GameObject *child = prefab->root_->transform_.GetChild(0)->GetGameObject();
    EXPECT_EQ(child->uid_, kCrateLid);
    EXPECT_TRUE(child->isCorrupted);
    EXPECT_FALSE(child->prefab_.IsSet());
    EXPECT_EQ(ObjectRegistry::MapOf(child), ObjectRegistry::Map::Standalone);
    // Refused references do not drop the objects: all three keep their uids and their places in
    // the list.
    EXPECT_EQ(prefab->objects_, (std::vector<std::uint64_t>{kCrateRoot, kCrateLid, kCrateLoose}));
    // The refused object outside the tree is a loose standalone object, as any object left outside the tree.
    GameObject *outside = ObjectRegistry::FindByUid(kCrateLoose);
    ASSERT_NE(outside, nullptr);
    EXPECT_TRUE(outside->isCorrupted);
    // Frees the template with its corrupted child; the loose object is not reached from the root
    // and needs the next call.
    DestroyPrefabs();
    DestroyLooseCrateObject();
}

// The template of one prefab holds an instance of another whose template holds an instance of the first: each
// holds an instance of the other, through the nesting, and of itself.
TEST_F(PrefabTest, HoldsInstanceOfFollowsNestedInstances) {
    const std::string text =
        "$0Prefab{\n  Name : {Inner}\n  UID : {81}\n" + ObjectRecord("Inner Root", kCrateRoot, 0) + "}\n";
    // Must be read first: the outer text refers to uid 81, which has to be known by then. The
    // three crate uids serve here only as distinct template uids.
    Prefab *inner = ReadPrefabText(text);
    ASSERT_NE(inner, nullptr);
    std::string nested = ObjectRecord("Nested Inner", kCrateLoose, kCrateLid);
    nested.insert(nested.find("    Tag"), "    Prefab : {81}\n");
    Prefab *outer = ReadPrefabText("$0Prefab{\n  Name : {Outer}\n  UID : {82}\n" +
                                   ObjectRecord("Outer Root", kCrateLid, 0) + nested + "}\n");
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(outer->HoldsInstanceOf(inner));
    EXPECT_FALSE(inner->HoldsInstanceOf(outer));
    // Holding an instance of another prefab does not count as holding itself, and null is answered
    // with false.
    EXPECT_FALSE(outer->HoldsInstanceOf(outer));
    EXPECT_FALSE(outer->HoldsInstanceOf(nullptr));
    // A template object of the inner prefab made to name the outer one closes the loop.
    inner->root_->prefab_.SetResolved(outer->uid_, outer->GetName(), outer);
    EXPECT_TRUE(inner->HoldsInstanceOf(outer));
    EXPECT_TRUE(outer->HoldsInstanceOf(outer));
    EXPECT_TRUE(inner->HoldsInstanceOf(inner));
    // The link was set by hand and not by Instantiate, so it is taken off by hand before the
    // prefabs are freed.
    inner->root_->prefab_.Reset();
    DestroyPrefabs();
}

} // namespace
