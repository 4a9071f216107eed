// What the scene reader prints for broken scene files read through the scene manager: numbers the format cannot
// hold, records that lack a key, missing prefabs. Each line names the file, the line, the record and the key; the
// values fall back as the format reads a bad number, and the file and its folder are left as they were.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::SceneMover;

namespace {

// The keys of one object record, in file order; a key given as empty is left out of the record.
struct ObjectKeys {
    // The defaults form a complete record that reads without a message, so a test sets just the
    // keys it is about. Two records in one scene need different uids, which is why tests with a
    // second object set its uid themselves.
    std::string name = "Crate";
    std::string prefab; // empty: no "Prefab" line
    std::string tag = "Props";
    std::string uid = "7001";
    std::string isActive = "1";
    std::string isActiveSelf = "1";
    std::string parent = "0";
    std::string position = "1.000000, 2.000000, 3.000000";
    std::string rotation = "0.000000, 0.000000, 0.000000";
    std::string scale = "1.000000, 1.000000, 1.000000";
    // Written after the last key line and before the record's closing brace, so it must bring its
    // own indentation and line ends.
    std::string body; // component records inside the object record
};

// Each key takes exactly one line, so the line LineOf finds for a key's text is the line the
// reader names for it.
std::string Key(const char *key, const std::string &value) {
    return "    " + std::string(key) + " : {" + value + "}\n";
}

// The names in leaveOut are the keys as the file spells them, such as "Local Position", not the
// member names. A name that matches no key is ignored without a word, so a misspelt one gives a
// whole record.
std::string ObjectText(const ObjectKeys &k, const std::vector<std::string> &leaveOut = {}) {
    const auto out = [&leaveOut](const char *key) {
        for (const std::string &left : leaveOut) {
            if (left == key) {
                return true;
            }
        }
        return false;
    };
    std::string text = "  $1GameObject{\n";
    // The order here is the order of the lines in the record, which the reader's messages about
    // missing keys depend on. The table points into k and copies no value.
    const std::pair<const char *, const std::string *> keys[] = {
        {"Name", &k.name},         {"Prefab", &k.prefab},           {"Tag", &k.tag},
        {"UID", &k.uid},           {"isActive", &k.isActive},       {"isActiveSelf", &k.isActiveSelf},
        {"Parent", &k.parent},     {"Local Position", &k.position}, {"Local Rotation", &k.rotation},
        {"Local Scale", &k.scale},
    };
    for (const auto &[key, value] : keys) {
        // Prefab alone is dropped for being empty. Another key with an empty value is still
        // written, as "{}", and has to be named in leaveOut to be absent.
        if (out(key) || (std::string(key) == "Prefab" && value->empty())) {
            continue;
        }
        text += Key(key, *value);
    }
    // The closing line is the last four characters of the result. Tests that cut a record short
    // erase exactly that tail, so a change here must be made in them too.
    return text + k.body + "  }\n";
}

std::string SceneText(const std::string &objects) {
    return "$Version : {2}\n$0Scene{\n  Name : {Broken}\n" + objects + "}\n";
}

// The 1-based number of the first line of the text that holds the snippet.
std::size_t LineOf(const std::string &text, const std::string &snippet, std::size_t from = 0) {
    // With several records in the text the same key occurs more than once; from skips to the
    // wanted one. The count below still starts at the beginning of the text, so the result is a
    // line of the whole file.
    const std::size_t at = text.find(snippet, from);
    EXPECT_NE(at, std::string::npos) << snippet;
    std::size_t line = 1;
    // A snippet that is not found leaves at as npos after a failure that does not stop the test.
    // The second bound then ends the count at the end of the text.
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path &folder) {
    // The map sorts by path, so two snapshots compare equal whatever order the directory walk
    // gives. Folders have no entry of their own: a new empty folder would not show.
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = ReadFileBytes(entry.path());
        }
    }
    return files;
}

