/*
 * Small hierarchies are built, changed through the transform's setters and parent links, and read
 * back as local values, world values or child lists. MakeChild takes its position as local to the
 * parent, while AddChild keeps the world values and recomputes the local ones. Several cases read
 * a world value before the change, so that a cached result that was not refreshed would show up.
 * Objects are destroyed by hand at the end of a case, and an object that has been taken out of its
 * parent needs a destroy of its own.
 */
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::Near;
using testing_support::operator<<;
using testing_support::ObjectWorld;

namespace {

using TransformTest = ObjectWorld;

} // namespace

TEST(TransformAngles, LocalRotationsAreWrappedIntoOneTurn) {
    struct Case {
        float in;
        float out;
    };
    // Whole turns are added or removed until the angle lies from 0 up to but not including 360:
    // -450 + 720 = 270. The tiny negative angle is the edge case, because -1e-6 + 360 rounds to
    // exactly 360 in a float and must still come out as 0.
    for (const Case &c : {Case{-90.0f, 270.0f}, Case{360.0f, 0.0f}, Case{720.0f, 0.0f}, Case{-1e-6f, 0.0f},
                          Case{359.99f, 359.99f}, Case{725.5f, 5.5f}, Case{-450.0f, 270.0f}, Case{0.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(Transform::WrapAngle(c.in), c.out) << c.in;
    }
}

TEST_F(TransformTest, LocalSettersStoreWrappedAnglesAndSnappedScale) {
    GameObject *object = Make("Box");
    Transform &t = object->transform_;
    t.SetLocalRotation(-90.0f, 360.0f, 720.0f);
    EXPECT_EQ(t.localRotation_, Vector3D(270.0f, 0.0f, 0.0f));
    t.SetLocalScale(1.000001f, 1.0f, 1.0f);
    EXPECT_EQ(t.localScale_, Vector3D(1.0f, 1.0f, 1.0f)) << "snapped to exactly one";
    // Snapping takes all three axes being close to one. With y at 2 the same x keeps its small
    // excess.
    t.SetLocalScale(1.000001f, 2.0f, 1.0f);
    EXPECT_EQ(t.localScale_, Vector3D(1.000001f, 2.0f, 1.0f)) << "stored as passed";
    GameObject::Destroy(object);
}

TEST_F(TransformTest, DirectionsOfAnUnrotatedObject) {
    GameObject *object = Make("Box");
    EXPECT_TRUE(Near(object->transform_.GetForward(), {0.0f, 0.0f, 1.0f}));
    // Right is -x while forward is +z and up is +y, so a quarter turn about y carries forward to
    // +x and right to +z.
    EXPECT_TRUE(Near(object->transform_.GetRight(), {-1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(object->transform_.GetUp(), {0.0f, 1.0f, 0.0f}));
    object->transform_.SetLocalRotation(0.0f, 90.0f, 0.0f);
    EXPECT_TRUE(Near(object->transform_.GetForward(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(object->transform_.GetRight(), {0.0f, 0.0f, 1.0f}));
    GameObject::Destroy(object);
}

TEST_F(TransformTest, AChildFollowsItsParentWithoutAnExplicitUpdate) {
    GameObject *parent = Make("Parent", {10.0f, 0.0f, 0.0f});
    GameObject *child = MakeChild(parent, "Child", {0.0f, 0.0f, 5.0f});
    // This read also fills the child's caches, so the later expectations fail if a change to the
    // parent leaves them standing.
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {10.0f, 0.0f, 5.0f}));
    // The quarter turn swings the child's offset from (0, 0, 5) to (5, 0, 0), and 10 + 5 = 15.
    parent->transform_.SetLocalRotation(0.0f, 90.0f, 0.0f);
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {15.0f, 0.0f, 0.0f}, 1e-4f));
    EXPECT_TRUE(Near(child->transform_.GetForward(), {1.0f, 0.0f, 0.0f}));
    // The parent's scale stretches the offset too: 10 + 2 * 5 = 20.
    parent->transform_.SetLocalScale(2.0f, 2.0f, 2.0f);
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {20.0f, 0.0f, 0.0f}, 1e-4f));
    EXPECT_TRUE(Near(child->transform_.GetScale(), {2.0f, 2.0f, 2.0f}));
    GameObject::Destroy(parent);
}

TEST_F(TransformTest, SettingTheWorldPositionOfAParentMovesItsChildren) {
    // The parent has no parent of its own and clean caches when it is moved.
    GameObject *parent = Make("Parent");
    GameObject *child = MakeChild(parent, "Child", {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {1.0f, 0.0f, 0.0f}));
    // Brings the parent's own matrix up to date, so SetPosition starts from fresh caches and has
    // to mark the child's as stale itself.
    parent->transform_.GetWorldMatrix();
    parent->transform_.SetPosition({0.0f, 5.0f, 0.0f});
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {1.0f, 5.0f, 0.0f}));
    // A world position is stored relative to the parent, which stands at y = 5: 3 - 5 = -2.
    child->transform_.SetPosition({3.0f, 3.0f, 3.0f});
    EXPECT_TRUE(Near(child->transform_.localPosition_, {3.0f, -2.0f, 3.0f}, 1e-5f));
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {3.0f, 3.0f, 3.0f}));
    GameObject::Destroy(parent);
}

