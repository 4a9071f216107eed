#include "EngineLib/GameSystems/Level/TimedDestructorComponent.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"

// clang-format off
PROPERTY_TABLE(TimedDestructorComponent,
    PROPERTY_BASE(Component),
    PROPERTY(lifetime_).Text("Time before destructing itself"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(TimedDestructorComponent)

void TimedDestructorComponent::OnFixedUpdate() {
    lifetime_ -= TimeScale * FixedTimeStep;
    if (lifetime_ <= 0.0f) {
        // Queued for the end of the frame; a queued object destroyed sooner leaves an empty place in the queue.
        GameObject::Destroy(owner_.Get(), false);
    }
}
