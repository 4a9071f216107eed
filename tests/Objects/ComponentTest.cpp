/*
 * Follows a component through construction, attachment, cloning and removal, and checks how an
 * object's component list answers typed get, add and remove. Probes carry a label and write to a
 * shared trace, so a test can tell which instance it was given and which hooks ran; the fixture
 * empties that trace before each test. Components that sit in an object's list go with the object,
 * while those kept outside one are deleted by the test that made them.
 */
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::DerivedProbe;
using testing_support::ObjectWorld;
using testing_support::Probe;
using testing_support::ProbeLabels;
using testing_support::ProbeTrace;

namespace {

class ComponentTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ProbeTrace().clear();
    }
};

// Puts a second component of exactly class T on the object, as only a hand-made list can have it.
template <class T> T *AppendByHand(GameObject *object, const std::string &label) {
    // AddComponent returns an existing component of the same class, so it can never produce a
    // second one. Attach comes before the insertion because it sets the owner and the type name
    // that an exact removal looks for; from then on the list holds the component.
    T *component = MemoryPool::New<T>(label);
    component->Attach(object, T::kTypeName);
    object->components_.push_back(component);
    return component;
}

} // namespace

TEST_F(ComponentTest, AnUnattachedComponentHasNoTransformAndNoName) {
    Probe *probe = MemoryPool::New<Probe>("loose");
    // Without an owner there is no transform to point to. The name is an empty string rather than
    // null, so callers can use it without a check.
    EXPECT_EQ(probe->GetTransform(), nullptr);
    EXPECT_EQ(probe->GetName(), "");
    EXPECT_EQ(probe->type_, AssetType::Component);
    EXPECT_TRUE(probe->isEnabled);
    EXPECT_NE(probe->uid_, 0u);
    // No object holds this component, so nothing else would free it.
    MemoryPool::Delete(probe);
}

TEST_F(ComponentTest, AttachingAnAttachedComponentChangesNothing) {
    GameObject *first = Make("First");
    GameObject *second = Make("Second");
    Probe *probe = first->AddComponent<Probe>("p");
    EXPECT_EQ(probe->GetName(), "class Probe");
    EXPECT_EQ(probe->owner_.Get(), first);
    EXPECT_EQ(probe->GetTransform(), &first->transform_);

    // The second call is ignored as a whole, type name included. If it took effect, the probe
    // would still be in the first object's list while pointing at the second object's transform.
    probe->Attach(second, "class Other");
    EXPECT_EQ(probe->owner_.Get(), first);
    EXPECT_EQ(probe->GetTransform(), &first->transform_);
    EXPECT_EQ(probe->typeName_, "class Probe");
    GameObject::Destroy(first);
    GameObject::Destroy(second);
}

TEST_F(ComponentTest, AClonedComponentIsUnattachedUntilAnObjectTakesIt) {
    GameObject *object = Make("Holder");
    auto *original = object->AddComponent<DerivedProbe>("d");
    // Both values are moved away from what a new probe has (power 3, enabled), so finding them on
    // the clone shows that current state is copied and not merely constructed again.
    original->power = 9;
    original->isEnabled = false;

    Component *clone = original->Clone();
    ASSERT_NE(dynamic_cast<DerivedProbe *>(clone), nullptr) << "the copy keeps the original's class";
    EXPECT_NE(clone->uid_, original->uid_);
    EXPECT_EQ(clone->owner_.Get(), nullptr);
    EXPECT_EQ(clone->GetTransform(), nullptr);
    // The type name travels with the copy although the owner does not, which is why it can be
    // handed straight back to Attach below.
    EXPECT_EQ(clone->typeName_, "class DerivedProbe");
    EXPECT_FALSE(clone->isEnabled);
    EXPECT_EQ(static_cast<DerivedProbe *>(clone)->power, 9);
    EXPECT_EQ(clone->propertyRecords_.size(), original->propertyRecords_.size());

    clone->Attach(object, clone->typeName_);
    EXPECT_EQ(clone->owner_.Get(), object);
    EXPECT_EQ(clone->GetTransform(), &object->transform_);
    // Attach links the clone to the object but does not put it in the object's list, so destroying
    // the object would not free it.
    MemoryPool::Delete(clone);
    GameObject::Destroy(object);
}

TEST_F(ComponentTest, TheEnableSwitchIsReachedThroughTheNestedComponentTable) {
    GameObject *object = Make("Holder");
    Probe *probe = object->AddComponent<Probe>("p");
    ASSERT_EQ(probe->propertyRecords_.size(), 2u);
    // The base class's table is nested under the derived one, and its records come before the
    // class's own. The path therefore starts with "Probe" even for a switch that Component
    // declares.
    EXPECT_EQ(probe->propertyRecords_[0].path, "Probe/Component/isEnabled");
    EXPECT_EQ(probe->propertyRecords_[1].path, "Probe/power");
    EXPECT_EQ(std::get<int>(probe->propertyRecords_[1].value), 3) << "records hold the values as constructed";

    EXPECT_TRUE(probe->SetByPath("Probe/Component/isEnabled", property::value(false)));
    EXPECT_FALSE(probe->isEnabled);
    // The same switch under its base path alone is not found, and the call reports that by
    // returning false.
    EXPECT_FALSE(probe->SetByPath("Component/isEnabled", property::value(true)))
        << "paths begin with the most derived class's table";
    GameObject::Destroy(object);
}

