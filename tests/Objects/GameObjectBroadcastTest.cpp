/*
 * Runs GameObject's broadcasts over small trees and compares, in order, the strings that probe
 * components append to one shared trace. Trees are built with a probe helper that can hang a
 * callback on a probe's update, so a test can add, remove, move or destroy things while the walk
 * is under way. A second helper empties the trace, makes one broadcast through a member pointer
 * and returns a copy of what was recorded. Attach and destruction events land in the same trace,
 * which lets an expected list show exactly when a change took effect between two updates.
 */
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::DerivedProbe;
using testing_support::ObjectWorld;
using testing_support::Probe;
using testing_support::ProbeTrace;

namespace {

using Strings = std::vector<std::string>;

class GameObjectBroadcastTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ProbeTrace().clear();
    }

    // Gives an object up to two probes with different labels. After Add(o, "p1"), a call Add(o,
    // "d1") gets p1 back from AddComponent<Probe>, sees the wrong label and adds a DerivedProbe
    // instead. Callers rely on this: the second label on an object is the one
    // RemoveComponent<DerivedProbe> takes away.
    static Probe *Add(GameObject *object, const std::string &label, std::function<void(Probe &)> onUpdate = {}) {
        Probe *probe = object->AddComponent<Probe>(label);
        if (probe->label != label) {
            // A second probe on the same object: a derived probe, which is a class of its own.
            probe = object->AddComponent<DerivedProbe>(label);
        }
        // Set after the label check, so a second Add leaves the first probe's callback alone. It
        // is also set after AddComponent has returned, so the callback plays no part in the Attach
        // event.
        probe->onUpdate = std::move(onUpdate);
        return probe;
    }

    // Runs one broadcast and returns what it reached.
    static Strings Run(GameObject *root, void (GameObject::*broadcast)()) {
        // Drops the Attach events left by building the tree. Events caused by callbacks during the
        // broadcast itself stay in the result.
        ProbeTrace().clear();
        (root->*broadcast)();
        return ProbeTrace();
    }
};

} // namespace

// Root [r1, r2 (disabled)] { A (inactive) [a1] { A1 [x1] }, B [b1] { B1 [y1] } }
TEST_F(GameObjectBroadcastTest, PerFrameBroadcastsSkipInactiveSubtreesAndDisabledComponentsLifeCycleOnesReachAll) {
    GameObject *root = Make("Root");
    Add(root, "r1");
    Add(root, "r2")->isEnabled = false;
    GameObject *a = MakeChild(root, "A");
    Add(a, "a1");
    GameObject *a1 = MakeChild(a, "A1");
    Add(a1, "x1");
    GameObject *b = MakeChild(root, "B");
    Add(b, "b1");
    GameObject *b1 = MakeChild(b, "B1");
    Add(b1, "y1");
    a->SetActive(false, true);
    // Only A itself was switched off. A1 still counts as active on its own, so a missing x1 below
    // must come from the inactive ancestor and not from A1's own flag.
    ASSERT_TRUE(a1->isActiveSelf);

    struct Case {
        void (GameObject::*broadcast)();
        const char *event;
        bool perFrame;
    };
    const Case cases[] = {
        {&GameObject::BroadcastOnUpdate, "Update", true},
        {&GameObject::BroadcastOnFixedUpdate, "FixedUpdate", true},
        {&GameObject::BroadcastOnLateUpdate, "LateUpdate", true},
        {&GameObject::BroadcastOnLoad, "Load", false},
        {&GameObject::BroadcastOnInit, "Init", false},
        {&GameObject::BroadcastOnUnload, "Unload", false},
        {&GameObject::BroadcastOnInstantiate, "Instantiate", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        // An object's own components come before its children, and children come in the order they
        // were added. The per-frame list loses r2 to its disabled flag and a1 and x1 to the
        // inactive A, while r1 shows that a disabled component does not hold back its neighbour.
        const Strings reached = c.perFrame ? Strings{"r1", "b1", "y1"} : Strings{"r1", "r2", "a1", "x1", "b1", "y1"};
        Strings expected;
        for (const std::string &label : reached) {
            expected.push_back(label + ":" + c.event);
        }
        EXPECT_EQ(Run(root, c.broadcast), expected);
    }

    // Switching A back on returns a1 and x1 to their old place between r1 and b1. r2 stays out
    // because its own flag is still false.
    a->SetActive(true, true);
    EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate),
              (Strings{"r1:Update", "a1:Update", "x1:Update", "b1:Update", "y1:Update"}));
    GameObject::Destroy(root);
}

