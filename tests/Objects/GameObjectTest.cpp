/*
 * Checks how game objects are built, copied, renamed, switched on and off, and destroyed, by
 * reading their fields, the registry and the references that point at them. The helpers build a
 * small named tree or a record-style object, walk it parent first, and find nodes by name, so
 * tests can compare whole trees by content rather than by address. The fixture supplies the world,
 * and the registry, the used tags and the deferred queue are state shared by all objects in it.
 * Each test therefore destroys what it made, taking whole trees through their root and detached
 * objects one by one.
 */
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using testing_support::Near;
using testing_support::ObjectWorld;
using testing_support::operator<<;

namespace {

using GameObjectTest = ObjectWorld;

// Puts the object's own name first, then each child's whole subtree in children_ order. For the
// tree of MakeTree that gives A, B, D, C, so comparing the lists checks shape and child order
// together.
std::vector<std::string> PreOrderNames(GameObject *object) {
    std::vector<std::string> names{object->GetName()};
    for (Transform *child : object->transform_.children_) {
        for (const std::string &name : PreOrderNames(child->GetGameObject())) {
            names.push_back(name);
        }
    }
    return names;
}

// Calls visit on a parent before its children, in the same order as PreOrderNames. The callback
// runs while children_ is being iterated, so it must not add or remove children.
void ForEachInTree(GameObject *object, const std::function<void(GameObject *)> &visit) {
    visit(object);
    for (Transform *child : object->transform_.children_) {
        ForEachInTree(child->GetGameObject(), visit);
    }
}

// Compares the root itself before asking its transform for descendants, so a caller may look for
// the top of a tree too. The true passed to FindChild lets it reach below direct children, as D
// under A needs. An absent name gives null, and names must be unique within the tree for the
// result to be clear.
GameObject *FindIn(GameObject *root, const std::string &name) {
    if (root->GetName() == name) {
        return root;
    }
    Transform *found = root->transform_.FindChild(name, true);
    return found ? found->GetGameObject() : nullptr;
}

// A { B { D }, C }, each with its own local position, rotation and scale.
GameObject *MakeTree() {
    // A carries a position, a rotation and a scale other than 1, so the world values of everything
    // below it differ from the local ones. A copy that mixed up the two would show.
    GameObject *a = MemoryPool::New<GameObject>("A", Vector3D{1.0f, 2.0f, 3.0f}, Vector3D{0.0f, 30.0f, 0.0f},
                                                Vector3D{2.0f, 2.0f, 2.0f});
    GameObject *b = MemoryPool::New<GameObject>("B", Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f});
    a->transform_.AddChild(b);
    // Set after AddChild, so (4, 0, 0) is B's local position under A whatever attaching did to it.
    // The same order is kept for D and C.
    b->transform_.SetLocalPosition(4.0f, 0.0f, 0.0f);
    b->transform_.SetLocalRotation(10.0f, 0.0f, 45.0f);
    GameObject *d = MemoryPool::New<GameObject>("D", Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f});
    b->transform_.AddChild(d);
    d->transform_.SetLocalPosition(0.0f, 1.0f, 2.0f);
    // The uneven scale sits on D, which is a leaf, so nothing rotated hangs below it.
    d->transform_.SetLocalScale(0.5f, 1.0f, 3.0f);
    GameObject *c = MemoryPool::New<GameObject>("C", Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f});
    a->transform_.AddChild(c);
    c->transform_.SetLocalPosition(-2.0f, 0.0f, 1.0f);
    return a;
}

// Builds an object the way a stored record does: the caller chooses the uid, and the parent is
// named by uid instead of by pointer. A parent must be made before its children for them to be
// hung under it here.
GameObject *MakeRecord(const std::string &name, std::uint64_t uid, std::uint64_t parentUid, bool standalone,
                       const Vector3D &position = {}) {
    return MemoryPool::New<GameObject>(name, position, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f},
                                       Tag{"Enemy", TagRegistry::GetTagId("Enemy")}, uid, true, true, parentUid,
                                       standalone);
}

} // namespace

