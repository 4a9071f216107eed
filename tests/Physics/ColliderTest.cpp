// The collider base: binding the Moveable, the motion time, registration under the object's tag and the move on a
// tag change, contact delivery to both sides and their ancestors, the swept-box overlap and the box face record.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/BoxFace.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;
using Strings = std::vector<std::string>;

// Wires up small objects by hand and checks what colliders of different shapes have in common,
// without running a simulation step. Contact tests call SendCollision or SendTrigger directly;
// probe components append one line per callback to this shared list, so its order is the order of
// delivery. The list is static and outlives a test, which is why SetUp empties it. Registration
// tests instead read the manager's map of lists by tag and shape type, where a collider appears
// after OnInit and disappears when it is removed, unregistered or destroyed.
Strings &ContactTrace() {
    static Strings trace;
    return trace;
}

// Writes "label:Collision:<object of colliderA>" or "...:Trigger:..." for every contact it receives.
class ContactProbe : public Component {
    COMPONENT_TYPE(ContactProbe);

public:
    // Tells probes apart in the trace, as several objects carry the same probe class.
    std::string label = "probe";

    void OnCollision(CollisionInfo &info) override { Note("Collision", info); }
    void OnTrigger(CollisionInfo &info) override { Note("Trigger", info); }

private:
    // Takes the name from whichever collider is in slot A at the moment of the call, so the trace
    // also shows whether the record had been flipped by then. A missing collider or owner is
    // written as "?".
    void Note(const char *kind, const CollisionInfo &info) const {
        GameObject *side = info.colliderA != nullptr ? info.colliderA->owner_.Get() : nullptr;
        ContactTrace().push_back(label + ":" + kind + ":" + (side != nullptr ? side->GetName() : "?"));
    }
};

// A second probe class, since an object holds one component per class.
class OtherContactProbe : public ContactProbe {
    // Needed although the base class has one: without it the inherited type name would be used,
    // and the two probes would no longer count as different classes.
    COMPONENT_TYPE(OtherContactProbe);
};

// Takes the second probe off the object of collider A when a contact arrives.
class Remover : public Component {
    COMPONENT_TYPE(Remover);

public:
    // Runs while the contact is still being handed along this same object's components, so the
    // list changes in the middle of the delivery. Collider A must be set and attached, as neither
    // is checked.
    void OnCollision(CollisionInfo &info) override {
        info.colliderA->owner_.Get()->RemoveComponent<OtherContactProbe>();
    }
};

class ColliderTest : public testing_support::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        ContactTrace().clear();
    }

    // Returns the probe so that a caller can disable it in the same statement.
    template <class Probe> static Probe *AddProbe(GameObject *object, const std::string &label) {
        Probe *probe = object->AddComponent<Probe>();
        probe->label = label;
        return probe;
    }

    // Returns a reference and not a copy, so a test can fetch the lists once and watch them
    // change. The key needs both the tag's name and its id; the result is indexed by shape type.
    static const CollisionManager::ColliderLists &ListsOf(const std::string &tagName) {
        return CollisionManager::ColliderMap[Tag{tagName, TagRegistry::GetTagId(tagName)}];
    }
};

TEST_F(ColliderTest, ThePropertyTableHoldsTheTriggerAndTheHiddenMoveableReference) {
    // One reference is spread over three rows: the uid of the moveable, its asset name and the uid
    // of the object that owns it. They carry the flag 0x04 and no label, unlike isTrigger.
    testing_support::ExpectTableRows(Collider::PropertyTable(), "Collider",
                                     {
                                         {"Component", 41, 0, nullptr},
                                         {"isTrigger", 1, 0, "Is trigger?"},
                                         {"movableAsset", 13, 0x04, nullptr},
                                         {"movableAsset_asset_name", 3, 0x04, nullptr},
                                         {"movableAsset_owner_id", 13, 0x04, nullptr},
                                     });
}