TEST_F(TransformTest, AddChildKeepsTheWorldValuesAndChangesTheLocalOnes) {
    GameObject *parent = Make("Parent", {10.0f, 0.0f, 0.0f});
    parent->transform_.SetLocalRotation(0.0f, 90.0f, 0.0f);
    parent->transform_.SetLocalScale(2.0f, 2.0f, 2.0f);
    parent->transform_.UpdateMatrix();
    GameObject *child = Make("Child", {4.0f, 2.0f, 0.0f});
    child->transform_.SetLocalRotation(0.0f, 0.0f, 30.0f);
    child->transform_.UpdateMatrix();
    // A copy, taken before the attachment, so it cannot change along with the child.
    const Matrix4x4 before = child->transform_.GetWorldMatrix();
    ASSERT_TRUE(parent->transform_.AddChild(child));
    EXPECT_EQ(child->transform_.GetParent(), &parent->transform_);
    EXPECT_TRUE(Near(child->transform_.GetWorldMatrix(), before, 1e-4f));
    // The child's world scale of 1 under a parent scaled by 2 becomes 1 / 2.
    EXPECT_TRUE(Near(child->transform_.localScale_, {0.5f, 0.5f, 0.5f}));
    // The offset from the parent is (-6, 2, 0). Undoing the quarter turn gives (0, 2, -6), and
    // halving that for the scale gives (0, 1, -3).
    EXPECT_TRUE(Near(child->transform_.localPosition_, {0.0f, 1.0f, -3.0f}, 1e-4f));
    GameObject::Destroy(parent);
}

TEST_F(TransformTest, ATransformCannotBecomeItsOwnDescendant) {
    GameObject *a = Make("A");
    GameObject *b = MakeChild(a, "B");
    GameObject *c = MakeChild(b, "C");
    // Would close a loop through B, and walks up the parent links would never end. The refused
    // calls must leave the links as they were.
    EXPECT_FALSE(c->transform_.AddChild(a));
    EXPECT_FALSE(a->transform_.AddChild(a));
    EXPECT_EQ(a->transform_.GetParent(), nullptr);
    EXPECT_EQ(c->transform_.GetChildCount(), 0u);
    GameObject::Destroy(a);
}

TEST_F(TransformTest, RootChildrenReportLocalValuesAsWorldValues) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *object = Make("Crate", {1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(root->transform_.AddRootChild(&object->transform_));
    // A root child has two views of its parent: GetParent reports none, while the stored link
    // still points to the root. World values follow the first, so moving the root by 100 leaves
    // the crate in place.
    EXPECT_EQ(object->transform_.GetParent(), nullptr);
    EXPECT_EQ(object->transform_.parent_.cached, &root->transform_);
    EXPECT_EQ(root->transform_.GetChildCount(), 1u);
    root->transform_.SetLocalPosition(100.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Near(object->transform_.GetPosition(), {1.0f, 2.0f, 3.0f}));
    // With no parent reported there is nothing to detach from, hence false.
    EXPECT_FALSE(object->transform_.DetachFromParent());

    // Moving it under another object takes it out of the root's list as well.
    GameObject *holder = Make("Holder");
    root->transform_.AddRootChild(&holder->transform_);
    holder->transform_.AddChild(object);
    // Two were added; only the holder is left once the crate has moved under it.
    EXPECT_EQ(root->transform_.GetChildCount(), 1u);
    EXPECT_EQ(root->transform_.GetChild(0), &holder->transform_);
    GameObject::Destroy(root);
}

TEST_F(TransformTest, DestroyingARootChildTakesItOutOfTheRootsList) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *object = Make("Crate");
    root->transform_.AddRootChild(&object->transform_);
    // The object goes before the root here, so a pointer left in the root's list would dangle by
    // the time the root is destroyed.
    GameObject::Destroy(object);
    EXPECT_EQ(root->transform_.GetChildCount(), 0u);
    GameObject::Destroy(root);
}

