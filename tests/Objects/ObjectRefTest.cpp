/*
 * Checks the life of an object reference: a uid and a name that resolve to a pointer on demand.
 * References to game objects register themselves by uid in a watch map, through which destruction
 * clears them and a new uid reaches them. The tests count the entries there after each copy, move,
 * write and reset, and an object's own transform always accounts for one of them. References to
 * transforms and other assets are not cleared this way and keep the pointer they found.
 */
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

using testing_support::ObjectWorld;

namespace {

using ObjectRefTest = ObjectWorld;
using GameObjectRef = ObjectRef<GameObject>;

// An asset kind found through its manager's finder; the test's map stands in for that manager.
struct SoundBank {
    std::uint64_t uid = 0;
};
// Global because the finder is a plain function with no object to hold state; the test that fills
// it empties it again.
std::unordered_map<std::uint64_t, SoundBank *> Banks;
// Returns null for an unknown uid. The second argument belongs to the finder's signature and plays
// no part here.
SoundBank *FindBank(std::uint64_t uid, std::uint64_t) {
    auto found = Banks.find(uid);
    return found == Banks.end() ? nullptr : found->second;
}

// Builds an object under a uid chosen beforehand, so that a reference to it can exist first.
GameObject *MakeWithUid(const std::string &name, std::uint64_t uid) {
    return MemoryPool::New<GameObject>(name, Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f}, Tag{"NoCollision", 2},
                                       uid, true, true, std::uint64_t{0}, false);
}

} // namespace

TEST_F(ObjectRefTest, AReferenceToAnObjectMadeLaterResolvesOnceItExists) {
    const std::uint64_t uid = GenerateObjectUid(UidClass::Scene);
    GameObjectRef reference(uid, "Later");
    // The constructor already tries to find the target. The failure is recorded as missing, yet
    // the reference stays set and tries again on later calls.
    EXPECT_EQ(reference.flags, GameObjectRef::kSet | GameObjectRef::kMissing);
    EXPECT_EQ(reference.Get(), nullptr);
    GameObject *object = MakeWithUid("Later", uid);
    EXPECT_EQ(reference.Get(), object);
    // Finding the object replaces the missing bit with the resolved one.
    EXPECT_EQ(reference.flags, GameObjectRef::kSet | GameObjectRef::kResolved);
    EXPECT_EQ(ObjectRefWatchMap::Count(uid), 2u) << "the reference and the object's own transform";
    GameObject::Destroy(object);
}

TEST_F(ObjectRefTest, AfterItsObjectIsDestroyedAReferenceReadsEmptyButKeepsUidAndName) {
    GameObject *object = Make("Target");
    const std::uint64_t uid = object->uid_;
    GameObjectRef reference(uid, "Target");
    ASSERT_EQ(reference.Get(), object);
    GameObject::Destroy(object);
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_FALSE(reference.IsSet());
    // The uid and name remain, so what the reference once named can still be read, though it no
    // longer counts as set.
    EXPECT_EQ(reference.uid, uid);
    EXPECT_EQ(reference.assetName, "Target");
    // The object's transform and the reference have both left the map.
    EXPECT_EQ(ObjectRefWatchMap::Count(uid), 0u);
}

TEST_F(ObjectRefTest, CopiesAreWatchedOnTheirOwnAndLeaveTheMapWhenDestroyed) {
    GameObject *object = Make("Target");
    GameObjectRef original(object->uid_, "Target");
    {
        GameObjectRef copy(original);
        EXPECT_EQ(copy.Get(), object);
        // Three entries: the original, the copy and the object's own transform.
        EXPECT_EQ(ObjectRefWatchMap::Count(object->uid_), 3u);
    }
    EXPECT_EQ(ObjectRefWatchMap::Count(object->uid_), 2u) << "the destroyed copy took out its own entry";
    EXPECT_EQ(original.Get(), object);
    // Made before the destruction, so two references wait for the same object and both have to be
    // cleared.
    GameObjectRef second(original);
    GameObject::Destroy(object);
    EXPECT_EQ(original.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr) << "a copy is cleared by the destruction as well";
}