TEST_F(ColliderTest, OnInitBindsTheObjectsMoveableAndWritesItIntoTheRecords) {
    RigidBody *body = MakeBody("Ball");
    GameObject *object = body->owner_.Get();
    SphereCollider *sphere = object->AddComponent<SphereCollider>();
    sphere->OnInit();
    // The body is held twice: as a plain pointer for direct use, and as a reference with uids that
    // can be looked up again.
    EXPECT_EQ(sphere->moveable, body);
    EXPECT_EQ(sphere->movableAsset.Get(), body);
    EXPECT_EQ(sphere->movableAsset.uid, body->uid_);
    EXPECT_EQ(sphere->movableAsset.ownerId, object->uid_);
    // Type names carry the "class " prefix, the same form the component registry expects.
    EXPECT_EQ(sphere->movableAsset.assetName, "class RigidBody");

    // Returns null when no record has the path, so the callers check the pointer before they read
    // the value.
    auto recordOf = [sphere](const std::string &path) -> const PropertyRecord * {
        for (const PropertyRecord &record : sphere->propertyRecords_) {
            if (record.path == path) {
                return &record;
            }
        }
        return nullptr;
    };
    // A path runs from the concrete class through the base that declares the property to the
    // property's name.
    const PropertyRecord *uid = recordOf("SphereCollider/Collider/movableAsset");
    const PropertyRecord *owner = recordOf("SphereCollider/Collider/movableAsset_owner_id");
    ASSERT_NE(uid, nullptr);
    ASSERT_NE(owner, nullptr);
    // The owner's uid is stored as an AssetID as well; std::get would throw if a record held
    // another type.
    EXPECT_EQ(std::get<AssetID>(uid->value).uid, body->uid_);
    EXPECT_EQ(std::get<AssetID>(owner->value).uid, object->uid_);

    // A copy looks its moveable up again from the uids.
    auto *copy = static_cast<SphereCollider *>(sphere->Clone());
    EXPECT_EQ(copy->movableAsset.Get(), body);
    EXPECT_EQ(copy->moveable, body);
    // The copy hangs on no object, so nothing else would free it.
    MemoryPool::Delete(copy);
    DestroyBody(body);
}

TEST_F(ColliderTest, WithoutAMoveableTheReferenceStaysEmptyAndTheColliderStillRegisters) {
    GameObject *object = Make("Wall");
    AABBCollider3D *box = object->AddComponent<AABBCollider3D>();
    box->OnInit();
    EXPECT_EQ(box->moveable, nullptr);
    EXPECT_FALSE(box->movableAsset.IsSet());
    // An object made without a tag is filed under "NoCollision", so even there the collider is
    // listed and not left out.
    EXPECT_EQ(ListsOf("NoCollision")[CollisionManager::kAABB], (std::vector<Collider *>{box}));
    GameObject::Destroy(object);
}

TEST_F(ColliderTest, TheMotionTimeIsFixedWithTheTimeScaleOfInitialisation) {
    GameObject *object = Make("Slow");
    SphereCollider *sphere = object->AddComponent<SphereCollider>();
    // The default before OnInit, which replaces it.
    EXPECT_EQ(sphere->motionTime, 0.2f);
    TimeScale = 0.5f;
    sphere->OnInit();
    // Put back before the check, which shows that the collider keeps the value it computed and
    // doesn't follow the global; it also keeps the slower time out of later tests.
    TimeScale = 1.0f;
    // Scaled step plus a margin of 0.001. With the time scale read at the check instead, the
    // result would be a full step plus the margin.
    EXPECT_FLOAT_EQ(sphere->motionTime, 0.5f * kStep + 0.001f);
    GameObject::Destroy(object);
}

TEST_F(ColliderTest, EveryShapeRegistersUnderItsTypeOnceAndLeavesWhenDestroyed) {
    GameObject *object = Make("Shapes");
    // The order must match the type numbers, 0 for the axis-aligned box up to 4 for the disc,
    // because the loop below uses one index for both the lists and this vector.
    std::vector<Collider *> colliders = {object->AddComponent<AABBCollider3D>(), object->AddComponent<OBBCollider3D>(),
                                         object->AddComponent<SphereCollider>(),
                                         object->AddComponent<CapsuleCollider>(), object->AddComponent<DiscCollider>()};
    for (Collider *collider : colliders) {
        collider->OnInit();
        // The second call is deliberate: initialising again must not list the collider twice.
        collider->OnInit();
    }
    const auto &lists = ListsOf("NoCollision");
    for (std::size_t type = 0; type < CollisionManager::kTypeCount; ++type) {
        EXPECT_EQ(lists[type], (std::vector<Collider *>{colliders[type]})) << "type " << type;
        EXPECT_EQ(CollisionManager::GetColliderTypeIndex(colliders[type]), static_cast<std::int32_t>(type));
    }
    // This destroys the sphere, so its entry in the vector dangles from here on and is not touched
    // again.
    object->RemoveComponent<SphereCollider>();
    EXPECT_TRUE(lists[CollisionManager::kSphere].empty());
    // The disc leaves the lists while its object still lives, so the destruction below meets a
    // collider that is already unregistered.
    colliders[CollisionManager::kDisc]->Unregister();
    EXPECT_TRUE(lists[CollisionManager::kDisc].empty());
    GameObject::Destroy(object);
}

