/*
 * Each update reads the object's current rotation, adds rotDir_ axis by axis and writes the sum
 * back, so the turn builds up from whatever rotation it finds.
 */
#include "EngineLib/GameSystems/Level/Rotator.h"

#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(Rotator,
    PROPERTY_BASE(Component),
    PROPERTY(rotDir_).Text("Rotation per frame"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Rotator)

void Rotator::OnUpdate() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D rotation = transform->GetRotation();
    transform->SetRotation(rotation.x + rotDir_.x, rotation.y + rotDir_.y, rotation.z + rotDir_.z);
}