// A test passes its text to Read, then compares lines_ with the full list of expected messages and
// looks at the objects through scene_ and the registry. Read overwrites scene_, so a test that
// reads several texts calls Free between them.
class SceneReaderMessages : public testing_support::SceneFileWorld {
protected:
    // Writes the scene file and reads it the way a scene change does; the lines printed are kept in lines_.
    void Read(const std::string &text) {
        const std::filesystem::path file = dir_.Write("Scenes/Broken.scn", text);
        path_ = file.string();
        // Taken after the scene file is written, so the comparison below covers the scene file
        // itself as well as files the read might add beside it.
        const auto before = Snapshot(dir_.Path());
        // The path reaches ReadPendingScene through this static member, not as an argument. It
        // outlives the test's fixture, so it is cleared again after the read.
        SceneManager::PendingScenePath = path_;
        // Capturing starts right before the read and ends right after it, so lines_ holds what the
        // read printed and nothing from the setup.
        testing_support::CaptureOutput();
        scene_ = SceneManager::ReadPendingScene();
        lines_ = Lines(testing_support::TakeCapturedOutput());
        SceneManager::PendingScenePath.clear();
        EXPECT_EQ(Snapshot(dir_.Path()), before) << "reading changes no file and writes none";
    }
    void Free() {
        // Loops use uids such as 7001 again for each text, so the previous scene goes before the
        // next one is read. Clearing the pointer keeps later code from reaching the deleted scene.
        MemoryPool::Delete(scene_);
        scene_ = nullptr;
    }
    // "file line N, record" as the messages begin their detail.
    std::string At(std::size_t line, const std::string &record) const {
        // Uses path_, which Read sets, so the expected text has to be built after the call to
        // Read.
        return path_ + " line " + std::to_string(line) + ", " + record;
    }

    testing_support::TempDir dir_;
    std::string path_;
    std::vector<std::string> lines_;
};

TEST_F(SceneReaderMessages, NumbersTheFormatCannotHoldFallBackWithOneLineNamingFileRecordAndKey) {
    struct Case {
        const char *what;
        // A pointer to member lets one loop put the bad text into whichever key the case is about,
        // and later pick the matching check by comparing the same pointer.
        std::string ObjectKeys::*key;
        const char *keyName;
        std::string text;
        std::string bad; // the number the line names
        std::string problem;
    };
    // The integers lie one step outside their range: -2147483649 is below the lowest 32-bit value,
    // 2147483648 above the highest, and 18446744073709551616 is 2^64. 1e999 does not fit a double
    // and is reported as not finite, while 1e39 fits a double but passes the largest float, about
    // 3.4e38, and so gets a message of its own.
    const std::vector<Case> cases = {
        {"NaN position", &ObjectKeys::position, "Local Position", "NaN, 1.000000, 2.000000", "NaN",
         "is not a finite number"},
        {"overflowing position", &ObjectKeys::position, "Local Position", "1e999, 1.000000, 2.000000", "1e999",
         "is not a finite number"},
        {"infinite rotation in the second field", &ObjectKeys::rotation, "Local Rotation", "5.000000, -inf, 0.000000",
         "-inf", "is not a finite number"},
        {"scale too large for a float", &ObjectKeys::scale, "Local Scale", "1.000000, 1.000000, 1e39", "1e39",
         "is too large for a float"},
        {"flag below the 32-bit range", &ObjectKeys::isActive, "isActive", "-2147483649", "-2147483649",
         "is outside the range of a 32-bit integer"},
        {"flag above the 32-bit range", &ObjectKeys::isActiveSelf, "isActiveSelf", "2147483648", "2147483648",
         "is outside the range of a 32-bit integer"},
        {"parent beyond 64 bits", &ObjectKeys::parent, "Parent", "18446744073709551616", "18446744073709551616",
         "is outside the range of an unsigned 64-bit integer"},
    };
    for (const Case &c : cases) {
        ObjectKeys keys;
        keys.*c.key = c.text;
        const std::string text = SceneText(ObjectText(keys));
        Read(text);
        ASSERT_NE(scene_, nullptr) << c.what;
        // Comparing the whole list also proves that nothing else is printed: a vector with one bad
        // field gives one line, and the fields after it give none.
        EXPECT_EQ(lines_,
                  (std::vector<std::string>{
                      "Warning: " + At(LineOf(text, std::string(c.keyName) + " :"), "GameObject \"Crate\"") +
                      ", key \"" + c.keyName + "\": \"" + c.bad + "\" " + c.problem + "; read as a bad number"}))
            << c.what;
        GameObject *crate = ObjectRegistry::FindByUid(7001);
        ASSERT_NE(crate, nullptr) << c.what;
        Transform &t = crate->transform_;
        // Fields before the bad one keep what they read, the rest fall back to 0; flags read as false.
        if (c.key == &ObjectKeys::position) {
            // The text is "NaN, 1, 2": the 1 and the 2 would be readable by themselves, yet they
            // are 0 too because they follow the bad field. In the rotation case the 5 comes before
            // "-inf" and stays.
            EXPECT_EQ(t.localPosition_, (Vector3D{0.0f, 0.0f, 0.0f})) << c.what;
        } else if (c.key == &ObjectKeys::rotation) {
            EXPECT_EQ(t.localRotation_, (Vector3D{5.0f, 0.0f, 0.0f})) << c.what;
        } else if (c.key == &ObjectKeys::scale) {
            EXPECT_EQ(t.localScale_, (Vector3D{1.0f, 1.0f, 0.0f})) << c.what;
        } else if (c.key == &ObjectKeys::isActive) {
            EXPECT_FALSE(crate->isActive) << c.what;
        } else if (c.key == &ObjectKeys::isActiveSelf) {
            EXPECT_FALSE(crate->isActiveSelf) << c.what;
        } else {
            // A parent that cannot be read becomes 0, and uid 0 is the root's, so the object moves
            // to the top level and is not left out.
            EXPECT_EQ(t.GetParent(), scene_->rootTransform_) << c.what << ": parent 0 is the scene root";
        }
        Free();
    }
}

