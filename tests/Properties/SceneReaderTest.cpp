/*
 * Feeds scene text to Serializer::ReadScene and checks both the objects it builds and the exact
 * messages it prints. ReadFixture takes the text from a fixture file and ReadText from a string;
 * both leave the result in scene_ and the messages in output_. The tests then look objects up by
 * uid in the global ObjectRegistry and inspect their transforms, components and prefab links.
 * Where a scene uses the crate prefab, LoadCrate has to run before the read. The registry and the
 * SceneManager statics are shared, so a test that reads more than once deletes the earlier scene
 * first.
 */
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing_support::FixturePath;
using testing_support::kCrateLid;
using testing_support::SceneMarker;
using testing_support::SceneMover;

namespace {

class SceneReaderTest : public testing_support::SceneFileWorld {
protected:
    // A failed ASSERT returns only from this helper: the test is marked as failed, but its
    // remaining lines still run.
    void LoadCrate() { ASSERT_NE(LoadCrateSilently(), nullptr); }

    // Reads a scene file of the fixtures; the messages printed are kept in output_.
    void ReadFixture(const std::string &name) {
        // The file is opened before the capture starts, so output_ holds only what the read itself
        // printed.
        std::ifstream in = Serializer::OpenFile(FixturePath("scenes/" + name));
        ASSERT_TRUE(in.is_open()) << name;
        // Capturing begins after the open check because a failed ASSERT returns at once and would
        // leave the capture running.
        testing_support::CaptureOutput();
        scene_ = Serializer::ReadScene(in);
        output_ = testing_support::TakeCapturedOutput();
    }

    // Does the same as ReadFixture for text given in place. Neither helper deletes the scene that
    // scene_ held before; the pointer is simply overwritten.
    void ReadText(const std::string &text) {
        std::istringstream in(text);
        testing_support::CaptureOutput();
        scene_ = Serializer::ReadScene(in);
        output_ = testing_support::TakeCapturedOutput();
    }

    // Asks the registry, not scene_, so a null result means that no registered object has the uid
    // at all.
    static GameObject *Find(std::uint64_t uid) { return ObjectRegistry::FindByUid(uid); }

    static bool IsUnderRoot(GameObject *object) {
        return SceneRootOf(object) != nullptr && SceneRootOf(object)->uid_ == 0;
    }

    static GameObject *SceneRootOf(GameObject *object) {
        Transform *transform = &object->transform_;
        while (transform->parent_.IsSet() && transform->GetParent()) {
            transform = transform->GetParent();
        }
        GameObject *top = transform->GetGameObject();
        return top;
    }

    // The record of the component with exactly the path.
    static const PropertyRecord *RecordOf(Component *component, const std::string &path) {
        // Compares whole paths, unlike the loose segment matching the reader falls back on. The
        // result points into the component's own list, so it is good only until that list changes.
        for (const PropertyRecord &record : component->propertyRecords_) {
            if (record.path == path) {
                return &record;
            }
        }
        return nullptr;
    }

    std::string output_;
};

// A prefab that cannot be found does not cost the object: it is built from the keys in its own
// record and marked, and the read goes on.
TEST_F(SceneReaderTest, MissingPrefabGivesCorruptedPlainObject) {
    ReadFixture("read/MissingPrefab.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "Warning: prefab 424242 is missing (GameObject \"Ghost Crate\": objects using it load without "
                       "its parts and are marked corrupted)\n");
    // Two objects are read, but only the one that names the prefab is marked; its child 5002 is
    // checked as not corrupted further down.
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 1);
    GameObject *ghost = Find(5001);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->isCorrupted);
    EXPECT_EQ(ghost->GetName(), "Ghost Crate");
    EXPECT_EQ(ghost->tag_.name, "Props");
    EXPECT_FALSE(ghost->isActiveSelf);
    EXPECT_FLOAT_EQ(ghost->transform_.localPosition_.z, 3.0f);
    // The marked object still takes its place in the hierarchy, which is what lets 5002 find it as
    // a parent.
    EXPECT_EQ(scene_->rootTransform_->GetChild(0), &ghost->transform_);
    // Only what the file added: none of a prefab's components.
    ASSERT_EQ(ghost->components_.size(), 1u);
    EXPECT_EQ(ghost->GetComponent<SceneMarker>()->power, 6);
    GameObject *fine = Find(5002);
    ASSERT_NE(fine, nullptr);
    EXPECT_FALSE(fine->isCorrupted);
    EXPECT_EQ(fine->transform_.GetParent(), &ghost->transform_);
}

