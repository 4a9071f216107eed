/*
 * Checks how objects get their uids and tag ids, and how the registry finds them again. Some tests
 * call the uid and tag functions directly; the others build game objects, which register
 * themselves on construction, look them up by uid or name, and destroy them. MakeRecord serves the
 * cases where the test must choose the uid, tag or map itself. Expected tag ids depend on the
 * order in which a test first names its tags, so moving a GetTagId call changes the numbers.
 */
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testing_support::ObjectWorld;

namespace {

// Replaces the random source so that a test fixes each draw. The next index doubles as the count
// of draws taken, and at() throws when more values are asked for than were scripted, so an endless
// redraw fails instead of hanging.
struct ScriptedDraws {
    std::uint64_t operator()() { return values.at(next++); }
    std::vector<std::uint64_t> values;
    std::size_t next = 0;
};

// Bits 63 and 62 of a uid hold its class; the low 62 bits tell objects of one class apart.
constexpr std::uint64_t kTopBits = std::uint64_t{3} << 62;

// Builds an object under a uid the test picks, which allows fixed and repeated uids. The
// constructor registers it. Callers that want a standalone object pass both a uid of that class
// and the flag.
GameObject *MakeRecord(const std::string &name, std::uint64_t uid, bool standalone = false,
                       const Tag &tag = Tag{"NoCollision", 2}) {
    return MemoryPool::New<GameObject>(name, Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f}, tag, uid, true, true,
                                       std::uint64_t{0}, standalone);
}

using TagRegistryTest = ObjectWorld;
using ObjectRegistryTest = ObjectWorld;

} // namespace

TEST(UidClass, TheDrawThatWouldBecomeUidZeroIsDrawnAgain) {
    // A raw draw of 2^61 lands on the top of the range, 2^62, whose low 62 bits are all clear.
    ScriptedDraws draws{{std::uint64_t{1} << 61, 5}};
    // A Scene uid has class bits 0, so with the low 62 bits clear as well the whole uid would be
    // 0. The second value, 5, gives 2^61 + 5, hence two draws.
    const std::uint64_t uid = DrawObjectUid(draws, UidClass::Scene);
    EXPECT_EQ(draws.next, 2u);
    EXPECT_EQ(uid, (std::uint64_t{1} << 61) + 5);
    EXPECT_NE(uid, 0u);
}

TEST(UidClass, EachClassCarriesItsTopBits) {
    struct Case {
        UidClass uidClass;
        std::uint64_t topBits;
    };
    for (const Case &c : {Case{UidClass::Scene, 0}, Case{UidClass::Standalone, std::uint64_t{1} << 62},
                          Case{UidClass::Editor, kTopBits}}) {
        // The draws are random, so each class is tried many times. The low bits must be nonzero in
        // each class, not just in Scene.
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t uid = GenerateObjectUid(c.uidClass);
            ASSERT_EQ(uid & kTopBits, c.topBits);
            ASSERT_NE(uid & ~kTopBits, 0u);
            ASSERT_EQ(UidClassOf(uid), c.uidClass);
        }
    }
}

// An id is a one-bit mask: 1 shifted left by the name's index modulo 64. Player has index 2 and so
// id 4, while index 64 gives 1 and index 65 gives 2, so two names can end up sharing an id.
TEST_F(TagRegistryTest, IdsFollowTheOrderOfFirstUseAndWrapPast64) {
    EXPECT_EQ(TagRegistry::GetTagId("NoCollision"), 2u);
    EXPECT_EQ(TagRegistry::GetTagId("Player"), 4u);
    EXPECT_EQ(TagRegistry::GetTagId("Enemy"), 8u);
    EXPECT_EQ(TagRegistry::GetTagId("Player"), 4u) << "a known name keeps its id";
    // Names 4 to 62 take indices 4 to 62; the 63rd new name has index 64 and the 64th index 65.
    for (int i = 4; i <= 62; ++i) {
        EXPECT_EQ(TagRegistry::GetTagId("Tag" + std::to_string(i)), std::uint64_t{1} << i) << i;
    }
    EXPECT_EQ(TagRegistry::GetTagId("Index63"), std::uint64_t{1} << 63);
    EXPECT_EQ(TagRegistry::GetTagId("Index64"), 1u) << "the 63rd new name";
    EXPECT_EQ(TagRegistry::GetTagId("Index65"), 2u) << "the 64th new name: the same mask as NoCollision";
    // Names keeps the full index, 65, although the id made from it has wrapped round to 2.
    EXPECT_EQ(TagRegistry::Names().at("Index65"), 65u);
}