// A negative uid reads modulo 2^64 by the number rules, which gives a uid of another class than the scene's: such
// an object could never be found by its uid, so the uid reads as a bad number and the object is left out with one
// line each; an object naming it as its parent follows it, and says so.
TEST_F(SceneReaderMessages, AUidOfAnotherClassReadsAsABadNumber) {
    ObjectKeys odd;
    // 2^64 - 2147483649 is 18446744071562067967, a value that fits 64 bits. What rejects it is the
    // check on the kind of uid, not the range check.
    odd.uid = "-2147483649";
    ObjectKeys child;
    child.name = "Child";
    child.uid = "7002";
    // The same text is accepted as a Parent value, so no bad number is reported for this key. The
    // child's message shows the wrapped value, and no object answers to it because the crate's uid
    // was read as 0.
    child.parent = "-2147483649";
    ObjectKeys fine;
    fine.name = "Fine";
    fine.uid = "7003";
    const std::string text = SceneText(ObjectText(odd) + ObjectText(child) + ObjectText(fine));
    Read(text);
    ASSERT_NE(scene_, nullptr);
    // The order follows the read: the bad uid is reported at its own line, while an object is left
    // out once its keys are read, so those messages name its Local Scale line. Searching from
    // "Child" finds the second record's scale line and not the crate's.
    EXPECT_EQ(lines_,
              (std::vector<std::string>{
                  "Warning: " + At(LineOf(text, "UID : {-2147483649}"), "GameObject \"Crate\"") +
                      ", key \"UID\": \"-2147483649\" is not the uid of a scene object; read as a bad number",
                  "Warning: a GameObject was left out (" + At(LineOf(text, "Local Scale"), "GameObject \"Crate\"") +
                      ": its uid 0 is the scene root's)",
                  "Warning: a GameObject was left out (" +
                      At(LineOf(text, "Local Scale", text.find("Child")), "GameObject \"Child\"") +
                      ": its parent 18446744071562067967 is not read before it; its children go too)"}));
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), 1u);
    ASSERT_NE(ObjectRegistry::FindByUid(7003), nullptr);
    // The crate ended up with uid 0 as well, and must not have taken the root's place in the
    // registry.
    EXPECT_EQ(ObjectRegistry::FindByUid(0), scene_->root_);
}

