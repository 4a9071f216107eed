/*
 * Builds a string-segment prefab from a temporary object and enters it in the asset manager's map
 * under its uid; the matching destroy call takes it out again.
 */
#include "tests/support/StringSegments.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/StringSegment.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"

namespace testing_support {

Prefab *MakeSegmentPrefab(const std::string &name) {
    GameObject *source = MemoryPool::New<GameObject>(name, Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    source->AddComponent<StringSegment>();
    SphereCollider *collider = source->AddComponent<SphereCollider>();
    collider->localRadius = 0.1f;
    source->AddComponent<RigidBody>()->gravity_ = false;
    Prefab *prefab = MemoryPool::New<Prefab>(name, source, 0xFFFFFFFFFFFFFFFFull);
    AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
    // The source object only served as the pattern for the prefab and is not kept once the prefab
    // is made.
    GameObject::Destroy(source);
    return prefab;
}

void DestroySegmentPrefab(Prefab *&prefab) {
    if (prefab == nullptr) {
        return;
    }
    // The map entry goes first, since its key is read from the prefab. Nulling the caller's
    // pointer makes a second call do nothing.
    AssetManager::PrefabMap.erase(prefab->uid_);
    MemoryPool::Delete(prefab);
    prefab = nullptr;
}

} // namespace testing_support