TEST_F(TagRegistryTest, UsedTagsHoldOneTagPerIdAndSortByName) {
    EXPECT_TRUE(UsedTagList::Add(Tag{"Player", 4}));
    // Add goes by id alone: the name is new, but id 4 is taken, so the tag is refused and Player
    // stays.
    EXPECT_FALSE(UsedTagList::Add(Tag{"Other", 4})) << "another name under a listed id";
    EXPECT_TRUE(UsedTagList::Add(Tag{"Enemy", 8}));
    EXPECT_TRUE(UsedTagList::Add(Tag{"Wall", 16}));
    ASSERT_EQ(UsedTagList::Tags().size(), 3u);
    // By id or by order of adding, Player (4) would stay ahead of Enemy (8); by name, Enemy comes
    // first.
    UsedTagList::SortByName();
    EXPECT_EQ(UsedTagList::Tags()[0].name, "Enemy");
    EXPECT_EQ(UsedTagList::Tags()[1].name, "Player");
    EXPECT_EQ(UsedTagList::Tags()[2].name, "Wall");
}

TEST_F(TagRegistryTest, CompareTagRegistersANameNeverSeen) {
    GameObject *object = Make("Crate");
    EXPECT_TRUE(object->CompareTag("NoCollision"));
    EXPECT_EQ(TagRegistry::Names().count("Ghost"), 0u);
    // The question itself registers the name and uses up an index, so a misspelt tag shifts the
    // ids of names first seen after it.
    EXPECT_FALSE(object->CompareTag("Ghost"));
    EXPECT_EQ(TagRegistry::Names().count("Ghost"), 1u);
    object->SetTag("Wall");
    EXPECT_EQ(object->tag_.name, "Wall");
    EXPECT_EQ(object->tag_.id, TagRegistry::GetTagId("Wall"));
    EXPECT_TRUE(object->CompareTag("Wall"));
    // Only SetTag put a tag in the used list; the default tag and the names given to CompareTag
    // are not in it.
    ASSERT_EQ(UsedTagList::Tags().size(), 1u);
    EXPECT_EQ(UsedTagList::Tags()[0].name, "Wall");
    GameObject::Destroy(object);
}

TEST_F(ObjectRegistryTest, ObjectsAreFoundByUidAndSceneObjectsByName) {
    GameObject *scene = Make("Player");
    GameObject *editor = GameObject::CreateEditorObject("Editor Camera", {}, {}, {1.0f, 1.0f, 1.0f});
    // WithUidClass swaps the class bits and keeps the low 62, so a Scene draw can be turned into a
    // Standalone uid.
    GameObject *standalone =
        MakeRecord("Template", WithUidClass(GenerateObjectUid(UidClass::Scene), UidClass::Standalone), true);
    EXPECT_EQ(scene->uid_ & kTopBits, 0u);
    EXPECT_EQ(editor->uid_ & kTopBits, kTopBits);
    EXPECT_EQ(ObjectRegistry::FindByUid(scene->uid_), scene);
    EXPECT_EQ(ObjectRegistry::FindByUid(editor->uid_), editor);
    EXPECT_EQ(ObjectRegistry::FindByUid(standalone->uid_), standalone);
    EXPECT_EQ(ObjectRegistry::FindByName("Player"), scene);
    EXPECT_EQ(ObjectRegistry::FindByName("Template"), nullptr) << "standalone objects are not found by name";
    EXPECT_EQ(ObjectRegistry::FindByName("Editor Camera"), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("player"), nullptr) << "names match exactly";
    // The same low bits under another class must not match, so a lookup has to take the class bits
    // into account.
    EXPECT_EQ(ObjectRegistry::FindByUid(WithUidClass(scene->uid_, UidClass::Unused)), nullptr);
    // Copied out first, because the object must not be read once it is destroyed.
    const std::uint64_t sceneUid = scene->uid_;
    GameObject::Destroy(scene);
    GameObject::Destroy(editor);
    GameObject::Destroy(standalone);
    EXPECT_EQ(ObjectRegistry::FindByUid(sceneUid), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("Player"), nullptr);
}

TEST_F(ObjectRegistryTest, NameSearchWalksTagBucketsInIdOrderThenRegistrationOrder) {
    // This one is registered first yet found last, since its bucket comes after that of the other
    // two. Destroying the current match uncovers the next one: first, second, then late.
    GameObject *late = MakeRecord("Twin", 101, false, Tag{"Enemy", TagRegistry::GetTagId("Enemy")});
    GameObject *first = MakeRecord("Twin", 102);
    GameObject *second = MakeRecord("Twin", 103);
    EXPECT_EQ(ObjectRegistry::FindByName("Twin"), first) << "NoCollision (2) comes before Enemy (4)";
    GameObject::Destroy(first);
    EXPECT_EQ(ObjectRegistry::FindByName("Twin"), second);
    GameObject::Destroy(second);
    EXPECT_EQ(ObjectRegistry::FindByName("Twin"), late);
    GameObject::Destroy(late);
}