TEST_F(SceneReaderMessages, NumbersInComponentValuesAreReportedByTheirVariableOrKeyLine) {
    ObjectKeys keys;
    // The body mixes the two ways a component's values can be written: a Variable record with its
    // own Name, Type and Value lines, and a single line with the property path as its key.
    keys.body = "    $2Component{\n"
                "      Name : {class SceneMover}\n"
                "      $3Variable{\n"
                "        Name : {SceneMover/speed}\n"
                "        Type : {2}\n"
                "        Value : {nan}\n"
                "      }\n"
                "      SceneMover/count : {99999999999}\n"
                "      SceneMover/speedMax : {7.5}\n"
                "    }\n";
    const std::string text = SceneText(ObjectText(keys));
    Read(text);
    ASSERT_NE(scene_, nullptr);
    // The place named depends on the form. For a Variable record the record is the variable's path
    // and the key is "Value"; for a single line the record is the component and the key is the
    // path.
    EXPECT_EQ(lines_,
              (std::vector<std::string>{
                  "Warning: " + At(LineOf(text, "Value : {nan}"), "Variable \"SceneMover/speed\"") +
                      ", key \"Value\": \"nan\" is not a finite number; read as a bad number",
                  "Warning: " + At(LineOf(text, "SceneMover/count"), "Component \"class SceneMover\"") +
                      ", key \"SceneMover/count\": \"99999999999\" is outside the range of a 32-bit integer; read "
                      "as a bad number"}));
    GameObject *crate = ObjectRegistry::FindByUid(7001);
    ASSERT_NE(crate, nullptr);
    SceneMover *mover = crate->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->speed, 0.0f);
    EXPECT_EQ(mover->count, 0);
    EXPECT_EQ(mover->speedMax, 7.5f) << "the lines after a bad number are read as usual";
}

// A record that lacks a key is named once, and the records after it keep their own keys.
TEST_F(SceneReaderMessages, ARecordLackingAKeyGivesOneLineAndLeavesTheNextRecordWhole) {
    struct Case {
        const char *what;
        std::vector<std::string> leaveOut;
        // Kept apart from the detail because the file and line are printed between the two.
        std::string message; // the fixed text, then the detail
        std::string detail;
    };
    // The detail tells two situations apart. When another key stands where the missing one
    // belongs, it says "in the record" and reading goes on with that key; when the record is over,
    // it says "before the record ends". In the last case two keys are missing but Rotation alone
    // is reported, since the end of the record also ends the search for keys.
    const std::vector<Case> cases = {
        {"no Tag",
         {"Tag"},
         "Deserializing GameObject failed : Tag",
         "no \"Tag\" line in the record; the default is kept"},
        {"no UID",
         {"UID"},
         "Deserializing GameObject failed : UID",
         "no \"UID\" line in the record; the default is kept"},
        {"no Position",
         {"Local Position"},
         "Deserializing GameObject failed : Position",
         "no \"Local Position\" line in the record; the default is kept"},
        {"no Scale",
         {"Local Scale"},
         "Deserializing GameObject failed : Scale",
         "no \"Local Scale\" line before the record ends; the default is kept"},
        {"no Rotation and no Scale",
         {"Local Rotation", "Local Scale"},
         "Deserializing GameObject failed : Rotation",
         "no \"Local Rotation\" line before the record ends; the default is kept"},
    };
    for (const Case &c : cases) {
        ObjectKeys first;
        first.uid = "7001";
        ObjectKeys second;
        // These values differ from the first record's, so a key of this record that ended up in
        // the first one, or the other way round, shows in the checks on the barrel.
        second.name = "Barrel";
        second.tag = "Wood";
        second.uid = "7002";
        second.position = "4.000000, 5.000000, 6.000000";
        const std::string firstText = ObjectText(first, c.leaveOut);
        const std::string text = SceneText(firstText + ObjectText(second));
        Read(text);
        ASSERT_NE(scene_, nullptr) << c.what;
        // A record without a uid holds the root's uid 0 and is left out, which a second line says.
        const bool noUid = c.leaveOut[0] == "UID";
        // An assertion that ends the test here, since lines_[0] and lines_[1] are indexed below.
        ASSERT_EQ(lines_.size(), noUid ? 2u : 1u) << c.what;
        if (noUid) {
            EXPECT_EQ(lines_[1].rfind("Warning: a GameObject was left out (" + path_ + " line ", 0), 0u) << lines_[1];
            EXPECT_NE(lines_[1].find(", GameObject \"Crate\": its uid 0 is the scene root's)"), std::string::npos)
                << lines_[1];
            EXPECT_EQ(ObjectRegistry::FindByUid(0), scene_->root_) << "the root answers for uid 0";
        }
        // The line read last when the key was found missing: the one after the keys before it, or the last key
        // line of a record that ends early.
        const std::string expectedPrefix = c.message + " (" + path_ + " line ";
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix. The line number after it is left open; the detail is checked separately.
        EXPECT_EQ(lines_[0].rfind(expectedPrefix, 0), 0u) << c.what << ": " << lines_[0];
        EXPECT_NE(lines_[0].find(", GameObject \"Crate\": " + c.detail + ")"), std::string::npos)
            << c.what << ": " << lines_[0];
        GameObject *barrel = ObjectRegistry::FindByUid(7002);
        ASSERT_NE(barrel, nullptr) << c.what << ": the next record is its own object";
        EXPECT_EQ(barrel->GetName(), "Barrel") << c.what;
        EXPECT_EQ(barrel->tag_.name, "Wood") << c.what;
        EXPECT_EQ(barrel->transform_.localPosition_, (Vector3D{4.0f, 5.0f, 6.0f})) << c.what;
        EXPECT_EQ(barrel->transform_.GetParent(), scene_->rootTransform_) << c.what;
        // A missing Tag, Position, Rotation or Scale does not cost the crate its place: both
        // objects hang under the root. Without a uid the barrel is there alone.
        EXPECT_EQ(scene_->rootTransform_->GetChildCount(), noUid ? 1u : 2u) << c.what;
        Free();
    }
}