TEST_F(ColliderTest, ChangingTheTagMovesEveryColliderOfTheObjectToTheNewLayer) {
    RigidBody *body = MakeBody("Walker");
    GameObject *object = body->owner_.Get();
    CapsuleCollider *capsule = object->AddComponent<CapsuleCollider>();
    AABBCollider3D *feet = object->AddComponent<AABBCollider3D>();
    capsule->OnInit();
    feet->OnInit();
    // Shares the old tag, so a move that emptied the whole layer and not just this object's
    // colliders would show.
    GameObject *other = Make("Bystander");
    SphereCollider *bystander = other->AddComponent<SphereCollider>();
    bystander->OnInit();

    // SetTag alone moves the colliders; neither of them is initialised again.
    object->SetTag("Player");
    const auto &old = ListsOf("NoCollision");
    const auto &now = ListsOf("Player");
    EXPECT_TRUE(old[CollisionManager::kCapsule].empty());
    EXPECT_TRUE(old[CollisionManager::kAABB].empty());
    EXPECT_EQ(old[CollisionManager::kSphere], (std::vector<Collider *>{bystander})) << "other objects stay";
    EXPECT_EQ(now[CollisionManager::kCapsule], (std::vector<Collider *>{capsule}));
    EXPECT_EQ(now[CollisionManager::kAABB], (std::vector<Collider *>{feet}));

    // Setting the tag the object already has must not add a second entry, which would have the
    // collider tested twice.
    object->SetTag("Player");
    EXPECT_EQ(now[CollisionManager::kCapsule].size(), 1u) << "the same tag again lists each collider once";
    GameObject::Destroy(object);
    EXPECT_TRUE(now[CollisionManager::kCapsule].empty());
    EXPECT_TRUE(now[CollisionManager::kAABB].empty());
    GameObject::Destroy(other);
}

TEST_F(ColliderTest, AContactReachesBothSidesAndTheirAncestorsInOrderSkippingDisabledComponents) {
    GameObject *grandparent = Make("Grandparent");
    AddProbe<ContactProbe>(grandparent, "G");
    GameObject *parent = MakeChild(grandparent, "Parent");
    AddProbe<ContactProbe>(parent, "P");
    // Disabled probes sit on both sides, so their absence from the trace shows that each side
    // checks isEnabled.
    AddProbe<OtherContactProbe>(parent, "P-off")->isEnabled = false;
    GameObject *child = MakeChild(parent, "Child");
    AddProbe<ContactProbe>(child, "C");
    // Not initialised and so not registered: delivery needs only the owner and the record.
    SphereCollider *sphere = child->AddComponent<SphereCollider>();

    GameObject *other = Make("Other");
    AABBCollider3D *box = other->AddComponent<AABBCollider3D>();
    AddProbe<ContactProbe>(other, "O1");
    AddProbe<OtherContactProbe>(other, "O2")->isEnabled = false;
    other->SetActive(false, true); // the activity of the objects plays no part

    CollisionInfo info;
    info.colliderA = sphere;
    info.colliderB = box;
    info.shapeA = CollisionManager::kSphere;
    info.shapeB = CollisionManager::kAABB;
    info.normal = Vector3D(0, 1, 0);
    // Side A goes first, from its own object up to the root. The record is then flipped, so the
    // other side finds itself in slot A too: the last entry names Other and not Child.
    sphere->SendCollision(info);
    EXPECT_EQ(ContactTrace(),
              (Strings{"C:Collision:Child", "P:Collision:Child", "G:Collision:Child", "O1:Collision:Other"}));
    // Whoever uses the record after sending must expect the two sides swapped.
    EXPECT_EQ(info.colliderA, box) << "the record stays flipped";
    EXPECT_EQ(info.shapeA, CollisionManager::kAABB);
    // The flip does not negate the normal, so both sides are told the same direction.
    EXPECT_EQ(info.normal, Vector3D(0, 1, 0));

    ContactTrace().clear();
    // Slot A holds the box since the flip above, so the sender now matches the record and its side
    // comes first; the flip inside then brings the child and its ancestors.
    box->SendTrigger(info);
    EXPECT_EQ(ContactTrace(), (Strings{"O1:Trigger:Other", "C:Trigger:Child", "P:Trigger:Child", "G:Trigger:Child"}));
    GameObject::Destroy(grandparent);
    GameObject::Destroy(other);
}

