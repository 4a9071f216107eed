// Moves an object's colliders between the collider table's tag lists when GameObject::SetTag changes its tag.
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionManager.h"

namespace {

template <typename Step> void ForEachCollider(GameObject *object, Step step) {
    for (Component *component : object->components_) {
        if (auto *collider = dynamic_cast<Collider *>(component)) {
            step(collider);
        }
    }
}

// Installed during static initialisation, before any object exists.
const bool kInstalled = [] {
    GameObject::BeforeTagChange = [](GameObject *object) {
        ForEachCollider(object, [](Collider *collider) { collider->Unregister(); });
    };
    GameObject::AfterTagChange = [](GameObject *object) {
        ForEachCollider(object, [](Collider *collider) { CollisionManager::RegisterCollider(collider); });
    };
    return true;
}();

} // namespace