// Parents are looked up while the file is read, in file order. 6002 names 6001 before that object
// exists and is dropped; 6003 then finds no 6002 and is dropped as well, so a whole subtree goes
// by the same rule.
TEST_F(SceneReaderTest, ObjectWhoseParentComesLaterIsDroppedWithItsSubtree) {
    LoadCrate();
    ReadFixture("read/ForwardParent.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "Warning: a GameObject was left out (GameObject \"Early\": its parent 6001 is not read before "
                       "it; its children go too)\n"
                       "Object is nullptr!!!\n"
                       "Warning: a GameObject was left out (GameObject \"Early Child\": its parent 6002 is not read "
                       "before it; its children go too)\n"
                       "Warning: a prefab instance was left out (GameObject \"Early Crate\": its parent 6009 is not "
                       "read before it)\n"
                       "Object is nullptr!!!\n");
    EXPECT_EQ(Find(6002), nullptr);
    EXPECT_EQ(Find(6003), nullptr);
    EXPECT_EQ(Find(6004), nullptr) << "an instance root without its parent is dropped too";
    EXPECT_EQ(Find(6005), nullptr);
    ASSERT_NE(Find(6001), nullptr);
    // Only 6001 is left under the root. A dropped object must not be hung there in place of its
    // real parent.
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), 1u);
    Prefab *crate = AssetManager::FindPrefab("Crate");
    ASSERT_NE(crate, nullptr);
    // Dropping an instance must also take it off the prefab's list, or the list would keep a
    // pointer to an object that is gone.
    EXPECT_TRUE(crate->instances_.empty());
    // The sum is 5. Template objects are registered like scene objects, so they count too, and the
    // total would show a leftover whose uid is not looked up above.
    EXPECT_EQ(ObjectRegistry::Count(), 1u + 1u + 3u) << "root, Late and the crate's three template objects";
}

// A Variable is matched in two steps: a record with exactly its path wins wherever it stands in
// the list, and only without one does the first loose match of the same value type take the value.
TEST_F(SceneReaderTest, VariablesFindExactPathsFirstThenLooseOnesOfTheirType) {
    ReadFixture("read/Variables.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "");
    GameObject *object = Find(7001);
    ASSERT_NE(object, nullptr);
    auto *mover = object->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 7.0f) << "the exact path, not the earlier speedMax that holds \"speed\"";
    EXPECT_FLOAT_EQ(mover->speedMax, 5.0f);
    EXPECT_EQ(mover->count, 0) << "a float Variable never lands on the int";
    EXPECT_FLOAT_EQ(mover->spawnInterval, 0.25f);
    EXPECT_EQ(mover->label, "hello") << "the first record of the Variable's type among the loose matches";
    EXPECT_TRUE(mover->isEnabled);
    // The list ends with two elements: index 0 keeps the default 0 and index 1 receives 8.
    EXPECT_EQ(mover->values, (std::vector<int>{0, 8})) << "refused sizes, then a list filled from empty";
    // The grown list has a record for its new element, holding the same value as the list itself.
    ASSERT_NE(RecordOf(mover, "SceneMover/values[1]"), nullptr);
    EXPECT_EQ(std::get<0>(RecordOf(mover, "SceneMover/values[1]")->value), 8);
}

