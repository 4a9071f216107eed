#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/PropertyValue.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Component;

namespace testing_support {

// Property paths and the values set there, in order.
using PathSettings = std::vector<std::pair<std::string, property::value>>;

// One object of a prefab: its name, the type name of its one component, and the values set on that component.
struct PrefabPart {
    std::string object;
    std::string type;
    PathSettings values;
};

// Deletes a prefab or a clone back to the pool.
struct PoolDelete {
    template <class T> void operator()(T *block) const { MemoryPool::Delete(block); }
};
template <class T> using PoolOwned = std::unique_ptr<T, PoolDelete>;

// The scaffolding of an enemy component's data tests: components added by type name to fresh objects (as the scene
// and prefab readers add them), destroyed with their objects after the test; prefabs made for references to resolve;
// the golden path list, the prefab round trip and the copy, each in one call.
class EnemyDataWorld : public ObjectWorld {
protected:
    void TearDown() override;

    // A new object of the name with the component added by its type name; null when the registry builds none.
    template <class T> T *Added(const std::string &objectName) {
        GameObject *object = Make(objectName);
        made_.push_back(object);
        return dynamic_cast<T *>(ComponentRegistry::AddComponent(T::kTypeName, object));
    }
    // A component added as Added adds it, with each value set by path; a refused set fails the test.
    template <class T> T *Changed(const std::string &objectName, const PathSettings &settings) {
        T *component = Added<T>(objectName);
        for (const auto &[path, value] : settings) {
            EXPECT_TRUE(component->SetByPath(path, property::value(value))) << path;
        }
        return component;
    }
    // Only the enemy's stun counter and its time since the last hit, at those paths, refuse a set by path; a refused
    // set leaves each value.
    template <class T>
    static void ExpectOnlyStunCountsRefused(T &enemy, const std::string &counter, const std::string &sinceHit) {
        ExpectOnlyRefusedPaths(enemy, {counter, sinceHit});
        enemy.stunDamageCounter_ = 4.0f;
        enemy.timeSinceLastDamaged_ = 2.0f;
        EXPECT_FALSE(enemy.SetByPath(counter, property::value(9.0f)));
        EXPECT_FALSE(enemy.SetByPath(sinceHit, property::value(9.0f)));
        EXPECT_EQ(enemy.stunDamageCounter_, 4.0f) << "a refused set leaves the value";
        EXPECT_EQ(enemy.timeSinceLastDamaged_, 2.0f);
    }
    // ExpectPrefabRoundTrip of one enemy object under the root with the values set (the stun counts stored as they
    // were); the enemy read back lists the trail names and the footstep frames.
    template <class T>
    void ExpectEnemyPrefabRoundTrip(const std::string &rootName, std::uint64_t uid, const std::string &objectName,
                                    const PathSettings &settings, const std::set<std::string> &stunCounts,
                                    const std::vector<std::string> &trails, const std::vector<int> &footstepFrames) {
        const auto prefab = ExpectPrefabRoundTrip(rootName, uid, {{objectName, T::kTypeName, settings}}, stunCounts);
        ASSERT_NE(prefab, nullptr);
        const auto *read = ChildComponent<T>(prefab->root_, objectName);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->trailRendererNames_, trails);
        EXPECT_EQ(read->footstepFrames_, footstepFrames);
    }
    // A prefab of the name in the asset manager's map until the test ends (uids from 9500 up).
    Prefab *AddPrefab(const std::string &name);
    // An object the test made itself, destroyed after the test (a prefab's root, for one).
    void Own(GameObject *object) { made_.push_back(object); }
    // Forgets an object the test destroys itself (before GameObject::Destroy, which clears the pointer).
    void Disown(GameObject *object);

    // The component was built by the registry under "class <name>" and enumerates exactly the paths typed in
    // tests/fixtures/enemies/<name>.paths.
    static void ExpectHandTypedPaths(const Component *component, const std::string &name);
    // The flags of every entry, one entry per enumerated path: a set by path refused on the paths named, a list's size
    // record (a path ending "[]") marked as one, nothing else.
    static void ExpectOnlyRefusedPaths(const Component &component, const std::set<std::string> &refused);

    // A prefab root of the name holding one object per part with its component, every value set; each stored value
    // must differ from a component added bare (the paths in `unchanged` excepted). The prefab is written, read back
    // (printing nothing) and written again byte for byte, and each read part's values are the ones set. Returns the
    // prefab read, for a test's further checks (null, with the failure reported, when it was not read).
    PoolOwned<Prefab> ExpectPrefabRoundTrip(const std::string &rootName, std::uint64_t uid,
                                            const std::vector<PrefabPart> &parts,
                                            const std::set<std::string> &unchanged = {});

    // A copy of the component, as the prefab instancing makes one: null, with a failure, when it is not a T.
    template <class T> static PoolOwned<T> Cloned(T *source) {
        Component *clone = source->Clone();
        T *copy = dynamic_cast<T *>(clone);
        EXPECT_NE(copy, nullptr) << "the clone is of the source's class";
        if (copy == nullptr && clone != nullptr) {
            MemoryPool::Delete(clone);
        }
        return PoolOwned<T>(copy);
    }

private:
    std::vector<GameObject *> made_;
    std::vector<Prefab *> prefabs_;
};

} // namespace testing_support
