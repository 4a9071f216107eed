/*
 * Builds enemy components by type name, checks their property paths and flags, and sends them
 * through a prefab written as text and read back. Objects and prefabs made on the way are listed
 * in two vectors that TearDown empties, so a test that destroys a listed object itself must call
 * Disown first. The round trip compares values as text maps from path to value, once against a
 * bare component and once against the component read back.
 */
#include "tests/support/EnemyDataWorld.h"

#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PrefabText.h"
#include "tests/support/PropertyPaths.h"

#include <algorithm>
#include <sstream>

namespace testing_support {

using Values = std::map<std::string, std::string>;

void EnemyDataWorld::TearDown() {
    for (GameObject *object : made_) {
        GameObject::Destroy(object);
    }
    made_.clear();
    for (Prefab *prefab : prefabs_) {
        // The entry goes first, since its key is read from the prefab and the map would otherwise
        // hold a pointer to freed memory.
        AssetManager::PrefabMap.erase(prefab->uid_);
        MemoryPool::Delete(prefab);
    }
    prefabs_.clear();
    ObjectWorld::TearDown();
}

Prefab *EnemyDataWorld::AddPrefab(const std::string &name) {
    // The list only grows during a test, so the uids differ: the first prefab gets 9500, the
    // second 9501.
    Prefab *prefab = MemoryPool::New<Prefab>(name, nullptr, 9500 + prefabs_.size());
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    prefabs_.push_back(prefab);
    return prefab;
}

void EnemyDataWorld::Disown(GameObject *object) {
    // Compares pointers only and does not touch the object; one that is not listed changes
    // nothing.
    made_.erase(std::remove(made_.begin(), made_.end(), object), made_.end());
}

void EnemyDataWorld::ExpectHandTypedPaths(const Component *component, const std::string &name) {
    SCOPED_TRACE(name);
    ASSERT_NE(component, nullptr) << "the registry builds it by name";
    EXPECT_EQ(component->typeName_, "class " + name);
    EXPECT_EQ(EnumeratePaths(*component), ReadPathList("enemies/" + name + ".paths"));
}

void EnemyDataWorld::ExpectOnlyRefusedPaths(const Component &component, const std::set<std::string> &refused) {
    std::map<std::string, property::flags::type> flags;
    component.ForEachProperty([&flags](std::string_view path, property::value &&, const property::table &,
                                       std::uint64_t,
                                       property::flags::type entryFlags) { flags[std::string(path)] = entryFlags; });
    // The map holds a path once, so an entry reported twice would leave it smaller than a list
    // that counts both.
    ASSERT_EQ(flags.size(), EnumeratePaths(component).size());
    for (const auto &[path, entryFlags] : flags) {
        const bool size = path.ends_with("[]");
        // The low six bits must match exactly, so an extra flag among them fails as well; higher
        // bits are ignored. A refused path is tested first, so one ending in "[]" is expected to
        // carry the refusal alone.
        EXPECT_EQ(entryFlags & 0x3Fu, refused.contains(path) ? property::flags::kSetRefused
                                      : size                 ? property::flags::kSizeRecord
                                                             : 0u)
            << path;
    }
}

PoolOwned<Prefab> EnemyDataWorld::ExpectPrefabRoundTrip(const std::string &rootName, std::uint64_t uid,
                                                        const std::vector<PrefabPart> &parts,
                                                        const std::set<std::string> &unchanged) {
    GameObject *root = MemoryPool::New<GameObject>(rootName, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    Own(root);
    std::vector<Values> expected;
    for (const PrefabPart &part : parts) {
        SCOPED_TRACE(part.object);
        GameObject *object = MemoryPool::New<GameObject>(part.object, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
        root->transform_.AddChild(object);
        Component *component = ComponentRegistry::AddComponent(part.type, object);
        EXPECT_NE(component, nullptr) << part.type;
        // The fatal gtest assertions need a void function, so failures here are reported with
        // EXPECT and followed by a return of null.
        if (component == nullptr) {
            return nullptr;
        }
        for (const auto &[path, value] : part.values) {
            EXPECT_TRUE(component->SetByPath(path, property::value(value))) << path;
        }
        // Every stored value is changed from the default.
        Component *bare = ComponentRegistry::AddComponent(part.type, Make("Bare"));
        Own(bare->owner_.Get());
        const Values values = PropertyValues(*component);
        // Walks the bare component's paths, so a list element that only the changed component has
        // is not compared here. A part that leaves a property at its default fails unless the path
        // is in `unchanged`; otherwise a value lost in the file would go unnoticed.
        for (const auto &[path, text] : PropertyValues(*bare)) {
            if (!unchanged.contains(path)) {
                EXPECT_NE(values.at(path), text) << path << " is still at its default";
            }
        }
        // One entry for each part, in order, so expected[i] belongs to parts[i] in the check after
        // reading.
        expected.push_back(values);
    }

    const std::string written = PrefabText(root, rootName, uid);
    std::istringstream in(written);
    CaptureOutput();
    PoolOwned<Prefab> prefab(Serializer::ReadPrefab(in));
    EXPECT_EQ(TakeCapturedOutput(), "");
    // A prefab without a root is also refused; the owning pointer deletes it on return.
    if (prefab == nullptr || prefab->root_ == nullptr) {
        ADD_FAILURE() << "the prefab was not read back";
        return nullptr;
    }
    EXPECT_EQ(PrefabText(prefab->root_, rootName, uid), written);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].object);
        // Parts are looked up by object name, so the names within one call should differ.
        Transform *read = prefab->root_->transform_.FindChild(parts[i].object, false);
        EXPECT_NE(read, nullptr);
        if (read == nullptr) {
            continue;
        }
        EXPECT_EQ(read->GetGameObject()->components_.size(), 1u);
        // The size check above does not stop the test, and front() on an empty list would be
        // undefined.
        if (!read->GetGameObject()->components_.empty()) {
            EXPECT_EQ(PropertyValues(*read->GetGameObject()->components_.front()), expected[i]);
        }
    }
    // The prefab is not in prefabs_; it goes back to the pool when the caller's pointer ends.
    return prefab;
}

} // namespace testing_support