TEST_F(ObjectRefTest, ACopyOfAReferenceWithoutTheSetBitResolvesButReturnsNull) {
    GameObject *object = Make("Target");
    GameObjectRef unset;
    // Writes the field directly, which sets no flag, so the reference has a uid but does not count
    // as set.
    unset.uid = object->uid_;
    GameObjectRef copy(unset);
    EXPECT_TRUE(copy.IsResolved());
    // The copy looked the target up while being made. Get checks the set bit first and returns
    // null in spite of the cached pointer.
    EXPECT_EQ(copy.cached, object);
    EXPECT_EQ(copy.Get(), nullptr);
    GameObject::Destroy(object);
    EXPECT_EQ(copy.cached, nullptr) << "watched even though not set";
}

TEST_F(ObjectRefTest, ReferencesInAGrowingVectorStayCorrect) {
    GameObject *keep = Make("Keep");
    GameObject *doomed = Make("Doomed");
    std::vector<GameObjectRef> references;
    for (int i = 0; i < 100; ++i) {
        // Even indexes refer to keep and odd ones to doomed, 50 each. With the object's own
        // transform that makes 51 entries.
        GameObject *target = i % 2 == 0 ? keep : doomed;
        references.emplace_back(target->uid_, target->GetName());
    }
    // Reallocations moved every reference several times: the map addresses the live ones only.
    EXPECT_EQ(ObjectRefWatchMap::Count(keep->uid_), 51u);
    EXPECT_EQ(ObjectRefWatchMap::Count(doomed->uid_), 51u);

    std::vector<GameObjectRef> copies = references; // copy of the whole vector
    // Erasing shifts the remaining references down by assignment, so their entries must follow
    // them to the new addresses. Five of the ten removed refer to keep.
    references.erase(references.begin(), references.begin() + 10);
    // The transform, the 50 in the copied vector and the 45 left in the first: 96.
    EXPECT_EQ(ObjectRefWatchMap::Count(keep->uid_), 1u + 50u + 45u);

    GameObject::Destroy(doomed);
    for (std::size_t i = 0; i < references.size(); ++i) {
        // Ten were removed, an even number, so even indexes still refer to keep.
        GameObject *expected = i % 2 == 0 ? keep : nullptr;
        ASSERT_EQ(references[i].Get(), expected) << i;
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ASSERT_EQ(copies[i].Get(), i % 2 == 0 ? keep : nullptr) << i;
    }
    references.clear();
    copies.clear();
    // Clearing both vectors takes out every reference, leaving the transform's entry.
    EXPECT_EQ(ObjectRefWatchMap::Count(keep->uid_), 1u);
    GameObject::Destroy(keep);
}

TEST_F(ObjectRefTest, AssignmentAndMoveCarryTheRegistration) {
    GameObject *a = Make("A");
    GameObject *b = Make("B");
    GameObjectRef first(a->uid_, "A");
    GameObjectRef second(b->uid_, "B");
    second = first; // leaves b's list, joins a's
    EXPECT_EQ(ObjectRefWatchMap::Count(b->uid_), 1u);
    // The entries for a are first, second and the transform.
    EXPECT_EQ(ObjectRefWatchMap::Count(a->uid_), 3u);
    GameObjectRef moved(std::move(first));
    // A reference that was moved from reads as empty.
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(moved.Get(), a);
    second = std::move(moved);
    // Moving transfers the registration instead of adding one: second and the transform remain.
    EXPECT_EQ(ObjectRefWatchMap::Count(a->uid_), 2u);
    GameObject::Destroy(a);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(moved.Get(), nullptr);
    GameObject::Destroy(b);
}

TEST_F(ObjectRefTest, SetResetAndPropertyWrites) {
    GameObject *a = Make("A");
    GameObject *b = Make("B");
    GameObjectRef reference;
    EXPECT_EQ(reference.Get(), nullptr);
    // Set drops the owner id 77 for a game object, while WriteOwnerId further down stores what it
    // is given.
    reference.Set(a->uid_, "A", 77);
    EXPECT_EQ(reference.ownerId, 0u) << "game-object references carry no owner";
    EXPECT_EQ(reference.Get(), a);
    reference.Set(b->uid_, "B");
    // Setting a new target takes the reference out of a's list, so just a's transform is left
    // there.
    EXPECT_EQ(ObjectRefWatchMap::Count(a->uid_), 1u);
    EXPECT_EQ(reference.Get(), b);

    reference.WriteUid(0);
    EXPECT_EQ(reference.flags & (GameObjectRef::kSet | GameObjectRef::kResolved), 0);
    EXPECT_EQ(reference.Get(), nullptr);
    reference.WriteUid(a->uid_);
    // A written uid makes the reference set but not resolved; the next Get looks it up.
    EXPECT_EQ(reference.flags & (GameObjectRef::kSet | GameObjectRef::kResolved), GameObjectRef::kSet);
    EXPECT_EQ(reference.Get(), a);
    reference.WriteOwnerId(9);
    EXPECT_EQ(reference.flags & GameObjectRef::kHasOwner, GameObjectRef::kHasOwner);
    reference.WriteOwnerId(0);
    EXPECT_EQ(reference.flags & GameObjectRef::kHasOwner, 0);
    reference.WriteAssetName("Renamed");
    EXPECT_EQ(reference.assetName, "Renamed");

    reference.Reset();
    // Reset clears the uid and all flags and leaves the watch map, so destroying a later cannot
    // touch the reference.
    EXPECT_EQ(reference.uid, 0u);
    EXPECT_EQ(reference.flags, 0);
    EXPECT_EQ(ObjectRefWatchMap::Count(a->uid_), 1u);
    GameObject::Destroy(a);
    GameObject::Destroy(b);
}