TEST_F(TransformTest, DetachFromParentKeepsTheWorldValuesUnderTheSceneRoot) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *parent = Make("Parent", {5.0f, 0.0f, 0.0f});
    root->transform_.AddRootChild(&parent->transform_);
    GameObject *child = MakeChild(parent, "Child", {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {6.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(child->transform_.DetachFromParent());
    // Unlike an object added with AddRootChild, a detached one reports the root as its parent. Its
    // local position becomes 6 because the root stands at the origin.
    EXPECT_EQ(child->transform_.GetParent(), &root->transform_);
    EXPECT_EQ(parent->transform_.GetChildCount(), 0u);
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {6.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(child->transform_.localPosition_, {6.0f, 0.0f, 0.0f}));
    GameObject::Destroy(root);
}

TEST_F(TransformTest, RemoveChildSearchesTheWholeSubtree) {
    struct Case {
        const char *name;
        const char *removed; // object handed to RemoveChild on the root "A"
        bool destroy;
        bool found;
        std::vector<std::string> remaining; // pre-order names under A afterwards
    };
    // A { B { D, E }, C }, and an unrelated object "X".
    const std::vector<Case> cases = {
        {"direct child", "C", false, true, {"B", "D", "E"}},
        {"grandchild", "E", false, true, {"B", "D", "C"}},
        {"grandchild destroyed", "D", true, true, {"B", "E", "C"}},
        {"subtree destroyed", "B", true, true, {"C"}},
        {"elsewhere in the world", "X", false, false, {"B", "D", "E", "C"}},
        {"itself", "A", false, false, {"B", "D", "E", "C"}},
    };
    // Each case builds its own tree, since the removal changes it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameObject *a = Make("A");
        GameObject *b = MakeChild(a, "B");
        GameObject *cObject = MakeChild(a, "C");
        GameObject *d = MakeChild(b, "D");
        GameObject *e = MakeChild(b, "E");
        GameObject *x = Make("X");
        std::vector<GameObject *> all = {a, b, cObject, d, e, x};
        GameObject *removed = nullptr;
        for (GameObject *o : all) {
            if (o->GetName() == c.removed) {
                removed = o;
            }
        }
        // When the case destroys, the pointer dangles after this call, so it is used again only
        // where the object was kept.
        EXPECT_EQ(a->transform_.RemoveChild(&removed->transform_, c.destroy), c.found);
        std::vector<std::string> names;
        // Children are pushed in reverse so that the first is popped first, which gives pre-order:
        // with nothing removed the stack starts as C, B; popping B pushes E, D; and the names come
        // out as B, D, E, C.
        std::vector<Transform *> stack(a->transform_.children_.rbegin(), a->transform_.children_.rend());
        while (!stack.empty()) {
            Transform *t = stack.back();
            stack.pop_back();
            names.push_back(t->GetName());
            stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
        }
        EXPECT_EQ(names, c.remaining);
        // A kept object belongs to no tree any more, so destroying A would not reach it. A uid of
        // 0 in the link stands for no parent.
        if (c.found && !c.destroy) {
            EXPECT_EQ(removed->transform_.GetParent(), nullptr);
            EXPECT_EQ(removed->transform_.parent_.uid, 0u);
            GameObject::Destroy(removed);
        }
        GameObject::Destroy(a);
        GameObject::Destroy(x);
        // Shows that the removed object and everything below it are really gone, and lets the next
        // case start with an empty registry.
        EXPECT_EQ(ObjectRegistry::Count(), 0u);
    }
}

TEST_F(TransformTest, ARemovedChildThatStaysAliveHasItsLocalValuesAsWorldValues) {
    GameObject *parent = Make("Parent", {10.0f, 0.0f, 0.0f});
    GameObject *child = MakeChild(parent, "Child", {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {11.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(parent->transform_.RemoveChild(&child->transform_, false));
    // The former parent's offset is dropped, not folded into the local position as
    // DetachFromParent does: the child goes from 11 back to 1. The matrix is checked as well as
    // the position.
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(child->transform_.GetWorldMatrix().GetTranslation(), {1.0f, 0.0f, 0.0f}));
    // The child must outlive this call, as it is no longer in the parent's list.
    GameObject::Destroy(parent);
    GameObject::Destroy(child);
}

TEST_F(TransformTest, FindChildLooksBelowTheDirectChildrenOnlyWhenAsked) {
    // A { B { Target#1 }, Target#2 { Target#3 } }
    GameObject *a = Make("A");
    GameObject *b = MakeChild(a, "B");
    GameObject *deep = MakeChild(b, "Target");
    GameObject *direct = MakeChild(a, "Target");
    GameObject *below = MakeChild(direct, "Target");
    // Also sits under B, as the one name that only a recursive search can find.
    GameObject *onlyDeep = MakeChild(b, "Deep");
    struct Case {
        const char *name;
        bool recursive;
        Transform *expected;
    };
    // The recursive search goes down into B before it looks at A's second child, so "Target" gives
    // the deeper object there. The starting object is not a match for its own name, and case
    // matters.
    for (const Case &c : {Case{"Target", false, &direct->transform_}, Case{"Target", true, &deep->transform_},
                          Case{"Deep", false, nullptr}, Case{"Deep", true, &onlyDeep->transform_},
                          Case{"A", true, nullptr}, Case{"target", true, nullptr}}) {
        EXPECT_EQ(a->transform_.FindChild(c.name, c.recursive), c.expected) << c.name << " " << c.recursive;
    }
    // The search by uid has no flag and goes below the direct children: this one is two levels
    // down.
    EXPECT_EQ(a->transform_.FindChildByUid(below->uid_), &below->transform_);
    EXPECT_EQ(a->transform_.FindChildByUid(a->uid_), nullptr);
    // A has two children, so index 2 is just past the end and gives null.
    EXPECT_EQ(a->transform_.GetChild(2), nullptr);
    GameObject::Destroy(a);
}
