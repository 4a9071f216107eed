/*
 * Random forests of objects go through random moves, attachments, removals and reads, and after
 * each step the world values the transforms hand out are compared with ones recomputed from local
 * values alone. The test builds one RandomTrees per seed, gives it six roots, then alternates Step
 * and Check. Both work on one shared list of living objects, which must lose a whole subtree
 * whenever one is destroyed, since later picks dereference its entries. DestroyAll empties that
 * list before a seed ends, on failure too.
 */
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using testing_support::ObjectWorld;
using testing_support::operator<<;

namespace {

using TransformCacheTest = ObjectWorld;

// Counted in parent links, a root being 0, so the longest chain holds nine objects. Step and
// Reparent both keep to it, and Check asserts it.
constexpr int kMaxDepth = 8;

struct World {
    Vector3D position;
    Vector3D rotation;
    Vector3D scale;
};

// The world values computed from the local values alone, from the root down, ignoring every cache.
World Eager(Transform *t) {
    Transform *parent = t->GetParent();
    if (!parent) {
        return {t->localPosition_, t->localRotation_, t->localScale_};
    }
    const World p = Eager(parent);
    // A point is scaled first, then rotated, then moved: a child at z = 5 under a parent at x =
    // 10, turned 90 degrees about y and scaled by 2, lands at x = 20.
    const Matrix4x4 parentWorld =
        Matrix4x4::Translation(p.position) * Matrix4x4::FromEuler(p.rotation) * Matrix4x4::Scaling(p.scale);
    World w;
    w.position = parentWorld.TransformPoint(t->localPosition_);
    // Composed from the rotations alone, so that unequal scales cannot leak into the angles.
    w.rotation = Transform::MatrixToEuler(Matrix4x4::FromEuler(p.rotation) * Matrix4x4::FromEuler(t->localRotation_));
    // Multiplied axis by axis without regard to rotation: 2 over 1.5 gives 3.
    w.scale = {p.scale.x * t->localScale_.x, p.scale.y * t->localScale_.y, p.scale.z * t->localScale_.z};
    return w;
}

::testing::AssertionResult Close(const Vector3D &lazy, const Vector3D &eager, float relative) {
    // Relative for large values, absolute below length 1: with 1e-3, a vector of length 200 may be
    // off by 0.2 per axis, one of length 0.5 by 0.001.
    const float tolerance = relative * std::max(1.0f, std::sqrt(eager.LengthSquared()));
    if (std::fabs(lazy.x - eager.x) <= tolerance && std::fabs(lazy.y - eager.y) <= tolerance &&
        std::fabs(lazy.z - eager.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "lazy (" << lazy.x << ", " << lazy.y << ", " << lazy.z << ") eager ("
                                         << eager.x << ", " << eager.y << ", " << eager.z << ")";
}

// Rotations compared as matrices: two Euler triples may name the same rotation.
::testing::AssertionResult SameRotation(const Vector3D &lazy, const Vector3D &eager) {
    return testing_support::Near(Matrix4x4::FromEuler(lazy), Matrix4x4::FromEuler(eager), 2e-3f);
}

int Depth(Transform *t) {
    int depth = 0;
    for (Transform *p = t->GetParent(); p; p = p->GetParent()) {
        ++depth;
    }
    return depth;
}

// A leaf has height 0; otherwise the longest chain of children counts.
int Height(Transform *t) {
    int height = 0;
    for (Transform *child : t->children_) {
        height = std::max(height, 1 + Height(child));
    }
    return height;
}

// Climbs from t instead of searching down from root; root counts as part of its own subtree.
bool InSubtree(Transform *root, Transform *t) {
    for (Transform *p = t; p; p = p->GetParent()) {
        if (p == root) {
            return true;
        }
    }
    return false;
}

// Returns t itself when it has no parent. RemoveChild does not find the transform it is called on,
// so Step's "taken out but kept" branch then changes nothing.
Transform *Top(Transform *t) {
    while (Transform *p = t->GetParent()) {
        t = p;
    }
    return t;
}

void CollectSubtree(Transform *t, std::vector<GameObject *> &out) {
    out.push_back(t->GetGameObject());
    for (Transform *child : t->children_) {
        CollectSubtree(child, out);
    }
}

class RandomTrees {
public:
    // A seed repeats its run within one build; the standard distributions may draw other numbers
    // with another library.
    explicit RandomTrees(unsigned seed) : random_(seed) {}

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    // n must be at least 1, or the range 0 to n - 1 is empty.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    Vector3D Position() { return {Uniform(-10.0f, 10.0f), Uniform(-10.0f, 10.0f), Uniform(-10.0f, 10.0f)}; }
    Vector3D Rotation() { return {Uniform(-400.0f, 400.0f), Uniform(-400.0f, 400.0f), Uniform(-400.0f, 400.0f)}; }
    // Kept away from 0 because attaching under a parent divides by the parent's scale.
    Vector3D Scale() { return {Uniform(0.6f, 1.5f), Uniform(0.6f, 1.5f), Uniform(0.6f, 1.5f)}; }
    GameObject *Pick() { return alive_[static_cast<std::size_t>(Below(static_cast<int>(alive_.size())))]; }

    void Make(GameObject *parent) {
        GameObject *object =
            MemoryPool::New<GameObject>("Node" + std::to_string(count_++), Position(), Rotation(), Scale());
        if (parent) {
            parent->transform_.AddChild(object);
        }
        alive_.push_back(object);
    }

    // One random step on the forest.
    void Step() {
        // The limits are cumulative percentages: 34 for local setters, 14 for world setters, 14
        // for moving under another parent, 6 each for taking out and destroying, 8 for making and
        // 18 for reading.
        const int kind = Below(100);
        GameObject *object = Pick();
        // Dangles once Remove has destroyed the object, so nothing after the branches may use it.
        Transform &t = object->transform_;
        if (kind < 12) {
            t.SetLocalPosition(Position());
        } else if (kind < 24) {
            t.SetLocalRotation(Rotation());
        } else if (kind < 34) {
            t.SetLocalScale(Scale());
        } else if (kind < 39) {
            t.SetPosition(Position());
        } else if (kind < 44) {
            const Vector3D r = Rotation();
            t.SetRotation(r.x, r.y, r.z);
        } else if (kind < 48) {
            t.SetScale(Scale());
        } else if (kind < 62) {
            Reparent(object);
        } else if (kind < 68) {
            // Taken out but kept: it becomes a tree of its own.
            Top(&t)->RemoveChild(&t, false);
        } else if (kind < 74) {
            Remove(object);
        } else if (kind < 82) {
            if (Depth(&t) < kMaxDepth) {
                Make(object);
            } else {
                Make(nullptr);
            }
        } else {
            Read(t);
        }
        // Destroying the last tree empties the list, and the next Pick needs an entry.
        if (alive_.empty()) {
            Make(nullptr);
        }
    }

    // Reads a few getters, so that some caches are fresh and others stale when the next step runs.
    void Read(Transform &t) {
        switch (Below(5)) {
        case 0:
            t.GetPosition();
            break;
        case 1:
            t.GetRotation();
            break;
        case 2:
            t.GetScale();
            break;
        case 3:
            t.GetWorldMatrix();
            break;
        default:
            t.GetForward();
            break;
        }
    }

    void Reparent(GameObject *child) {
        GameObject *parent = Pick();
        // AddChild refuses an object's own subtree, itself included, which would fail the
        // assertion below.
        if (InSubtree(&child->transform_, &parent->transform_)) {
            return;
        }
        // The whole moved subtree must fit: a parent at depth 5 takes a child of height 2 (5 + 1 +
        // 2 = 8) but not one of height 3.
        if (Depth(&parent->transform_) + 1 + Height(&child->transform_) > kMaxDepth) {
            return;
        }
        ASSERT_TRUE(parent->transform_.AddChild(child));
    }

    void Remove(GameObject *object) {
        std::vector<GameObject *> subtree;
        // Gathered first, because the child links are gone after the destruction.
        CollectSubtree(&object->transform_, subtree);
        Transform *top = Top(&object->transform_);
        if (top == &object->transform_) {
            GameObject::Destroy(object);
        } else {
            ASSERT_TRUE(top->RemoveChild(&object->transform_, true));
        }
        // Compares pointers only, as the objects are dead. Each must be in the list, since erasing
        // end() is undefined.
        for (GameObject *gone : subtree) {
            alive_.erase(std::find(alive_.begin(), alive_.end(), gone));
        }
    }

    // Compares the lazily cached world values of some objects (every object when full is set) with the eager ones.
    void Check(bool full, int step) {
        for (GameObject *object : alive_) {
            // Skips about two thirds of the objects, whose caches stay as the steps left them;
            // reading one here would refresh it.
            if (!full && Below(3) != 0) {
                continue;
            }
            Transform &t = object->transform_;
            const World eager = Eager(&t);
            ASSERT_LE(Depth(&t), kMaxDepth);
            ASSERT_TRUE(Close(t.GetPosition(), eager.position, 1e-3f)) << "position, step " << step;
            ASSERT_TRUE(SameRotation(t.GetRotation(), eager.rotation)) << "rotation, step " << step;
            ASSERT_TRUE(Close(t.GetScale(), eager.scale, 1e-3f)) << "scale, step " << step;
            const Matrix4x4 world = t.GetWorldMatrix();
            ASSERT_TRUE(Close(world.GetTranslation(), eager.position, 1e-3f)) << "world matrix, step " << step;
            ASSERT_TRUE(Close(t.GetForward(),
                              Matrix4x4::FromEuler(eager.rotation).TransformDirection({0.0f, 0.0f, 1.0f}), 2e-3f))
                << "forward, step " << step;
        }
    }

    void DestroyAll() {
        while (!alive_.empty()) {
            Transform *top = Top(&alive_.front()->transform_);
            Remove(top->GetGameObject());
        }
    }

private:
    std::mt19937 random_;
    std::vector<GameObject *> alive_;
    int count_ = 0;
};

} // namespace

TEST_F(TransformCacheTest, LazyWorldValuesEqualAnEagerRecomputationOnRandomTrees) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomTrees trees(seed);
        for (int i = 0; i < 6; ++i) {
            trees.Make(nullptr);
        }
        for (int step = 0; step < 150; ++step) {
            trees.Step();
            // Steps 24, 49 and so on to 149 check every object, so the last step is covered.
            trees.Check(step % 25 == 24, step);
            // A failed ASSERT in a helper returns from that helper only, so the loop has to stop
            // itself.
            if (HasFatalFailure()) {
                trees.DestroyAll();
                return;
            }
        }
        trees.DestroyAll();
    }
}
