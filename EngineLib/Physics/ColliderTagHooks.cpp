/*
 * Applies one step to each collider among an object's components, through a shared walk:
 * unregistering before the tag changes, registering after it.
 */
#include "EngineLib/Physics/ColliderTagHooks.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionManager.h"

namespace ColliderTagHooks {

namespace {

// The step runs inside the walk over components_, so it must not add or remove components.
template <typename Step> void ForEachCollider(GameObject *object, Step step) {
    for (Component *component : object->components_) {
        if (auto *collider = dynamic_cast<Collider *>(component)) {
            step(collider);
        }
    }
}

} // namespace

void BeforeTagChange(GameObject *object) {
    ForEachCollider(object, [](Collider *collider) { collider->Unregister(); });
}

void AfterTagChange(GameObject *object) {
    // Files by the owner's tag at this moment, so the new tag must already be set.
    ForEachCollider(object, [](Collider *collider) { CollisionManager::RegisterCollider(collider); });
}

} // namespace ColliderTagHooks
