/*
 * Checks how an object reference appears as a set of properties and what writing those properties
 * does to it. The small reflected class holds a number and a reference. One test lists its
 * records, the other writes them by path and then looks at the reference, its flags and the watch
 * map. Writing the uid decides whether the reference is set, and the target is looked up on the
 * next Get.
 */
#include "EngineLib/Objects/ObjectRefProperty.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Properties/Properties.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ObjectWorld;

namespace {

// A reflected holder of a game-object reference, laid out like a component's property part.
class Follower : public property::base {
    // Declares the class to the property system; the table below lists the members it publishes.
    PROPERTY_CLASS(Follower);

public:
    // An ordinary property ahead of the reference. It takes record 0, so the reference's three
    // records start at index 1.
    float speed = 1.0f;
    ObjectRef<GameObject> target;
};

// clang-format off
PROPERTY_TABLE(Follower,
    PROPERTY(speed),
    PROPERTY_OBJECT_REF(target));
// clang-format on

using ObjectRefPropertyTest = ObjectWorld;

} // namespace

TEST_F(ObjectRefPropertyTest, AReferenceIsPublishedAsUidOwnerAndName) {
    GameObject *object = Make("Player");
    Follower follower;
    follower.target.Set(object->uid_, "Player");
    std::vector<PropertyRecord> records;
    follower.ForEachProperty(PropertyRecord::Collector(records));
    // One record for speed and three for target: uid, owner id and asset name.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].path, "Follower/target");
    EXPECT_EQ(std::get<AssetID>(records[1].value).uid, object->uid_);
    EXPECT_EQ(records[2].path, "Follower/target_owner_id");
    // Nothing gave an owner, so the record is published with 0 instead of being left out.
    EXPECT_EQ(std::get<AssetID>(records[2].value).uid, 0u);
    EXPECT_EQ(records[3].path, "Follower/target_asset_name");
    EXPECT_EQ(std::get<std::string>(records[3].value), "Player");
    GameObject::Destroy(object);
}

TEST_F(ObjectRefPropertyTest, WritingTheUidSetsOrEmptiesTheReference) {
    GameObject *a = Make("A");
    GameObject *b = Make("B");
    Follower follower;
    follower.target.Set(a->uid_, "A");
    ASSERT_EQ(follower.target.Get(), a);

    EXPECT_TRUE(follower.SetByPath("Follower/target", AssetID{0}));
    EXPECT_FALSE(follower.target.IsSet());
    EXPECT_EQ(follower.target.Get(), nullptr);
    // The remaining entry belongs to the object's own transform, so the reference has taken out
    // its own.
    EXPECT_EQ(ObjectRefWatchMap::Count(a->uid_), 1u) << "left the watch map";

    EXPECT_TRUE(follower.SetByPath("Follower/target", AssetID{b->uid_}));
    EXPECT_TRUE(follower.target.IsSet());
    // Writing a uid stores it without a lookup; the Get that follows does the resolving.
    EXPECT_FALSE(follower.target.IsResolved()) << "resolved afresh on next use";
    EXPECT_EQ(follower.target.Get(), b);

    EXPECT_TRUE(follower.SetByPath("Follower/target_owner_id", AssetID{5}));
    EXPECT_EQ(follower.target.ownerId, 5u);
    // The flag follows the value: a nonzero owner id sets it, and writing 0 takes it away again.
    EXPECT_NE(follower.target.flags & ObjectRef<GameObject>::kHasOwner, 0);
    EXPECT_TRUE(follower.SetByPath("Follower/target_owner_id", AssetID{0}));
    EXPECT_EQ(follower.target.flags & ObjectRef<GameObject>::kHasOwner, 0);
    EXPECT_TRUE(follower.SetByPath("Follower/target_asset_name", std::string("Bee")));
    EXPECT_EQ(follower.target.assetName, "Bee");
    GameObject::Destroy(a);
    GameObject::Destroy(b);
    // Destroying b clears the reference even though its stored name is now Bee, since the link
    // goes by uid.
    EXPECT_EQ(follower.target.Get(), nullptr);
}
