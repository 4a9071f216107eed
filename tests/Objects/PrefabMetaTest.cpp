/*
 * Compares the text that a prefab's meta data is saved as, byte for byte, with the expected file.
 * The tests fill a PrefabMeta by hand with a name, a uid and instance records grouped by scene,
 * save it into a temporary directory and read the bytes back. The number after each dollar sign is
 * the record's depth, and the indentation follows it inside a scene. A last test saves to a path
 * that cannot be opened.
 */
#include "EngineLib/Objects/PrefabMeta.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lets the expected text be written with plain newlines while the saved file has carriage returns
// too: "a\nb" becomes "a\r\nb". Text that already has carriage returns would get them doubled.
std::string CrLf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Sets values that differ from the defaults, such as isActiveSelf false and a position of 1, 2, 3,
// so that the output shows they were really written. Rotation, scale and isActive keep their
// defaults, and uidMap stays empty until a test fills it.
PrefabMeta::InstanceRecord Instance(const std::string &name, std::uint64_t uid) {
    PrefabMeta::InstanceRecord instance;
    instance.name = name;
    instance.tag.name = "Props";
    instance.uid = uid;
    instance.parentUid = 0;
    instance.isActiveSelf = false;
    instance.localPosition = Vector3D{1.0f, 2.0f, 3.0f};
    return instance;
}

class PrefabMetaTest : public ::testing::Test {
protected:
    std::string Save(PrefabMeta &meta) {
        // Replaces whatever path the constructor set, so that the file lands in the temporary
        // directory.
        meta.fullPath_ = (dir_.Path() / "Crate.pfb.meta").string();
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(meta.Save());
        return testing_support::ReadFileBytes(meta.fullPath_);
    }

    testing_support::TempDir dir_;
};

TEST_F(PrefabMetaTest, EmptyTableIsVersionLineAndHeader) {
    PrefabMeta meta("New Prefab", 0);
    EXPECT_EQ(meta.GetName(), "New Prefab");
    EXPECT_STREQ(meta.GetPropertyTable().m_Name, "PrefabMeta");
    // The Name and UID lines are written even for uid 0, and with no scenes the closing brace
    // follows directly.
    EXPECT_EQ(Save(meta), CrLf("$Version : {2}\n"
                               "$0PrefabMeta{\n"
                               "  Name : {New Prefab}\n"
                               "  UID : {0}\n"
                               "}\n"));
}

TEST_F(PrefabMetaTest, InstancesAndChangesAreWrittenAtTheirRecordDepths) {
    PrefabMeta meta("Crate", 77);
    PrefabMeta::InstanceRecord plain = Instance("Crate A", 2001); // empty uid map: no PrefabInstance record
    PrefabMeta::ObjectChange update;
    update.kind = PrefabMeta::ObjectChange::kUpdateGameObject;
    update.name = "Lid";
    update.tag.name = "NoCollision";
    update.uid = 2002;
    update.parentUid = 2001;
    PrefabMeta::ComponentChange removed;
    removed.kind = PrefabMeta::ComponentChange::kRemoveComponent;
    removed.typeName = "class SceneMarker";
    // The variable is written from its path and value alone; the int 4 appears as type 0 and value
    // 4.
    removed.records.push_back(PropertyRecord{"SceneMarker/power", property::value(4), nullptr, 0});
    update.components.push_back(removed);
    // push_back copies, so the component change has to be in place before this line; a later edit
    // of update would not reach the saved record.
    plain.changes.push_back(update);
    PrefabMeta::ObjectChange gone;
    gone.kind = PrefabMeta::ObjectChange::kRemoveGameObject;
    // This is 2^62 + 1099, a uid of the Standalone class, which is the class of a prefab's
    // template objects. A removed object is identified by that id alone, so its record has no
    // name, tag or transform.
    gone.prefabChildId = 4611686018427389003ull;
    plain.changes.push_back(gone);

    PrefabMeta::InstanceRecord mapped = Instance("Crate B", 3001);
    // Pairs the uid of an object in the scene with the uid of its template object, here 2^62 +
    // 1098. One entry is enough to make the PrefabInstance record appear.
    mapped.uidMap.emplace(3002, 4611686018427389002ull);
    meta.sceneInstances_["Level1"] = {plain, mapped};

    // Changes follow their RootGameObject as records of the same depth, not nested in it, so the
    // order alone ties them to Crate A: they must come before Crate B's record. The Scene record
    // is closed before the PrefabMeta record that encloses it, which gives the two braces at the
    // end.
    EXPECT_EQ(Save(meta), CrLf("$Version : {2}\n"
                               "$0PrefabMeta{\n"
                               "  Name : {Crate}\n"
                               "  UID : {77}\n"
                               "$0Scene{\n"
                               "  Name : {Level1}\n"
                               "  $1RootGameObject{\n"
                               "    Name : {Crate A}\n"
                               "    Tag : {Props}\n"
                               "    UID : {2001}\n"
                               "    Parent : {0}\n"
                               "    isActive : {1}\n"
                               "    isActiveSelf : {0}\n"
                               "    Local Position : {1.000000, 2.000000, 3.000000}\n"
                               "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                               "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
                               "  }\n"
                               "  $1UpdateGameObject{\n"
                               "    Name : {Lid}\n"
                               "    Tag : {NoCollision}\n"
                               "    UID : {2002}\n"
                               "    Parent : {2001}\n"
                               "    isActive : {1}\n"
                               "    isActiveSelf : {1}\n"
                               "    Local Position : {0.000000, 0.000000, 0.000000}\n"
                               "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                               "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
                               "    $2RemoveComponent{\n"
                               "      Name : {class SceneMarker}\n"
                               "      $3Variable{\n"
                               "        Name : {SceneMarker/power}\n"
                               "        Type : {0}\n"
                               "        Value : {4}\n"
                               "      }\n"
                               "    }\n"
                               "  }\n"
                               "  $1RemoveGameObject{\n"
                               "    Prefab Child ID : {4611686018427389003}\n"
                               "  }\n"
                               "  $1RootGameObject{\n"
                               "    Name : {Crate B}\n"
                               "    Tag : {Props}\n"
                               "    UID : {3001}\n"
                               "    Parent : {0}\n"
                               "    isActive : {1}\n"
                               "    isActiveSelf : {0}\n"
                               "    Local Position : {1.000000, 2.000000, 3.000000}\n"
                               "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                               "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
                               "    $2PrefabInstance{\n"
                               "      Instance Map : {3002, 4611686018427389002}\n"
                               "    }\n"
                               "  }\n"
                               "}\n"
                               "}\n"));
}

TEST_F(PrefabMetaTest, UnwritablePathIsReported) {
    PrefabMeta meta("Crate", 77);
    // The folder is not created here, and Save does not create it either, so the write has to
    // fail. The Save helper is no use for this, as it expects success.
    meta.fullPath_ = (dir_.Path() / "missing-folder" / "Crate.pfb.meta").string();
    testing_support::CaptureOutput();
    EXPECT_FALSE(meta.Save());
    EXPECT_NE(testing_support::TakeCapturedOutput().find("Failed to write file : "), std::string::npos);
}

} // namespace