TEST_F(ComponentTest, AComponentReferenceResolvesThroughItsOwnerOnceTheComponentIsThere) {
    GameObject *object = Make("Holder");
    Probe *probe = object->AddComponent<Probe>("p");
    // A component reference carries the component's uid, its type name and the uid of the owning
    // object; the owner is found first and then searched for the component.
    ObjectRef<Component> byUid(probe->uid_, "class Probe", object->uid_);
    EXPECT_EQ(byUid.Get(), probe);

    ObjectRef<Component> early(12345, "class Probe", object->uid_);
    EXPECT_EQ(early.Get(), nullptr);
    // IsSet tells whether the reference names something, not whether that thing can be found at
    // present.
    EXPECT_TRUE(early.IsSet());
    // Giving the existing probe the awaited uid stands for a component that turns up after the
    // reference was made. A failed look-up that was remembered would keep returning null here.
    probe->uid_ = 12345;
    EXPECT_EQ(early.Get(), probe) << "a missing component reference looks again on every use";

    // The component's uid is right, but the owner's is off by one, so there is no object to search
    // and the reference stays unresolved.
    ObjectRef<Component> wrongOwner(probe->uid_, "class Probe", object->uid_ + 1);
    EXPECT_EQ(wrongOwner.Get(), nullptr);
    GameObject::Destroy(object);
}