TEST_F(GameObjectBroadcastTest, TheLateUpdateBringsEveryReachedTransformUpToDateAfterItsChildren) {
    GameObject *root = Make("Root");
    GameObject *child = MakeChild(root, "Child");
    Add(child, "c", {});
    child->transform_.SetLocalPosition(4.0f, 5.0f, 6.0f);
    child->transform_.RebuildLocalMatrices();
    // Guards the checks below: if the world matrix already held 4 here, they would pass without
    // the broadcast doing anything.
    EXPECT_NE(child->transform_.worldMatrix_.m[0][3], 4.0f) << "nothing has brought the matrix up to date yet";

    // The root was never moved, so the child's world translation, held in column 3, equals its
    // local position of 4, 5, 6.
    root->BroadcastOnLateUpdate();
    EXPECT_EQ(child->transform_.worldMatrix_.m[0][3], 4.0f);
    EXPECT_EQ(child->transform_.worldMatrix_.m[1][3], 5.0f);
    EXPECT_EQ(child->transform_.worldMatrix_.m[2][3], 6.0f);
    GameObject::Destroy(root);
}

TEST_F(GameObjectBroadcastTest, ObjectsAndComponentsAddedDuringTheUpdateAreReachedInTheSamePass) {
    GameObject *root = Make("Root");
    // The child count is 1 on the first update, when just First exists, so Late is added; with two
    // children the callback does nothing. It runs while the root's own components are being
    // visited, before the walk goes down to the children.
    Add(root, "r1", [root](Probe &) {
        if (root->transform_.GetChildCount() == 1) {
            GameObject *late = MakeChild(root, "Late");
            Add(late, "late");
        }
    });
    GameObject *first = MakeChild(root, "First");
    // Adds to the very component list that is being walked. f2 becomes a DerivedProbe because f1
    // already holds the plain Probe place.
    Add(first, "f1", [first](Probe &) { Add(first, "f2"); });

    // late:Attach comes at once, from inside r1's callback, but late:Update comes last because
    // Late stands behind First among the children.
    EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate),
              (Strings{"r1:Update", "late:Attach", "f1:Update", "f2:Attach", "f2:Update", "late:Update"}));
    GameObject::Destroy(root);
}