TEST_F(ColliderTest, AHandlerThatRemovesALaterComponentIsNotFollowedByIt) {
    GameObject *object = Make("Self");
    SphereCollider *sphere = object->AddComponent<SphereCollider>();
    AddProbe<ContactProbe>(object, "first");
    AddProbe<OtherContactProbe>(object, "second");

    // The remover goes first in the list, so the removed probe is never reached.
    object->components_.push_front(MemoryPool::New<Remover>());
    // Does by hand what AddComponent would do, since that offers no choice of place in the list:
    // it gives the component its owner and type name.
    object->components_.front()->Attach(object, Remover::kTypeName);

    CollisionInfo info;
    // Collider B stays null, so the send also has to cope with a missing second side.
    info.colliderA = sphere;
    sphere->SendCollision(info);
    // The remover runs first and destroys "second"; the walk must still go on to "first" and not
    // step onto the removed component.
    EXPECT_EQ(ContactTrace(), (Strings{"first:Collision:Self"}));
    GameObject::Destroy(object);
}

TEST_F(ColliderTest, SweptBoxesOverlapWhenTheyTouch) {
    struct Case {
        const char *what;
        Vector3D minB, maxB;
        bool overlap;
    };
    // Each separated row has a gap on one axis only and overlaps on the other two, so leaving any
    // axis out of the test makes a row fail. A shared face or corner counts as overlap, while a
    // gap of 0.001 does not.
    const Case cases[] = {
        {"inside", {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, true},
        {"touching on the +X face", {1, 0, 0}, {2, 1, 1}, true},
        {"touching at a corner", {1, 1, 1}, {2, 2, 2}, true},
        {"apart on x", {1.001f, 0, 0}, {2, 1, 1}, false},
        {"apart on y only", {0, -2, 0}, {1, -0.001f, 1}, false},
        {"apart on z only", {0, 0, 1.5f}, {1, 1, 2}, false},
    };
    // The colliders have no object and no OnInit; the test reads nothing but the swept corners
    // written below.
    SphereCollider a;
    SphereCollider b;
    a.sweptMin = Vector3D(0, 0, 0);
    a.sweptMax = Vector3D(1, 1, 1);
    for (const Case &c : cases) {
        b.sweptMin = c.minB;
        b.sweptMax = c.maxB;
        EXPECT_EQ(a.SweptBoundsOverlap(b), c.overlap) << c.what;
        // The answer must not depend on which collider asks.
        EXPECT_EQ(b.SweptBoundsOverlap(a), c.overlap) << c.what << " (other way round)";
    }
}

TEST_F(ColliderTest, AFaceRecordHasTheNormalOfItsFirstThreeCornersAndTheMidpointOfItsDiagonal) {
    BoxFace face;
    EXPECT_EQ(face.normal, Vector3D());
    face.corners[0] = Vector3D(0, 0, 0);
    face.corners[1] = Vector3D(1, 0, 0);
    face.corners[2] = Vector3D(1, 1, 0);
    face.corners[3] = Vector3D(0, 1, 0);
    // The edges (1, 0, 0) and (0, 1, 0) give the cross product (0, 0, 1), so reversing the order
    // of the corners would turn the normal round. The centre is halfway between corners 0 and 2:
    // (0.5, 0.5, 0).
    face.ComputeNormalAndCentre();
    EXPECT_EQ(face.normal, Vector3D(0, 0, 1));
    EXPECT_EQ(face.centre, Vector3D(0.5f, 0.5f, 0));

    // Filled with a value that can't come from the corners, so that edges carried over into the
    // moved copy would be noticed.
    face.edges[0] = {Vector3D(9, 9, 9), Vector3D(9, 9, 9)};
    // Returns a shifted copy and leaves the face alone: corners and centre move by 2 * (0, 0, 1),
    // so z goes from 0 to 2 while the direction stays.
    const BoxFace moved = face.OffsetAlongNormal(2.0f);
    EXPECT_EQ(moved.corners[2], Vector3D(1, 1, 2));
    EXPECT_EQ(moved.centre, Vector3D(0.5f, 0.5f, 2));
    EXPECT_EQ(moved.normal, Vector3D(0, 0, 1));
    EXPECT_EQ(moved.edges[0].start, Vector3D()) << "the copy's edges are zero";

    // All corners coincide, so the cross product has length zero; dividing by it would give NaN,
    // and the zero vector is expected instead.
    BoxFace degenerate;
    degenerate.ComputeNormalAndCentre();
    EXPECT_EQ(degenerate.normal, Vector3D()) << "a face of one point has no normal";
}

TEST_F(ColliderTest, AContactRecordStartsEmptyAndFlipsBackToItself) {
    CollisionInfo info;
    EXPECT_EQ(info.colliderA, nullptr);
    // One past the last shape type, as the types run from 0 to 4. It can't be used as an index
    // into the lists before a shape is set.
    EXPECT_EQ(info.shapeA, 5);
    EXPECT_EQ(info.shapeB, 5);
    // One past the six face records, 0 to 5, so it matches no face.
    EXPECT_EQ(info.faceA, 6);
    EXPECT_EQ(info.entryKindA, 2);
    EXPECT_EQ(info.entryKindB, 2);
    EXPECT_FALSE(info.isTrigger);

    SphereCollider a;
    SphereCollider b;
    info.colliderA = &a;
    info.colliderB = &b;
    info.velocityA = Vector3D(1, 0, 0);
    info.shapeA = 2;
    info.shapeB = 0;
    // faceA is left at its default of 6, so the two sides differ and a swap can be seen.
    info.faceB = 3;
    info.positionA = Vector3D(0, 1, 0);
    info.entryKindA = 1;
    info.sphereCentreB = Vector3D(0, 0, 7);
    info.contactPoint = Vector3D(4, 4, 4);
    info.normal = Vector3D(0, 0, 1);
    info.timeOfImpact = 0.25f;
    info.aabbBump = true;
    const CollisionInfo original = info;
    // Exchanges the values of the two sides: shapes 2 and 0 become 0 and 2, and face 3 moves from
    // B to A while B takes the 6. What describes the contact as a whole (point, normal, time of
    // impact, bump) stays put. A new field with one value per side must join the exchange.
    info.Flip();
    EXPECT_EQ(info.colliderA, &b);
    EXPECT_EQ(info.colliderB, &a);
    EXPECT_EQ(info.velocityB, Vector3D(1, 0, 0));
    EXPECT_EQ(info.shapeA, 0);
    EXPECT_EQ(info.faceA, 3);
    EXPECT_EQ(info.faceB, 6);
    EXPECT_EQ(info.positionB, Vector3D(0, 1, 0));
    EXPECT_EQ(info.entryKindB, 1);
    EXPECT_EQ(info.sphereCentreA, Vector3D(0, 0, 7));
    EXPECT_EQ(info.contactPoint, Vector3D(4, 4, 4));
    EXPECT_EQ(info.normal, Vector3D(0, 0, 1));
    EXPECT_EQ(info.timeOfImpact, 0.25f);
    EXPECT_TRUE(info.aabbBump);
    // Flipping is its own inverse, so a receiver can undo a flip by repeating it.
    info.Flip();
    EXPECT_EQ(info.colliderA, original.colliderA);
    EXPECT_EQ(info.velocityA, original.velocityA);
    EXPECT_EQ(info.shapeB, original.shapeB);
    EXPECT_EQ(info.faceB, original.faceB);
    EXPECT_EQ(info.entryKindA, original.entryKindA);
    EXPECT_EQ(info.sphereCentreB, original.sphereCentreB);
}

TEST_F(ColliderTest, TheRegistryMakesEveryShapeByName) {
    const char *names[] = {"class AABBCollider3D", "class OBBCollider3D", "class SphereCollider",
                           "class CapsuleCollider", "class DiscCollider"};
    for (const char *name : names) {
        GameObject *object = Make("Shaped");
        Component *added = ComponentRegistry::AddComponent(name, object);
        // This has to stop the test on failure, as the next check reads through the pointer; the
        // cast also fails for null or for a component that is no collider.
        ASSERT_NE(dynamic_cast<Collider *>(added), nullptr) << name;
        EXPECT_EQ(added->typeName_, name);
        GameObject::Destroy(object);
    }
}

} // namespace