TEST_F(ObjectRegistryTest, ClearingTheSceneMapForgetsEveryTagBucketAndNothingElse) {
    GameObject *wall = MakeRecord("Wall", 201);
    GameObject *enemy = MakeRecord("Enemy", 202, false, Tag{"Enemy", TagRegistry::GetTagId("Enemy")});
    GameObject *standalone = MakeRecord("Template", WithUidClass(203, UidClass::Standalone), true);
    // Clearing drops entries but frees no objects, so wall and enemy are still valid and are
    // destroyed below. Their tags have ids 2 and 4, so more than one bucket has to be emptied.
    ObjectRegistry::Clear(ObjectRegistry::Map::Scene);
    EXPECT_EQ(ObjectRegistry::FindByUid(201), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByUid(202), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("Enemy"), nullptr);
    EXPECT_EQ(ObjectRegistry::MapOf(wall), ObjectRegistry::Map::None);
    EXPECT_EQ(ObjectRegistry::MapOf(enemy), ObjectRegistry::Map::None);
    EXPECT_EQ(ObjectRegistry::FindByUid(standalone->uid_), standalone) << "other maps keep their entries";
    EXPECT_EQ(ObjectRegistry::Count(), 1u);
    GameObject *again = MakeRecord("Again", 201);
    EXPECT_EQ(ObjectRegistry::FindByUid(201), again) << "a forgotten uid is free for a new object";
    GameObject::Destroy(again);
    // wall still carries uid 201 but has had no entry since the clear, so its destruction must
    // cope with being unregistered.
    GameObject::Destroy(wall);
    GameObject::Destroy(enemy);
    GameObject::Destroy(standalone);
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

TEST_F(ObjectRegistryTest, AnObjectWhoseTagChangedIsStillFoundAndRemoved) {
    GameObject *object = Make("Door");
    const std::uint64_t uid = object->uid_;
    // Scene entries are grouped by tag. A lookup or removal that trusted the object's current tag
    // to name its bucket could miss the entry and leave a pointer to a freed object behind.
    object->SetTag("Switch");
    EXPECT_EQ(ObjectRegistry::FindByUid(uid), object);
    EXPECT_EQ(ObjectRegistry::FindByName("Door"), object);
    GameObject::Destroy(object);
    EXPECT_EQ(ObjectRegistry::FindByUid(uid), nullptr);
}

TEST_F(ObjectRegistryTest, ADuplicateUidKeepsTheFirstObjectThroughTheSecondsDestruction) {
    GameObject *first = MakeRecord("First", 500);
    ObjectRef<GameObject> reference(500, "First");
    ASSERT_EQ(reference.Get(), first);
    GameObject *second = MakeRecord("Second", 500);
    // A taken uid is reported by returning the object that holds it, not the one passed in.
    EXPECT_EQ(ObjectRegistry::AddSceneObject(second, 500), first) << "the earlier entry stays";
    EXPECT_EQ(ObjectRegistry::FindByUid(500), first);
    EXPECT_EQ(ObjectRegistry::MapOf(second), ObjectRegistry::Map::None);

    // Removal has to check which object the entry holds: going by uid 500 alone would drop first
    // while it is still alive.
    GameObject::Destroy(second);
    EXPECT_EQ(ObjectRegistry::FindByUid(500), first) << "the second object's destruction left the first's entry";
    EXPECT_EQ(reference.Get(), first) << "and the references to the first";
    GameObject::Destroy(first);
    EXPECT_EQ(ObjectRegistry::FindByUid(500), nullptr);
    EXPECT_EQ(reference.Get(), nullptr);
}

TEST_F(ObjectRegistryTest, AnObjectGivenAUidOfAnotherClassLeavesNoEntryBehind) {
    GameObject *object = Make("Moved");
    const std::uint64_t standaloneUid = WithUidClass(object->uid_, UidClass::Standalone);
    object->SetUid(standaloneUid);
    // It stays in the scene map, under its new uid: a lookup by uid goes to the standalone map.
    EXPECT_EQ(ObjectRegistry::MapOf(object), ObjectRegistry::Map::Scene);
    EXPECT_EQ(ObjectRegistry::FindByUid(standaloneUid), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("Moved"), object);
    // Removal must go by the map the object is in. Going by the class of its new uid would search
    // the standalone map and leave a freed object in the scene map.
    GameObject::Destroy(object);
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
    EXPECT_EQ(ObjectRegistry::FindByName("Moved"), nullptr);
}

TEST_F(ObjectRegistryTest, SetUidWithinAClassMovesTheEntry) {
    GameObject *object = Make("Renamed");
    const std::uint64_t oldUid = object->uid_;
    const std::uint64_t newUid = GenerateObjectUid(UidClass::Scene);
    // The transform keeps its own copy of the uid and a reference to its owner, so both must
    // follow the change. A count of 1 afterwards shows that the entry was moved and not added a
    // second time.
    object->SetUid(newUid);
    EXPECT_EQ(ObjectRegistry::FindByUid(oldUid), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByUid(newUid), object);
    EXPECT_EQ(object->transform_.uid_, newUid);
    EXPECT_EQ(object->transform_.owner_.Get(), object);
    EXPECT_EQ(ObjectRegistry::Count(), 1u);
    GameObject::Destroy(object);
}
