/*
 * Checks what happens to components when a GameObject tree is copied or destroyed. Copies must
 * hold clones of their own, with matching types and values, new uids and owners pointing into the
 * copy, and the constructor arguments decide whether those clones are attached. Destruction is
 * followed through the order of trace events, through references that must stop resolving, and
 * through the shared queue that holds objects until the end of the frame. The trace is emptied
 * once a tree stands, so the expected lists hold just the events of the operation under test.
 */
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/UidClass.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::DerivedProbe;
using testing_support::ObjectWorld;
using testing_support::Probe;
using testing_support::ProbeLabels;
using testing_support::ProbeTrace;

namespace {

class GameObjectComponentsTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ProbeTrace().clear();
    }

    // A [a1, a2 (derived)] { B [b1] }.
    static GameObject *MakeProbedTree() {
        GameObject *a = Make("A");
        // Set on a1 so that a copy has a value to carry over; a clone that was freshly made
        // instead of copied would not be expected to hold 7.
        a->AddComponent<Probe>("a1")->power = 7;
        a->AddComponent<DerivedProbe>("a2");
        GameObject *b = MakeChild(a, "B");
        b->AddComponent<Probe>("b1");
        ProbeTrace().clear();
        return a;
    }
};

using Strings = std::vector<std::string>;

// Checks both halves of the owner link, the object it resolves to and the name stored beside it.
// An object without components passes trivially, so the labels of the copies are compared before
// this is called.
void ExpectComponentsBelongTo(GameObject *object) {
    for (Component *component : object->components_) {
        EXPECT_EQ(component->owner_.Get(), object);
        EXPECT_EQ(component->owner_.assetName, object->name_);
        EXPECT_EQ(component->GetTransform(), &object->transform_);
    }
}

} // namespace

TEST_F(GameObjectComponentsTest, ACopyClonesEveryComponentOfTheTreeAndAttachesTheClones) {
    GameObject *source = MakeProbedTree();
    GameObject *copy = MemoryPool::New<GameObject>(*source);

    EXPECT_EQ(ProbeTrace(), (Strings{"b1:Attach", "a1:Attach", "a2:Attach"}))
        << "children are copied before the object's own components";
    // Has to be an assertion that stops the test: the loop below advances an iterator over the
    // source in step with the copy, and a longer copy would push it past the end.
    ASSERT_EQ(ProbeLabels(copy), (Strings{"a1", "a2"}));
    auto sourceIt = source->components_.begin();
    for (Component *clone : copy->components_) {
        EXPECT_NE(clone, *sourceIt);
        EXPECT_NE(clone->uid_, (*sourceIt)->uid_);
        EXPECT_EQ(clone->typeName_, (*sourceIt)->typeName_);
        ++sourceIt;
    }
    // Asks for the real class of the last clone. The type name compared above is stored data and
    // would match even if a2 had been cloned as a plain Probe.
    EXPECT_NE(dynamic_cast<DerivedProbe *>(copy->components_.back()), nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->power, 7);
    ExpectComponentsBelongTo(copy);
    GameObject *copiedChild = copy->transform_.GetChild(0)->GetGameObject();
    EXPECT_EQ(ProbeLabels(copiedChild), (Strings{"b1"}));
    ExpectComponentsBelongTo(copiedChild);
    // Copying must not redirect the source's components to the new object.
    ExpectComponentsBelongTo(source);

    GameObject::Destroy(copy);
    GameObject::Destroy(source);
}