// Component access: getting goes by class (derived classes match), adding and removing by exact type name.
TEST_F(ComponentTest, ComponentAccessFollowsClassForGetAndExactTypeForAddAndRemove) {
    struct Case {
        const char *what;
        std::function<void(GameObject *)> setUp;
        // Runs the operation and describes its result: the label of the component returned, "null", "true" or
        // "false".
        std::function<std::string(GameObject *)> operation;
        std::string result;
        std::vector<std::string> listAfter;
    };
    // The cast holds because every component in these cases is a Probe or derives from it; a new
    // case with another class would break it. Null is turned into a word so that all results
    // compare as strings.
    auto label = [](Component *c) { return c ? static_cast<Probe *>(c)->label : std::string("null"); };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    // The cases capture the two helpers above by reference, so those must live as long as this
    // table. Each states the list afterwards as well as the result: adding Probe beside a
    // DerivedProbe "d" returns "p" and leaves d, p, since only an exact type counts as already
    // present.
    const std::vector<Case> cases = {
        {"adding T twice returns the first one",
         [](GameObject *o) { o->AddComponent<Probe>("p1"); },
         [&](GameObject *o) { return label(o->AddComponent<Probe>("p2")); },
         "p1",
         {"p1"}},
        {"getting the base finds a derived component",
         [](GameObject *o) { o->AddComponent<DerivedProbe>("d"); },
         [&](GameObject *o) { return label(o->GetComponent<Probe>()); },
         "d",
         {"d"}},
        {"adding the base next to a derived one creates a second",
         [](GameObject *o) { o->AddComponent<DerivedProbe>("d"); },
         [&](GameObject *o) { return label(o->AddComponent<Probe>("p")); },
         "p",
         {"d", "p"}},
        {"removing the base leaves a derived one",
         [](GameObject *o) { o->AddComponent<DerivedProbe>("d"); },
         [&](GameObject *o) { return flag(o->RemoveComponent<Probe>()); },
         "false",
         {"d"}},
        {"getting the base returns the first of derived and base",
         [](GameObject *o) {
             // The derived probe goes in first on purpose: it matches a get for Probe by class, so
             // list order decides over the closer type.
             o->AddComponent<DerivedProbe>("d");
             o->AddComponent<Probe>("p");
         },
         [&](GameObject *o) { return label(o->GetComponent<Probe>()); },
         "d",
         {"d", "p"}},
        {"removing the base removes the exact one",
         [](GameObject *o) {
             o->AddComponent<DerivedProbe>("d");
             o->AddComponent<Probe>("p");
         },
         [&](GameObject *o) { return flag(o->RemoveComponent<Probe>()); },
         "true",
         {"d"}},
        {"getting the derived class skips a base component",
         [](GameObject *o) {
             o->AddComponent<Probe>("p");
             o->AddComponent<DerivedProbe>("d");
         },
         [&](GameObject *o) { return label(o->GetComponent<DerivedProbe>()); },
         "d",
         {"p", "d"}},
        {"with two of T, adding returns the first",
         [](GameObject *o) {
             o->AddComponent<Probe>("p1");
             AppendByHand<Probe>(o, "p2");
         },
         [&](GameObject *o) { return label(o->AddComponent<Probe>("p3")); },
         "p1",
         {"p1", "p2"}},
        {"with two of T, removing takes the first",
         [](GameObject *o) {
             o->AddComponent<Probe>("p1");
             AppendByHand<Probe>(o, "p2");
         },
         [&](GameObject *o) { return flag(o->RemoveComponent<Probe>()); },
         "true",
         {"p2"}},
        {"with two of T, a second removal takes the other",
         [](GameObject *o) {
             o->AddComponent<Probe>("p1");
             AppendByHand<Probe>(o, "p2");
             // The first removal belongs to the preparation, so the operation measured is the
             // second, which must find "p2" and leave the list empty.
             o->RemoveComponent<Probe>();
         },
         [&](GameObject *o) { return flag(o->RemoveComponent<Probe>()); },
         "true",
         {}},
        {"an empty object: get gives null",
         [](GameObject *) {},
         [&](GameObject *o) { return label(o->GetComponent<Probe>()); },
         "null",
         {}},
        {"an empty object: remove gives false",
         [](GameObject *) {},
         [&](GameObject *o) { return flag(o->RemoveComponent<Probe>()); },
         "false",
         {}},
        {"an empty object: add gives the first and only",
         [](GameObject *) {},
         [&](GameObject *o) { return label(o->AddComponent<Probe>("p")); },
         "p",
         {"p"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameObject *object = Make("Subject");
        c.setUp(object);
        EXPECT_EQ(c.operation(object), c.result);
        EXPECT_EQ(ProbeLabels(object), c.listAfter);
        GameObject::Destroy(object);
    }
}

TEST_F(ComponentTest, AddingRunsOnlyOnAttachAndFindingRunsNothing) {
    GameObject *object = Make("Subject");
    Probe *probe = object->AddComponent<Probe>("p");
    // An add by class notes only the attachment. The two calls that follow return the same probe
    // and add nothing to the trace.
    EXPECT_EQ(ProbeTrace(), (std::vector<std::string>{"p:Attach"}));
    EXPECT_EQ(object->AddComponent<Probe>("again"), probe);
    EXPECT_EQ(object->GetComponent<Probe>(), probe);
    EXPECT_EQ(ProbeTrace(), (std::vector<std::string>{"p:Attach"})) << "an existing component is not attached again";
    GameObject::Destroy(object);
}

TEST_F(ComponentTest, ARemovedComponentIsDestroyedAtOnceAndItsBlockTakenByTheNextFit) {
    GameObject *object = Make("Subject");
    Probe *first = object->AddComponent<Probe>("first");
    object->AddComponent<DerivedProbe>("second");
    // The address is kept separately because the probe no longer exists after the removal; it is
    // only compared, never read through.
    const void *block = first;
    // Drops the two attachment notes, so the trace shows what the removal alone does.
    ProbeTrace().clear();
    EXPECT_TRUE(object->RemoveComponent<Probe>());
    EXPECT_EQ(ProbeTrace(), (std::vector<std::string>{"first:Destroyed"})) << "no life-cycle hook before";
    EXPECT_EQ(ProbeLabels(object), (std::vector<std::string>{"second"}));
    Probe *next = object->AddComponent<Probe>("next");
    // The new probe has the same class, and so the same size, as the one removed, which lets it
    // fit the freed block exactly.
    EXPECT_EQ(static_cast<const void *>(next), block) << "the freed block is the first that fits";
    GameObject::Destroy(object);
}

TEST_F(ComponentTest, RenamingAndReUidingAnObjectCarryItsComponentsAlong) {
    GameObject *object = Make("Before");
    Probe *probe = object->AddComponent<Probe>("p");
    // Each component's references to its owner and transform hold their own copy of the object's
    // name and uid, so a rename has to be passed on to both or they would keep the old one.
    object->SetName("After");
    EXPECT_EQ(probe->owner_.assetName, "After");
    EXPECT_EQ(probe->transform_.assetName, "After");

    const std::uint64_t uid = object->uid_ + 1;
    object->SetUid(uid);
    EXPECT_EQ(probe->owner_.uid, uid);
    // The references must still resolve after the change, which needs the object to be findable
    // under its new uid as well as the copies to be updated.
    EXPECT_EQ(probe->owner_.Get(), object);
    EXPECT_EQ(probe->transform_.uid, uid);
    EXPECT_EQ(probe->GetTransform(), &object->transform_);
    // A reference made afterwards with the new owner uid finds the same probe; the component's own
    // uid did not change with its object's.
    ObjectRef<Component> reference(probe->uid_, "class Probe", uid);
    EXPECT_EQ(reference.Get(), probe);
    GameObject::Destroy(object);
}