// Update and component records that lack their key end where the record ends: one line, and the records after
// them are read as they stand.
TEST_F(SceneReaderMessages, UpdateAndComponentRecordsLackingTheirKeyStopAtTheirEnd) {
    ObjectKeys crate;
    // The first record has a value but no Name. The path begins with "SceneMover/", yet no
    // component is made from it, as the null check on SceneMover below shows.
    crate.body = "    $2Component{\n"
                 "      SceneMover/speed : {3.0}\n"
                 "    }\n"
                 "    $2Component{\n"
                 "      Name : {class SceneMarker}\n"
                 "      SceneMarker/power : {8}\n"
                 "    }\n";
    ObjectKeys barrel;
    barrel.name = "Barrel";
    barrel.uid = "7002";
    // The update names no target. It stands between two whole objects and carries a position of 9,
    // 9, 9 that neither may receive; the crate's is checked to be still 1, 2, 3.
    const std::string update = "  $1UpdateGameObject{\n"
                               "    Parent : {0}\n"
                               "    Local Position : {9.000000, 9.000000, 9.000000}\n"
                               "  }\n";
    const std::string text = SceneText(ObjectText(crate) + update + ObjectText(barrel));
    Read(text);
    ASSERT_NE(scene_, nullptr);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "Component : An error occured! (" + At(LineOf(text, "SceneMover/speed"), "Component") +
                             ": the record has no \"Name\" line)");
    EXPECT_EQ(lines_[1], "Deserializing Update GameObject failed : UID (" +
                             At(LineOf(text, "Parent", text.find("$1UpdateGameObject")), "UpdateGameObject") +
                             ": no \"UID\" line; the record is skipped)");
    GameObject *object = ObjectRegistry::FindByUid(7001);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<SceneMover>(), nullptr);
    ASSERT_NE(object->GetComponent<testing_support::SceneMarker>(), nullptr) << "the next component record is read";
    EXPECT_EQ(object->GetComponent<testing_support::SceneMarker>()->power, 8);
    EXPECT_EQ(object->transform_.localPosition_, (Vector3D{1.0f, 2.0f, 3.0f})) << "no update applies to it";
    GameObject *next = ObjectRegistry::FindByUid(7002);
    ASSERT_NE(next, nullptr) << "the record after the update record is its own object";
    EXPECT_EQ(next->GetName(), "Barrel");
}