TEST_F(GameObjectComponentsTest, OnlyCopiesOutsideThePrefabTemplatesAttachTheirClones) {
    struct Case {
        const char *what;
        bool standalone;
        bool standaloneAttached;
        Strings attached;
    };
    const Case cases[] = {
        {"a scene copy", false, false, {"b1:Attach", "a1:Attach", "a2:Attach"}},
        {"a standalone copy (prefab content) attaches nothing", true, false, {}},
        {"a standalone-attached copy attaches its own and its scene-class children's",
         false,
         true,
         {"b1:Attach", "a1:Attach", "a2:Attach"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameObject *source = MakeProbedTree();
        // Each case gets a fresh source and the two flags in the order standalone,
        // standaloneAttached. The labels are checked in all three cases, because the flags affect
        // attaching and not whether clones are made.
        GameObject *copy = MemoryPool::New<GameObject>(*source, c.standalone, c.standaloneAttached);
        EXPECT_EQ(ProbeTrace(), c.attached);
        EXPECT_EQ(ProbeLabels(copy), (Strings{"a1", "a2"}));
        GameObject::Destroy(copy);
        GameObject::Destroy(source);
    }

    GameObject *source = MakeProbedTree();
    // The explicit type marks the argument as a uid. A bare 0 is an int, which converts to bool as
    // readily as to a 64-bit integer.
    GameObject *withUid = MemoryPool::New<GameObject>(*source, std::uint64_t{0});
    EXPECT_EQ(ProbeTrace(), (Strings{"b1:Attach", "a1:Attach", "a2:Attach"})) << "a copy with a uid always attaches";
    GameObject::Destroy(withUid);
    GameObject::Destroy(source);
}

TEST_F(GameObjectComponentsTest, DestructionGoesChildrenLastToFirstThenComponentsInOrderWithoutHooks) {
    GameObject *a = Make("A");
    a->AddComponent<Probe>("a1");
    a->AddComponent<DerivedProbe>("a2");
    GameObject *b = MakeChild(a, "B");
    b->AddComponent<Probe>("b1");
    GameObject *c = MakeChild(a, "C");
    c->AddComponent<Probe>("c1");
    GameObject *d = MakeChild(c, "D");
    d->AddComponent<Probe>("d1");

    // References are built from uid and name. toA and toD are resolved before the destruction and
    // toC is not, so the loop below covers both a reference already used and one first looked up
    // afterwards.
    ObjectRef<GameObject> toA(a->uid_, "A");
    ObjectRef<GameObject> toC(c->uid_, "C");
    ObjectRef<GameObject> toD(d->uid_, "D");
    ASSERT_EQ(toA.Get(), a);
    ASSERT_EQ(toD.Get(), d);
    ProbeTrace().clear();

    GameObject::Destroy(a);
    // Destroy takes the caller's pointer by reference and clears it.
    EXPECT_EQ(a, nullptr);
    // C is the last child of A, so it goes first, and its own child D goes before c1. B follows,
    // then a1 and a2 in the order they were added.
    EXPECT_EQ(ProbeTrace(), (Strings{"d1:Destroyed", "c1:Destroyed", "b1:Destroyed", "a1:Destroyed", "a2:Destroyed"}))
        << "no Unload or other hook runs on destruction";
    for (ObjectRef<GameObject> *reference : {&toA, &toC, &toD}) {
        // The lookup comes first, so IsSet is checked on a reference that has already been asked
        // for its missing object.
        EXPECT_EQ(reference->Get(), nullptr);
        EXPECT_FALSE(reference->IsSet());
    }
    EXPECT_EQ(toA.assetName, "A") << "a cleared reference keeps its name";
}

TEST_F(GameObjectComponentsTest, QueuedDestructionHappensAtTheEndOfTheFrameAndAnObjectGoneAlreadyIsLeftAlone) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *crate = Make("Crate");
    root->transform_.AddRootChild(&crate->transform_);
    crate->AddComponent<Probe>("crate");
    GameObject *barrel = Make("Barrel");
    root->transform_.AddRootChild(&barrel->transform_);
    barrel->AddComponent<Probe>("barrel");
    ProbeTrace().clear();

    GameObject::Destroy(crate, false);
    // Queuing the same object again must not lead to a second destruction when the queue is worked
    // off.
    GameObject::Destroy(crate, false);
    GameObject::Destroy(barrel, false);
    GameObject::Destroy(barrel, true); // destroyed at once while still queued
    EXPECT_EQ(ProbeTrace(), (Strings{"barrel:Destroyed"})) << "queuing destroys nothing yet";

    // A fresh object may take the destroyed one's block; the stale queue entry must not reach it.
    GameObject *newcomer = Make("Newcomer");
    // Placed under the same root so that a stale entry hitting it would show twice: as a
    // newcomer:Destroyed event and as a missing child.
    root->transform_.AddRootChild(&newcomer->transform_);
    newcomer->AddComponent<Probe>("newcomer");
    GameObject::DestroyDeferredObjects(&root->transform_);

    EXPECT_EQ(ProbeTrace(), (Strings{"barrel:Destroyed", "newcomer:Attach", "crate:Destroyed"}))
        << "queued twice, destroyed once; the object destroyed early is not destroyed again";
    // The queue is shared by all objects, so an entry left here would carry over into whatever
    // empties it next.
    EXPECT_TRUE(GameObject::DeferredDestroyList().empty());
    // Of the three children, barrel went at once and crate with the queue, which leaves newcomer
    // at index 0.
    EXPECT_EQ(root->transform_.GetChildCount(), 1u);
    EXPECT_EQ(root->transform_.GetChild(0), &newcomer->transform_);
    GameObject::Destroy(root);
}