// The path is cut at the slashes and its parts are looked for inside the record's path.
// "Particle/spawn" matches because "Particle" occurs in "ParticleSystem" and "spawn" in
// "spawnInterval"; the "$Emission" between them may be skipped. "ParticleSystem/speed" fails on
// its second part. A trailing slash adds no part, and a path without any part matches nothing, not
// everything.
TEST_F(SceneReaderTest, LoosePathTestNeedsEverySegment) {
    const PropertyRecord record{"ParticleSystem/$Emission/spawnInterval", property::value(1.0f), nullptr, 0};
    struct Case {
        const char *path;
        bool matches;
    };
    for (const Case &c : std::vector<Case>{{"ParticleSystem/spawnInterval", true},
                                           {"Particle/spawn", true},
                                           {"ParticleSystem/spawnInterval/", true},
                                           {"ParticleSystem/speed", false},
                                           {"", false},
                                           {"/", false}}) {
        EXPECT_EQ(Serializer::MatchesPathSegments(record, c.path), c.matches) << c.path;
    }
}

TEST_F(SceneReaderTest, RemoveComponentLeavesThePreviousComponentCurrent) {
    ReadFixture("read/RemoveThenVariables.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "");
    GameObject *keeps = Find(8001);
    ASSERT_NE(keeps, nullptr);
    ASSERT_EQ(keeps->components_.size(), 1u);
    ASSERT_NE(keeps->GetComponent<SceneMover>(), nullptr);
    // After the removal the SceneMover is still the component being filled, so the value 5 arrives
    // there.
    EXPECT_EQ(keeps->GetComponent<SceneMover>()->count, 5);
    // The record removed the current component itself: the Variables after it go nowhere.
    GameObject *loses = Find(8002);
    ASSERT_NE(loses, nullptr);
    EXPECT_TRUE(loses->components_.empty());
}

TEST_F(SceneReaderTest, ShortKeyLinesSetPropertiesAndMarkUpdates) {
    LoadCrate();
    ReadFixture("read/ShortKeyLines.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "");
    auto *plain = Find(9001)->GetComponent<SceneMover>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->count, 12);
    EXPECT_FALSE(plain->isEnabled);
    GameObject *crate = Find(9002);
    ASSERT_NE(crate, nullptr);
    auto *mover = crate->GetComponent<SceneMover>();
    EXPECT_EQ(mover->count, 3);
    ASSERT_NE(RecordOf(mover, "SceneMover/count"), nullptr);
    // Masking and comparing with the flag itself demands the whole flag, whatever other flags the
    // record carries.
    EXPECT_EQ(RecordOf(mover, "SceneMover/count")->flags & property::flags::kDiffersFromPrefab,
              property::flags::kDiffersFromPrefab);
    // The file changes count but not speed, so speed must stay unflagged; otherwise it would pass
    // for a change of this instance.
    EXPECT_EQ(RecordOf(mover, "SceneMover/speed")->flags & property::flags::kDiffersFromPrefab, 0u);
    ASSERT_NE(Find(9003), nullptr) << "the instance's lid takes its recorded uid";
    // The two ids do different jobs: the uid 9003 belongs to this scene, while prefabChildId_
    // names the template object that the lid was made from.
    EXPECT_EQ(Find(9003)->prefabChildId_, kCrateLid);
}

// Keys are compared as whole words in their own position. Neither a longer key that starts alike
// nor a value that contains the word may answer for them, and a line that is passed over costs a
// message, not the object.
TEST_F(SceneReaderTest, AwaitedKeysAreWholeKeys) {
    ReadFixture("read/AwaitedKeys.scn");
    ASSERT_NE(scene_, nullptr);
    // "isActiveSelf" comes first: the line is passed over once, and "isActive" is still read where it stands.
    EXPECT_EQ(output_, "Deserializing GameObject failed : IsActive (GameObject \"Holder\": no \"isActive\" line where "
                       "it was awaited; the lines before it are passed over)\n");
    // Reading a scene also sets this static, so the name is checked there as well as in the scene.
    EXPECT_EQ(SceneManager::PendingSceneName, "Keys");
    EXPECT_EQ(scene_->sceneName_, "Keys");
    GameObject *holder = Find(9101);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag_.name, "PrefabHolder") << "a tag holding \"Prefab\" is no prefab uid";
    // Had the tag line been taken for a prefab uid, the holder would look like an object with a
    // missing prefab: marked, counted and linked. The next three checks rule that out.
    EXPECT_FALSE(holder->isCorrupted);
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 0);
    EXPECT_FALSE(holder->prefab_.IsSet());
    EXPECT_TRUE(holder->isActive) << "\"isActiveSelf\" does not answer for \"isActive\"";
    EXPECT_FALSE(holder->isActiveSelf);
    EXPECT_FLOAT_EQ(holder->transform_.localPosition_.y, 4.0f);
    EXPECT_FLOAT_EQ(holder->transform_.localScale_.x, 2.0f);
}