TEST_F(SceneReaderMessages, ManyRecordsWithoutANameGiveOneLineEach) {
    constexpr int kObjects = 2000;
    std::string objects;
    for (int i = 0; i < kObjects; ++i) {
        ObjectKeys keys;
        // The uids run from 8000 to 9999 without repeats, so all 2000 objects can be kept and
        // counted under the root. A missing name is reported but does not leave an object out.
        keys.uid = std::to_string(8000 + i);
        objects += ObjectText(keys, {"Name"});
    }
    Read(SceneText(objects));
    ASSERT_NE(scene_, nullptr);
    ASSERT_EQ(lines_.size(), static_cast<std::size_t>(kObjects));
    for (const std::string &line : lines_) {
        EXPECT_EQ(line.rfind("Deserializing GameObject failed : Name (" + path_ + " line ", 0), 0u) << line;
    }
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), static_cast<std::size_t>(kObjects));
}

TEST_F(SceneReaderMessages, AMissingPrefabIsNamedOnceWithTheSceneFileAndItsUid) {
    std::string objects;
    // Three objects share one missing prefab and a fourth uses another, so four uses must give two
    // messages, each at the first object that needs the prefab.
    for (const char *uid : {"7101", "7102", "7103"}) {
        ObjectKeys keys;
        keys.name = std::string("Lamp ") + uid;
        keys.prefab = "4611686018427390001";
        keys.uid = uid;
        objects += ObjectText(keys);
    }
    ObjectKeys other;
    other.name = "Other";
    other.prefab = "4611686018427390002";
    other.uid = "7104";
    objects += ObjectText(other);
    const std::string text = SceneText(objects);
    Read(text);
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "Warning: prefab 4611686018427390001 is missing (" +
                              At(LineOf(text, "Local Scale", text.find("Lamp 7101")), "GameObject \"Lamp 7101\"") +
                              ": objects using it load without its parts and are marked corrupted)",
                          "Warning: prefab 4611686018427390002 is missing (" +
                              At(LineOf(text, "Local Scale", text.find("Other")), "GameObject \"Other\"") +
                              ": objects using it load without its parts and are marked corrupted)"}));
    for (std::uint64_t uid : {7101u, 7102u, 7103u, 7104u}) {
        // Lamps 7102 and 7103 had no message of their own but are marked like the first one.
        GameObject *object = ObjectRegistry::FindByUid(uid);
        ASSERT_NE(object, nullptr) << uid;
        EXPECT_TRUE(object->isCorrupted) << uid;
    }
    // The value is 1 with four corrupted objects: it is a flag for the whole scene, not a count.
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 1);
}

TEST_F(SceneReaderMessages, APrefabFileNamesItsOwnBadNumbers) {
    const std::string text = "$0Prefab{\n  Name : {Odd}\n  UID : {4611686018427390100}\n"
                             "  $1GameObject{\n    Name : {Odd Root}\n    Tag : {NoCollision}\n"
                             "    UID : {4611686018427390101}\n    isActive : {1}\n    isActiveSelf : {1}\n"
                             "    Parent : {0}\n    Local Position : {0.000000, NaN, 0.000000}\n"
                             "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                             "    Local Scale : {1.000000, 1.000000, 1.000000}\n  }\n}\n";
    const std::filesystem::path file = dir_.Write("Prefabs/Odd.pfb", text);
    testing_support::CaptureOutput();
    Prefab *prefab = Prefab::LoadFromFile(file.string());
    const std::vector<std::string> lines = Lines(testing_support::TakeCapturedOutput());
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    EXPECT_EQ(prefab->root_->transform_.localPosition_, (Vector3D{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Warning: " + file.string() + " line " +
                                               std::to_string(LineOf(text, "Local Position")) +
                                               ", GameObject \"Odd Root\", key \"Local Position\": \"NaN\" is not a "
                                               "finite number; read as a bad number"}));
    EXPECT_EQ(ReadFileBytes(file), text);
}