TEST_F(ObjectRefTest, UidZeroNamesWhateverSceneRootIsCurrent) {
    GameObject *root = MemoryPool::New<GameObject>("Level 1");
    // Uid 0 is a valid target here, not an empty one: it stands for the scene root.
    GameObjectRef reference(0, "");
    EXPECT_EQ(reference.Get(), root);
    GameObject::Destroy(root);
    // Destroying the target normally unsets a reference. One to the root stays set, so it picks up
    // the next scene's root without being written again.
    EXPECT_TRUE(reference.IsSet()) << "still names the root";
    EXPECT_EQ(reference.Get(), nullptr);
    GameObject *next = MemoryPool::New<GameObject>("Level 2");
    EXPECT_EQ(reference.Get(), next);
    GameObject::Destroy(next);
}

TEST_F(ObjectRefTest, ReferencesFollowAnObjectToItsNewUid) {
    GameObject *object = Make("Instance");
    GameObjectRef reference(object->uid_, "Instance");
    const std::uint64_t newUid = GenerateObjectUid(UidClass::Scene);
    object->SetUid(newUid);
    // Changing the object's uid rewrites the uid inside the references that watch it.
    EXPECT_EQ(reference.uid, newUid);
    EXPECT_EQ(reference.Get(), object);
    GameObject::Destroy(object);
    // Clearing works under the new uid too, so the registration moved along with it.
    EXPECT_EQ(reference.Get(), nullptr);
}

TEST_F(ObjectRefTest, TransformReferencesKeepTheirPointer) {
    GameObject *object = Make("Holder");
    // The third argument is the owner id, which a transform reference keeps, unlike one to a game
    // object.
    ObjectRef<Transform> reference(object->uid_, "Holder", object->uid_);
    EXPECT_EQ(reference.ownerId, object->uid_);
    EXPECT_EQ(reference.flags & ObjectRef<Transform>::kHasOwner, ObjectRef<Transform>::kHasOwner);
    Transform *transform = reference.Get();
    EXPECT_EQ(transform, &object->transform_);
    GameObject::Destroy(object);
    // Not watched: the cached pointer stays, and its users must not outlive the target.
    EXPECT_TRUE(reference.IsResolved());
    // Compares addresses only; the transform is gone, so the pointer must not be followed.
    EXPECT_EQ(reference.cached, transform);
}

TEST_F(ObjectRefTest, AssetReferencesUseTheirManagersFinderAndKeepTheirPointer) {
    SoundBank bank{42};
    ObjectRef<SoundBank> reference(42, "Bank");
    EXPECT_EQ(reference.Get(), nullptr) << "no finder installed: nothing is found";
    // Finder is a static pointer shared by all references of this type. Installing it affects the
    // existing reference, whose earlier failed lookup does not stop it from trying again.
    ObjectRefLookup<SoundBank>::Finder = &FindBank;
    EXPECT_EQ(reference.Get(), nullptr) << "not in the manager yet";
    Banks[42] = &bank;
    EXPECT_EQ(reference.Get(), &bank);
    Banks.clear();
    EXPECT_EQ(reference.Get(), &bank) << "asset references keep their pointer";
    ObjectRef<SoundBank> copy(reference);
    // Banks is empty by now, so the fresh lookup finds nothing, while the original still returns
    // its pointer.
    EXPECT_EQ(copy.Get(), nullptr) << "a copy looks the target up afresh";
    // Removed again, so that no later test finds this finder installed.
    ObjectRefLookup<SoundBank>::Finder = nullptr;
}