// An object made in the scene and one made for the editor both get a generated uid, and the uid
// itself tells which class they belong to.
TEST_F(GameObjectTest, FreshObjectsCarryTheirClassAndTheDefaultTag) {
    GameObject *scene = Make("Crate", {1.0f, 2.0f, 3.0f});
    GameObject *editor = GameObject::CreateEditorObject("Editor Camera", {}, {}, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(UidClassOf(scene->uid_), UidClass::Scene);
    EXPECT_NE(scene->uid_, 0u);
    EXPECT_EQ(UidClassOf(editor->uid_), UidClass::Editor);
    EXPECT_TRUE(editor->isEditorObject);
    EXPECT_EQ(ObjectRegistry::FindByUid(editor->uid_), editor);
    EXPECT_EQ(scene->type_, AssetType::GameObject);
    EXPECT_EQ(scene->tag_.name, "NoCollision");
    EXPECT_EQ(scene->tag_.id, 2u);
    // The embedded transform has no identity of its own: it shares the uid and name of its object
    // and differs in asset type.
    EXPECT_EQ(scene->transform_.uid_, scene->uid_);
    EXPECT_EQ(scene->transform_.GetName(), "Crate");
    EXPECT_EQ(scene->transform_.type_, AssetType::Transform);
    EXPECT_EQ(scene->transform_.localPosition_, Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(scene->transform_.dirty_ & Transform::kWorldMatrixDirty, 0) << "the world matrix was built";
    GameObject::Destroy(scene);
    GameObject::Destroy(editor);
}

TEST_F(GameObjectTest, RecordObjectsKeepTheirUidAndHangUnderTheirParent) {
    // The constructor that takes just a name makes the scene root, with uid 0 and the tag Scene.
    // It has to exist before Top, whose parent uid 0 refers to it.
    GameObject *root = MemoryPool::New<GameObject>("Level");
    EXPECT_EQ(root->uid_, 0u);
    EXPECT_EQ(root->tag_.name, "Scene");
    EXPECT_EQ(root->tag_.id, TagRegistry::GetTagId("Scene"));
    GameObject *top = MakeRecord("Top", 1000, 0, false, {5.0f, 0.0f, 0.0f});
    GameObject *child = MakeRecord("Child", 1001, 1000, false, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(top->uid_, 1000u);
    EXPECT_EQ(top->transform_.GetParent(), &root->transform_) << "parent uid 0 names the scene root";
    EXPECT_EQ(child->transform_.GetParent(), &top->transform_);
    // The record's position is local to the parent: 5 from Top plus 1 from Child gives 6 in the
    // world.
    EXPECT_TRUE(Near(child->transform_.GetPosition(), {6.0f, 0.0f, 0.0f}));
    EXPECT_EQ(child->tag_.name, "Enemy");
    // Top and Child share the tag Enemy, so a list with one entry per object would hold at least
    // two.
    ASSERT_EQ(UsedTagList::Tags().size(), 1u);

    // A record naming itself as its parent (a damaged file) gets no parent rather than a cycle.
    GameObject *self = MakeRecord("Self", 1002, 1002, false);
    EXPECT_EQ(self->transform_.GetParent(), nullptr);

    // The class is part of the uid, so the child has to name the complete value as its parent, not
    // the bare 1003.
    const std::uint64_t standaloneUid = WithUidClass(1003, UidClass::Standalone);
    GameObject *templateRoot = MakeRecord("Template", standaloneUid, 0, true);
    GameObject *templateChild = MakeRecord("Part", WithUidClass(1004, UidClass::Standalone), standaloneUid, true);
    // A standalone record stores the link to its parent but is not entered in the parent's child
    // list, which is why the count below is still 0.
    EXPECT_TRUE(templateChild->transform_.parent_.IsSet());
    EXPECT_EQ(templateChild->transform_.parent_.uid, standaloneUid);
    EXPECT_EQ(templateRoot->transform_.GetChildCount(), 0u) << "the prefab reader builds the tree";
    // Destroying the root takes Top and Child along. Self and the two standalone objects hang in
    // no child list, so each is destroyed on its own.
    GameObject::Destroy(root);
    GameObject::Destroy(self);
    GameObject::Destroy(templateChild);
    GameObject::Destroy(templateRoot);
}

// Each row gives the kind of source and the two copy flags, then the uid class and registry map
// expected for the copy and the class expected for its child. The standalone flag reaches the
// children, while the attached flag changes the top object and leaves its child a scene object.
TEST_F(GameObjectTest, CopiesTakeTheirClassFromTheFlagsAndTheSource) {
    struct Case {
        const char *name;
        bool editorSource;
        bool standalone;
        bool attached;
        UidClass copyClass;
        ObjectRegistry::Map map;
        // Kept apart from copyClass because the two can differ: a plain copy of an editor object
        // is Editor, yet its child is Scene.
        UidClass childClass;
    };
    const std::vector<Case> cases = {
        {"scene copy", false, false, false, UidClass::Scene, ObjectRegistry::Map::Scene, UidClass::Scene},
        {"standalone", false, true, false, UidClass::Standalone, ObjectRegistry::Map::Standalone, UidClass::Standalone},
        {"standalone attached", false, false, true, UidClass::Standalone, ObjectRegistry::Map::Standalone,
         UidClass::Scene},
        {"editor copy", true, false, false, UidClass::Editor, ObjectRegistry::Map::Editor, UidClass::Scene},
        {"editor standalone", true, true, false, UidClass::Standalone, ObjectRegistry::Map::Standalone,
         UidClass::Standalone},
        {"editor attached", true, false, true, UidClass::Standalone, ObjectRegistry::Map::Standalone, UidClass::Scene},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameObject *source =
            MemoryPool::New<GameObject>("Source", Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f}, c.editorSource);
        GameObject *child = MakeChild(source, "Child");
        GameObject *copy = MemoryPool::New<GameObject>(*source, c.standalone, c.attached);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(UidClassOf(copy->uid_), c.copyClass);
        EXPECT_EQ(ObjectRegistry::MapOf(copy), c.map);
        // The flag follows the source, not the new uid. A standalone copy of an editor object has
        // class Standalone and still counts as an editor object.
        EXPECT_EQ(copy->isEditorObject, c.editorSource);
        ASSERT_EQ(copy->transform_.GetChildCount(), 1u);
        GameObject *childCopy = copy->transform_.GetChild(0)->GetGameObject();
        EXPECT_NE(childCopy, child);
        EXPECT_EQ(UidClassOf(childCopy->uid_), c.childClass);
        // Written as an equality so that a row naming Map::None would expect the lookup to fail,
        // while a row naming a real map expects it to find the copy.
        EXPECT_EQ(ObjectRegistry::FindByUid(copy->uid_) == copy, c.map != ObjectRegistry::Map::None);
        GameObject::Destroy(copy);
        GameObject::Destroy(source);
    }
}

// Copying with an explicit uid files the result among scene objects even though the source is an
// editor object, which a plain copy would remain.
TEST_F(GameObjectTest, ACopyWithAUidIsASceneObject) {
    GameObject *source = GameObject::CreateEditorObject("Source", {}, {}, {1.0f, 1.0f, 1.0f});
    // Spelling out std::uint64_t picks the constructor that takes a uid instead of the one that
    // takes bool flags.
    GameObject *given = MemoryPool::New<GameObject>(*source, std::uint64_t{4242});
    // Zero means no uid was given: the copy gets a generated one rather than the 0 that names the
    // scene root.
    GameObject *fresh = MemoryPool::New<GameObject>(*source, std::uint64_t{0});
    EXPECT_EQ(given->uid_, 4242u);
    EXPECT_EQ(ObjectRegistry::MapOf(given), ObjectRegistry::Map::Scene);
    EXPECT_EQ(UidClassOf(fresh->uid_), UidClass::Scene);
    EXPECT_NE(fresh->uid_, 0u);
    EXPECT_EQ(ObjectRegistry::MapOf(fresh), ObjectRegistry::Map::Scene);
    GameObject::Destroy(given);
    GameObject::Destroy(fresh);
    GameObject::Destroy(source);
}

// Copies the root, a middle node and a leaf. A copy has no parent, so for B and D it must take the
// effect of the ancestors into its own values to end up in the same place in the world.
TEST_F(GameObjectTest, CopiesOfSubtreesAreWhereTheirSourcesAre) {
    struct Case {
        const char *copied;
        // Expected names in pre-order, starting with the copied node itself.
        std::vector<std::string> names;
        bool staleSource; // the source's caches are stale when it is copied
    };
    const std::vector<Case> cases = {
        {"A", {"A", "B", "D", "C"}, false}, {"B", {"B", "D"}, false}, {"D", {"D"}, false},
        {"A", {"A", "B", "D", "C"}, true},  {"B", {"B", "D"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.copied) + (c.staleSource ? " stale" : ""));
        GameObject *tree = MakeTree();
        if (c.staleSource) {
            // Caches read, then local values changed: the world values below are stale until read again.
            ForEachInTree(tree, [](GameObject *o) { o->transform_.GetWorldMatrix(); });
            FindIn(tree, "B")->transform_.SetLocalRotation(0.0f, 0.0f, 90.0f);
            // A moves as well, so B's cached world position is out of date through its ancestor
            // and not just through its own change.
            tree->transform_.SetLocalPosition(-3.0f, 0.0f, 0.0f);
        }
        GameObject *source = FindIn(tree, c.copied);
        GameObject *copy = MemoryPool::New<GameObject>(*source);
        EXPECT_EQ(PreOrderNames(copy), c.names);
        EXPECT_EQ(copy->transform_.GetParent(), nullptr);
        for (const std::string &name : c.names) {
            // Searched from the copied node, not from the top of the tree, so both lookups cover
            // the same part. The original's world values are read after the copy was made, so
            // reading them cannot refresh the caches the copy was taken from.
            GameObject *original = FindIn(source, name);
            GameObject *duplicate = FindIn(copy, name);
            // An assertion that leaves the test, because the lines below dereference the
            // duplicate.
            ASSERT_NE(duplicate, nullptr) << name;
            EXPECT_NE(duplicate->uid_, original->uid_);
            EXPECT_EQ(ObjectRegistry::FindByUid(duplicate->uid_), duplicate);
            EXPECT_TRUE(Near(duplicate->transform_.GetPosition(), original->transform_.GetPosition(), 1e-4f)) << name;
            EXPECT_TRUE(Near(duplicate->transform_.GetScale(), original->transform_.GetScale(), 1e-4f)) << name;
            EXPECT_TRUE(Near(duplicate->transform_.GetWorldMatrix(), original->transform_.GetWorldMatrix(), 1e-4f))
                << name;
            // The top of the copy has no parent, as checked above. For the others, the parent
            // found by pointer must be the node of that name inside the copy; a link still leading
            // to the source tree would give a different address.
            if (duplicate != copy) {
                GameObject *parentCopy = duplicate->transform_.GetParent()->GetGameObject();
                EXPECT_EQ(parentCopy, FindIn(copy, parentCopy->GetName())) << "parents lie inside the copy";
            }
        }
        // Moving the copy leaves the source where it was.
        const Vector3D sourcePosition = source->transform_.GetPosition();
        // Moves the copy far away, so a transform shared between the two trees would shift the
        // source visibly.
        copy->transform_.SetLocalPosition(100.0f, 0.0f, 0.0f);
        EXPECT_TRUE(Near(source->transform_.GetPosition(), sourcePosition));
        GameObject::Destroy(copy);
        GameObject::Destroy(tree);
    }
}

// SetActive gives the object the requested state and, when its second argument is true, records it
// in the object's own switch. Each child then becomes active if its parent is active and its own
// switch is on. The steps share one tree, so every row depends on the rows before it.
TEST_F(GameObjectTest, SetActivePropagatesThroughTheSubtree) {
    // A { B { D }, C }; D's own switch is off before anything happens.
    GameObject *a = MakeTree();
    GameObject *b = FindIn(a, "B");
    GameObject *c = FindIn(a, "C");
    GameObject *d = FindIn(a, "D");
    // Turns off D's own switch, so that activating A in the second step brings back B and C but
    // leaves D inactive.
    d->SetActive(false, true);
    struct Step {
        GameObject *object;
        bool active;
        // Second argument of SetActive: whether the object's own switch changes along with its
        // state.
        bool self;
        std::vector<bool> isActive;     // A, B, C, D
        std::vector<bool> isActiveSelf; // A, B, C, D
    };
    const std::vector<Step> steps = {
        {a, false, true, {false, false, false, false}, {false, true, true, false}},
        {a, true, true, {true, true, true, false}, {true, true, true, false}},
        {b, false, true, {true, false, true, false}, {true, false, true, false}},
        {d, true, true, {true, false, true, true}, {true, false, true, true}},  // active under an inactive parent
        {a, true, true, {true, false, true, false}, {true, false, true, true}}, // until the parent's next call
        {b, true, true, {true, true, true, true}, {true, true, true, true}},
        {c, false, false, {true, true, false, true}, {true, true, true, true}}, // self false: switch untouched
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        s.object->SetActive(s.active, s.self);
        // Same order as the expected vectors, A, B, C, D, and not the pre-order that ForEachInTree
        // uses.
        const std::vector<GameObject *> objects = {a, b, c, d};
        for (std::size_t k = 0; k < objects.size(); ++k) {
            EXPECT_EQ(objects[k]->isActive, s.isActive[k]) << "step " << i << " " << objects[k]->GetName();
            EXPECT_EQ(objects[k]->isActiveSelf, s.isActiveSelf[k]) << "step " << i << " " << objects[k]->GetName();
        }
    }
    GameObject::Destroy(a);
}

// The name is stored in several places: the object, its Asset base, both parts of its transform,
// the parent link in each child and the registry's name lookup. One SetName on the object has to
// change them together.
TEST_F(GameObjectTest, SetNameRenamesEveryCopyOfTheName) {
    GameObject *parent = Make("Old");
    GameObject *child = MakeChild(parent, "Child");
    parent->SetName("New");
    EXPECT_EQ(parent->GetName(), "New");
    EXPECT_EQ(parent->Asset::name_, "New");
    EXPECT_EQ(parent->transform_.GetName(), "New");
    EXPECT_EQ(parent->transform_.Asset::name_, "New");
    EXPECT_EQ(child->transform_.parent_.assetName, "New");
    EXPECT_EQ(ObjectRegistry::FindByName("New"), parent);
    EXPECT_EQ(ObjectRegistry::FindByName("Old"), nullptr);
    // Renaming through the Asset base renames the Asset part only.
    static_cast<Asset *>(parent)->SetName("Base");
    // The Asset base holds a name of its own, so after a rename through the base the two differ:
    // Base there, New in the object.
    EXPECT_EQ(parent->Asset::name_, "Base");
    EXPECT_EQ(parent->GetName(), "New");
    GameObject::Destroy(parent);
}

// One parent is given a uid of each class in turn while its child stays attached. The links store
// the uid, so each change must be carried into the transform and the child's parent link.
TEST_F(GameObjectTest, SetUidKeepsTheTreeAndItsLinksWhateverTheClass) {
    GameObject *parent = Make("Parent", {3.0f, 0.0f, 0.0f});
    GameObject *child = MakeChild(parent, "Child", {1.0f, 0.0f, 0.0f});
    for (UidClass uidClass : {UidClass::Scene, UidClass::Standalone, UidClass::Unused}) {
        const std::uint64_t uid = GenerateObjectUid(uidClass);
        parent->SetUid(uid);
        EXPECT_EQ(parent->transform_.uid_, uid);
        EXPECT_EQ(child->transform_.parent_.uid, uid);
        EXPECT_EQ(child->transform_.GetParent(), &parent->transform_);
        EXPECT_EQ(parent->transform_.owner_.Get(), parent);
        // Moving the parent to 5 must put the child at 5 + 1 = 6, which shows that the link still
        // works and is not merely stored.
        parent->transform_.SetLocalPosition(5.0f, 0.0f, 0.0f);
        EXPECT_TRUE(Near(child->transform_.GetPosition(), {6.0f, 0.0f, 0.0f}));
        // Back to 3, so that the move to 5 in the next round is a real change again.
        parent->transform_.SetLocalPosition(3.0f, 0.0f, 0.0f);
    }
    GameObject::Destroy(parent);
    // The parent has class Unused by now, and destroying it must still take the child along and
    // leave the registry empty.
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

TEST_F(GameObjectTest, DestroyingATreeClearsTheReferencesToEveryObjectInIt) {
    GameObject *tree = MakeTree();
    std::vector<ObjectRef<GameObject>> references;
    // Filled in pre-order, so indexes 0 to 3 stand for A, B, D, C. The checks below rely on that
    // order.
    ForEachInTree(tree, [&](GameObject *o) { references.emplace_back(o->uid_, o->GetName()); });
    ASSERT_EQ(references.size(), 4u);
    for (auto &reference : references) {
        // Get resolves and caches each pointer now, so a later null means that destruction cleared
        // the reference.
        ASSERT_NE(reference.Get(), nullptr);
    }
    GameObject *b = FindIn(tree, "B");
    // With true, the removed child is destroyed together with its subtree. The pointer b is not to
    // be used afterwards.
    ASSERT_TRUE(tree->transform_.RemoveChild(&b->transform_, true));
    EXPECT_NE(references[0].Get(), nullptr);
    EXPECT_EQ(references[1].Get(), nullptr) << "B";
    EXPECT_EQ(references[2].Get(), nullptr) << "D, destroyed with B";
    EXPECT_NE(references[3].Get(), nullptr);
    GameObject::Destroy(tree);
    // Destroy sets the caller's pointer to null as well.
    EXPECT_EQ(tree, nullptr);
    for (auto &reference : references) {
        EXPECT_EQ(reference.Get(), nullptr);
    }
}

TEST_F(GameObjectTest, DeferredDestructionQueuesAndAnObjectDestroyedAtOnceLeavesTheQueue) {
    GameObject *a = Make("A");
    GameObject *b = Make("B");
    // Deferred: the object is queued and the pointer a stays usable, as the uid read below needs.
    GameObject::Destroy(a, false);
    GameObject::Destroy(a, false);
    GameObject::Destroy(b, false);
    auto &queue = GameObject::DeferredDestroyList();
    // Queueing a twice makes two entries; the queue does not merge duplicates.
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(ObjectRegistry::FindByUid(a->uid_), a) << "alive until the end of the frame";
    // Destroyed at once in the meantime: the queue must not keep a pointer to freed memory.
    GameObject::Destroy(a, true);
    // Both entries of a are set to null in place. The queue keeps its length and order, so b is
    // still third.
    EXPECT_EQ(queue, (std::vector<GameObject *>{nullptr, nullptr, b}));
    GameObject::Destroy(b);
    EXPECT_EQ(queue, (std::vector<GameObject *>{nullptr, nullptr, nullptr}));
    // Runs with no scene root and nothing but null entries: they are skipped and the queue is
    // emptied.
    GameObject::DestroyDeferredObjects(nullptr);
    EXPECT_TRUE(queue.empty());
}

// Queued objects are destroyed at the end of the frame if they hang under the given root. The rest
// leave the queue but stay alive.
TEST_F(GameObjectTest, TheEndOfTheFrameDestroysQueuedObjectsOfTheSceneTreeOnly) {
    GameObject *root = MemoryPool::New<GameObject>("Level");
    GameObject *parent = Make("Parent");
    root->transform_.AddRootChild(&parent->transform_);
    GameObject *child = MakeChild(parent, "Child");
    GameObject *other = MakeChild(parent, "Other");
    GameObject *outside = Make("Outside");
    ObjectRef<GameObject> toChild(child->uid_, "Child");
    ObjectRef<GameObject> toOutside(outside->uid_, "Outside");
    // The child is queued twice and after its parent, which takes it along: it is destroyed once.
    for (GameObject *queued : {parent, child, child, outside}) {
        GameObject::Destroy(queued, false);
    }
    // This Get also caches the pointer, so the null read after the frame shows that the cached
    // value was cleared.
    EXPECT_NE(toChild.Get(), nullptr) << "still alive during the frame";
    // Destroying Parent frees Child while two entries for it are still waiting, so those must be
    // emptied before they are reached.
    GameObject::DestroyDeferredObjects(&root->transform_);
    EXPECT_TRUE(GameObject::DeferredDestroyList().empty());
    EXPECT_EQ(toChild.Get(), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("Other"), nullptr) << "destroyed with its parent";
    EXPECT_EQ(toOutside.Get(), outside) << "not in the scene tree: it stays alive";
    EXPECT_EQ(root->transform_.GetChildCount(), 0u);
    (void)other;
    // The queue has dropped this object without destroying it, so the test has to do so.
    GameObject::Destroy(outside);
    GameObject::Destroy(root);
}