// The readers of object, update and component records read one line past a record that ends early, and put that
// line back for the reading loop: a header of the next record is read again as a header, in files with LF or CR LF
// line ends, and as the last line of a file without a line end. The messages name the lines they did before.
TEST_F(SceneReaderMessages, ALinePutBackIsReadAgainWhateverTheLineEnds) {
    ObjectKeys crate;
    // The nameless component has no closing brace: the header of the next component is what ends
    // it.
    crate.body = "    $2Component{\n"
                 "      SceneMover/speed : {3.0}\n"
                 "    $2Component{\n"
                 "      Name : {class SceneMarker}\n"
                 "      SceneMarker/power : {8}\n"
                 "    }\n";
    ObjectKeys barrel;
    barrel.name = "Barrel";
    barrel.uid = "7002";
    // The crate stops after Local Position, so the line read in search of Local Rotation is the
    // first component's header. It has to be put back or that component would vanish. The second
    // component's header and the barrel's header are put back in the same way, after the nameless
    // component and the update record.
    std::string cutCrate = ObjectText(crate, {"Local Rotation", "Local Scale"});
    cutCrate.erase(cutCrate.size() - std::string("  }\n").size()); // cut short by the next header
    const std::string update = "  $1UpdateGameObject{\n"
                               "    Parent : {0}\n";
    const std::string text = SceneText(cutCrate + update + ObjectText(barrel));
    // Cut short by a header that is the file's last line, without a line end.
    std::string cutBarrel = ObjectText(barrel, {"Local Scale"});
    cutBarrel.erase(cutBarrel.size() - std::string("  }\n").size());
    // The barrel's search for Local Scale meets the last header, which has no line end. Once put
    // back it must still be found as a line, and then opens a record without any key.
    const std::string cutAtEnd = "$0Scene{\n  Name : {Broken}\n" + cutBarrel + "  $1GameObject{";

    const auto crLf = [](std::string lf) {
        // After the insertion the line feed is at at + 1, so the search goes on from at + 2.
        // Starting any earlier would find the same line feed again and never finish: "a\nb"
        // becomes "a\r\nb" and the next search starts at the b.
        for (std::size_t at = lf.find('\n'); at != std::string::npos; at = lf.find('\n', at + 2)) {
            lf.insert(at, "\r");
        }
        return lf;
    };
    const auto noFinalEnd = [](std::string lf) {
        lf.pop_back();
        return lf;
    };
    struct Variant {
        const char *what;
        std::string bytes;
        // This text has no final line end to begin with, so the last two variants use the same
        // bytes as the first two.
        std::string atEndBytes;
    };
    const std::vector<Variant> variants = {
        {"LF", text, cutAtEnd},
        {"CR LF", crLf(text), crLf(cutAtEnd)},
        {"LF without a final line end", noFinalEnd(text), cutAtEnd},
        {"CR LF without a final line end", noFinalEnd(noFinalEnd(crLf(text))), crLf(cutAtEnd)},
    };
    for (const Variant &v : variants) {
        Read(v.bytes);
        ASSERT_NE(scene_, nullptr) << v.what;
        // Expected line numbers come from the LF text for all variants: a carriage return adds no
        // line, and a missing last line end moves none.
        const std::size_t updateAt = text.find("$1UpdateGameObject{");
        EXPECT_EQ(lines_, (std::vector<std::string>{
                              "Deserializing GameObject failed : Rotation (" +
                                  At(LineOf(text, "Local Position"), "GameObject \"Crate\"") +
                                  ": no \"Local Rotation\" line before the record ends; the default is kept)",
                              "Component : An error occured! (" + At(LineOf(text, "SceneMover/speed"), "Component") +
                                  ": the record has no \"Name\" line)",
                              "Deserializing Update GameObject failed : UID (" +
                                  At(LineOf(text, "Parent", updateAt), "UpdateGameObject") +
                                  ": no \"UID\" line; the record is skipped)",
                          }))
            << v.what;
        GameObject *first = ObjectRegistry::FindByUid(7001);
        ASSERT_NE(first, nullptr) << v.what;
        ASSERT_NE(first->GetComponent<testing_support::SceneMarker>(), nullptr)
            << v.what << ": the header that ended the nameless component is read again";
        EXPECT_EQ(first->GetComponent<testing_support::SceneMarker>()->power, 8) << v.what;
        EXPECT_EQ(first->transform_.localPosition_, (Vector3D{1.0f, 2.0f, 3.0f})) << v.what;
        GameObject *second = ObjectRegistry::FindByUid(7002);
        ASSERT_NE(second, nullptr) << v.what << ": the header that ended the update record is read again";
        EXPECT_EQ(second->GetName(), "Barrel") << v.what;
        EXPECT_EQ(second->transform_.GetParent(), scene_->rootTransform_) << v.what;
        Free();

        Read(v.atEndBytes);
        ASSERT_NE(scene_, nullptr) << v.what;
        // The same header text also opens the barrel's record, so the search starts from its last
        // occurrence.
        const std::size_t lastLine = LineOf(cutAtEnd, "  $1GameObject{", cutAtEnd.rfind("  $1GameObject{"));
        // The record opened by the last line has no name, so its message says just "GameObject".
        // With no uid read it holds 0 and is left out, while the barrel before it, lacking only
        // its scale, is kept.
        EXPECT_EQ(lines_, (std::vector<std::string>{
                              "Deserializing GameObject failed : Scale (" +
                                  At(LineOf(cutAtEnd, "Local Rotation"), "GameObject \"Barrel\"") +
                                  ": no \"Local Scale\" line before the record ends; the default is kept)",
                              "Component : An error occured!",
                              "Warning: a GameObject was left out (" + At(lastLine, "GameObject") +
                                  ": its uid 0 is the scene root's)",
                          }))
            << v.what << ": the last line, put back, is read again as a header of a record cut short";
        ASSERT_NE(ObjectRegistry::FindByUid(7002), nullptr) << v.what;
        Free();
    }
}