TEST_F(SceneReaderTest, TruncatedFilesEndTheReadWithWhatWasBuilt) {
    // The text ends inside the record of 9202, after enough keys to build it. Objects completed
    // earlier are kept, and the read still returns a scene.
    ReadFixture("read/TruncatedObject.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "Component : An error occured!\n");
    GameObject *whole = Find(9201);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetComponent<SceneMarker>()->power, 4);
    GameObject *half = Find(9202);
    ASSERT_NE(half, nullptr) << "made from the keys read so far";
    EXPECT_EQ(half->transform_.GetParent(), &whole->transform_);
    // The next read overwrites scene_, so the first scene is deleted while the pointer is still
    // held; this also takes its objects out of the registry.
    MemoryPool::Delete(scene_);

    ReadFixture("read/TruncatedVariable.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "Variable : An error occured!\n");
    ASSERT_NE(Find(9301), nullptr);
    EXPECT_NE(Find(9301)->GetComponent<SceneMover>(), nullptr);
}

TEST_F(SceneReaderTest, BrokenFilesGiveMessagesNotCrashes) {
    // The scene field says whether ReadScene returns a scene, and output is the exact text
    // printed, empty where the input is passed over silently.
    struct Case {
        const char *what;
        std::string text;
        bool scene;
        std::string output;
    };
    // In these cases a scene comes back exactly when the Name line of a Scene record was read,
    // whatever follows it. "stray end" has a closing brace before the scene and one after it,
    // hence two messages. In "header too short" the bare "$" ends the read: the GameObject line
    // after it prints nothing, though the same cut-off line does so in a later case. Uid 0 is
    // reserved for the scene root, so a record that never reached its UID line is refused just
    // like one that claims 0.
    const std::vector<Case> cases = {
        {"empty", "", false, ""},
        {"objects before any scene",
         "  $1GameObject{\n    Name : {Stray}\n    Tag : {NoCollision}\n    UID : {11}\n    isActive : {1}\n"
         "    isActiveSelf : {1}\n    Parent : {0}\n    Local Position : {0, 0, 0}\n    Local Rotation : {0, 0, 0}\n"
         "    Local Scale : {1, 1, 1}\n  }\n",
         false, ""},
        {"scene without name", "$0Scene{\n", false,
         "Scene : An error occured! (Scene: the Scene record has no \"Name\" line)\n"},
        {"header too short", "$0Scene{\n  Name : {Short}\n$\n  $1GameObject{\n", true, "Undefined scope type!\n"},
        {"stray end", "}\n$0Scene{\n  Name : {Stray}\n}\n}\n", true,
         "scope stack does not match. deserialization error\nscope stack does not match. deserialization error\n"},
        {"update record cut after its uid", "$0Scene{\n  Name : {Cut}\n  $1UpdateGameObject{\n    UID : {5}\n", true,
         ""},
        {"component of unknown type",
         "$0Scene{\n  Name : {U}\n  $1GameObject{\n    Name : {A}\n    Tag : {NoCollision}\n"
         "    UID : {12}\n    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {0}\n    Local Position : {0, 0, "
         "0}\n"
         "    Local Rotation : {0, 0, 0}\n    Local Scale : {1, 1, 1}\n    $2Component{\n      Name : {class Nope}\n"
         "      Nope/x : {1}\n    }\n  }\n}\n",
         true, ""},
        {"object cut short, so holding the root's uid 0", "$0Scene{\n  Name : {Z}\n  $1GameObject{\n", true,
         "Component : An error occured!\nWarning: a GameObject was left out (GameObject: its uid 0 is the scene "
         "root's)\n"},
        {"object claiming the root's uid 0",
         "$0Scene{\n  Name : {Z}\n  $1GameObject{\n    Name : {Zero}\n    Tag : {NoCollision}\n    UID : {0}\n"
         "    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {0}\n    Local Position : {0, 0, 0}\n"
         "    Local Rotation : {0, 0, 0}\n    Local Scale : {1, 1, 1}\n  }\n}\n",
         true, "Warning: a GameObject was left out (GameObject \"Zero\": its uid 0 is the scene root's)\n"},
        {"instance lines that do not parse",
         "$0Scene{\n  Name : {P}\n  $2PrefabInstance{\n    Instance : {x, y}\n  }\n}\n", true, ""},
    };
    for (const Case &c : cases) {
        ReadText(c.text);
        EXPECT_EQ(scene_ != nullptr, c.scene) << c.what;
        EXPECT_EQ(output_, c.output) << c.what;
        // Clearing the pointer after the delete keeps the freed scene from being reached once the
        // loop is over.
        if (scene_) {
            MemoryPool::Delete(scene_);
            scene_ = nullptr;
        }
        // This runs for failed reads too: input that yields no scene must leave no object
        // registered, and a deleted scene must take its root and objects with it. No prefab is
        // loaded here, so the expected count is zero.
        EXPECT_EQ(ObjectRegistry::Count(), 0u) << c.what;
    }
}

TEST_F(SceneReaderTest, PrefabInstanceIsRebuiltWithItsRecordedChanges) {
    LoadCrate();
    // The writer tests compare their output with this same fixture, so a change to it has to suit
    // both sides.
    ReadFixture("PrefabInstance.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "");
    GameObject *crate = Find(2001);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetName(), "Crate A");
    EXPECT_EQ(crate->prefab_.Get(), AssetManager::FindPrefab("Crate"));
    // An instance's root names itself as prefabRoot_, and the lid below names the crate. This is
    // how an object is assigned to its instance.
    EXPECT_EQ(crate->prefabRoot_.Get(), crate);
    EXPECT_EQ(crate->GetComponent<SceneMarker>(), nullptr) << "removed by its RemoveComponent record";
    auto *mover = crate->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 4.0f);
    EXPECT_EQ(mover->label, "big");
    EXPECT_NE(RecordOf(mover, "SceneMover/speed")->flags & property::flags::kDiffersFromPrefab, 0u);
    // speedMax was not overridden, so it carries the template's value without the flag.
    EXPECT_EQ(RecordOf(mover, "SceneMover/speedMax")->flags & property::flags::kDiffersFromPrefab, 0u);

    GameObject *lid = Find(2002);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->transform_.GetParent(), &crate->transform_);
    EXPECT_EQ(lid->prefabChildId_, kCrateLid);
    EXPECT_EQ(lid->prefabRoot_.Get(), crate);
    EXPECT_FLOAT_EQ(lid->transform_.localPosition_.y, 1.5f);
    EXPECT_EQ(lid->GetComponent<SceneMover>()->label, "lid") << "template values stay where nothing changed them";
    ASSERT_NE(lid->GetComponent<SceneMarker>(), nullptr);
    // This marker was added to the lid by the scene; the one removed above belonged to the crate,
    // so the two changes must not affect each other.
    EXPECT_EQ(lid->GetComponent<SceneMarker>()->power, 8);

    GameObject *note = Find(2003);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->transform_.GetParent(), &crate->transform_);
    // The note was added under the crate but is no part of the prefab, so it has no prefab link.
    // With the lid it makes two children.
    EXPECT_FALSE(note->prefab_.IsSet());
    EXPECT_EQ(crate->transform_.GetChildCount(), 2u);
    // The prefab lists only the instance's root, once, and not the lid.
    EXPECT_EQ(AssetManager::FindPrefab("Crate")->instances_, (std::vector<GameObject *>{crate}));
}

} // namespace