// Each case changes the tree from inside the update and must neither crash nor skip what is still there.
TEST_F(GameObjectBroadcastTest, ChangingTheTreeDuringABroadcastSkipsNothingThatRemains) {
    struct Case {
        const char *what;
        // Builds under the root and returns what the update reaches.
        std::function<void(GameObject *root)> build;
        Strings reached;
        // The second pass runs on the same tree without rebuilding it, so callbacks fire again and
        // must cope with what they already changed.
        Strings reachedNextPass;
    };
    const Case cases[] = {
        {"a component removes itself",
         [](GameObject *root) {
             GameObject *o = MakeChild(root, "O");
             Add(o, "p1");
             // The probe is destroyed from within its own callback, and the walk must still find
             // its way on to Next.
             Add(o, "d1", [o](Probe &) { o->RemoveComponent<DerivedProbe>(); });
             GameObject *next = MakeChild(root, "Next");
             Add(next, "n1");
         },
         {"p1:Update", "d1:Update", "d1:Destroyed", "n1:Update"},
         {"p1:Update", "n1:Update"}},
        {"a component removes the component after it",
         [](GameObject *root) {
             GameObject *o = MakeChild(root, "O");
             // d1 goes before its turn, so it has no Update event. On the second pass the same
             // call finds no DerivedProbe and must change nothing.
             Add(o, "p1", [o](Probe &) { o->RemoveComponent<DerivedProbe>(); });
             Add(o, "d1");
             GameObject *next = MakeChild(root, "Next");
             Add(next, "n1");
         },
         {"p1:Update", "d1:Destroyed", "n1:Update"},
         {"p1:Update", "n1:Update"}},
        {"a component destroys its own object",
         [](GameObject *root) {
             GameObject *o = MakeChild(root, "O");
             // Passing true destroys at once. The component list being walked disappears with its
             // object, so d1 is destroyed without having been updated.
             Add(o, "p1", [o](Probe &) { GameObject::Destroy(o, true); });
             Add(o, "d1");
             GameObject *next = MakeChild(root, "Next");
             Add(next, "n1");
         },
         {"p1:Update", "p1:Destroyed", "d1:Destroyed", "n1:Update"},
         {"n1:Update"}},
        {"a component destroys an earlier sibling object",
         [](GameObject *root) {
             GameObject *first = MakeChild(root, "First");
             Add(first, "f1");
             GameObject *second = MakeChild(root, "Second");
             // The flag lives in the callback and lasts across passes. Without it the second pass
             // would destroy First again through a pointer that is no longer valid. Removing First
             // moves Second from index 1 to 0 and Third from 2 to 1, so a walk that simply stepped
             // on to index 2 would miss t1.
             Add(second, "s1", [first, done = false](Probe &) mutable {
                 if (!done) {
                     done = true;
                     GameObject::Destroy(first, true);
                 }
             });
             GameObject *third = MakeChild(root, "Third");
             Add(third, "t1");
         },
         {"f1:Update", "s1:Update", "f1:Destroyed", "t1:Update"},
         {"s1:Update", "t1:Update"}},
        {"a component destroys its parent with itself in it",
         [](GameObject *root) {
             GameObject *parent = MakeChild(root, "Parent");
             GameObject *child = MakeChild(parent, "Child");
             // Two levels of the walk lose their object here: Child, whose component is running,
             // and Parent, whose children are being visited. Children are destroyed last to first,
             // so s1 goes before c1 and gets no update, while u1 must still be reached.
             Add(child, "c1", [parent](Probe &) { GameObject::Destroy(parent, true); });
             GameObject *sibling = MakeChild(parent, "Sibling");
             Add(sibling, "s1");
             GameObject *uncle = MakeChild(root, "Uncle");
             Add(uncle, "u1");
         },
         {"c1:Update", "s1:Destroyed", "c1:Destroyed", "u1:Update"},
         {"u1:Update"}},
        {"a component moves a later sibling away",
         [](GameObject *root) {
             GameObject *first = MakeChild(root, "First");
             GameObject *second = MakeChild(root, "Second");
             Add(second, "s1");
             GameObject *third = MakeChild(root, "Third");
             Add(third, "t1");
             // Second moves under First before First's children are visited, so s1 is updated
             // there, once, and Third is still found after the root's child list has shrunk. The
             // parent check turns the second pass into a plain walk.
             Add(first, "f1", [first, second](Probe &) {
                 if (second->transform_.GetParent() != &first->transform_) {
                     first->transform_.AddChild(second);
                 }
             });
         },
         {"f1:Update", "s1:Update", "t1:Update"},
         {"f1:Update", "s1:Update", "t1:Update"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameObject *root = Make("Root");
        c.build(root);
        EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate), c.reached);
        EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate), c.reachedNextPass);
        GameObject::Destroy(root);
    }
}

TEST_F(GameObjectBroadcastTest, AComponentThatQueuesItsObjectIsUpdatedUntilTheEndOfTheFrame) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *crate = Make("Crate");
    root->transform_.AddRootChild(&crate->transform_);
    // Passing false only queues the crate. It stays in the tree, which is why the late update
    // below still reaches it.
    Add(crate, "crate", [crate](Probe &) { GameObject::Destroy(crate, false); });

    EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate), (Strings{"crate:Update"}));
    EXPECT_EQ(Run(root, &GameObject::BroadcastOnLateUpdate), (Strings{"crate:LateUpdate"}))
        << "a queued object is fully alive until the end of the frame";
    // Run leaves its events in the trace, so crate:LateUpdate would otherwise show up in the next
    // comparison.
    ProbeTrace().clear();
    GameObject::DestroyDeferredObjects(&root->transform_);
    EXPECT_EQ(ProbeTrace(), (Strings{"crate:Destroyed"}));
    EXPECT_EQ(Run(root, &GameObject::BroadcastOnUpdate), Strings{});
    GameObject::Destroy(root);
}