// A stream that cannot tell its position cannot put a line back: the line is then taken as the record's own, as
// the reader always did with such streams, and the read goes on to the end.
TEST_F(SceneReaderMessages, AStreamThatCannotSeekKeepsTheLineThatEndedARecord) {
    class ForwardOnly : public std::streambuf {
    public:
        explicit ForwardOnly(std::string text) : text_(std::move(text)) {
            // The stream reads straight from text_, which must not change afterwards. The class
            // overrides nothing: the default seek of a streambuf fails, and the default refill
            // reports the end once the text is used up.
            setg(text_.data(), text_.data(), text_.data() + text_.size());
        }

    private:
        std::string text_;
    };
    ObjectKeys crate;
    std::string cutCrate = ObjectText(crate, {"Local Rotation", "Local Scale"});
    cutCrate.erase(cutCrate.size() - std::string("  }\n").size());
    ObjectKeys barrel;
    barrel.name = "Barrel";
    barrel.uid = "7002";
    ForwardOnly buffer(SceneText(cutCrate + ObjectText(barrel)));
    std::istream in(&buffer);
    // Makes sure the stream really has no position to return to; otherwise the test would take the
    // ordinary path with the line put back.
    ASSERT_EQ(in.tellg(), std::streampos(-1));
    testing_support::CaptureOutput();
    // Read from a bare stream, not a named file, so the messages below begin their detail with the
    // record and give no path or line.
    scene_ = Serializer::ReadScene(in);
    lines_ = Lines(testing_support::TakeCapturedOutput());
    ASSERT_NE(scene_, nullptr);
    // Rotation and Scale are both reported here, where a stream that can seek gives a line for
    // Rotation alone: the barrel's header is not seen as the end of the crate's record, so the
    // search for keys goes on.
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "Deserializing GameObject failed : Rotation (GameObject \"Crate\": no \"Local Rotation\" "
                          "line in the record; the default is kept)",
                          "Deserializing GameObject failed : Scale (GameObject \"Crate\": no \"Local Scale\" line in "
                          "the record; the default is kept)",
                      }));
    // The crate keeps its own uid although the barrel's UID line was read as part of its record.
    ASSERT_NE(ObjectRegistry::FindByUid(7001), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByUid(7002), nullptr) << "the barrel's lines went to the crate's record";
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), 1u);
    Free();
}

} // namespace
