#include "EngineLib/GameSystems/Camera/ShakeObject.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(ShakeObject,
    PROPERTY_BASE(Component),
    PROPERTY(resetPosAfterShake_).Text("Reset position of object to original after shaking?"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ShakeObject)

namespace {

// The step's component negated when adding it would carry the offset past +-bound.
float KeepWithin(float offset, float step, float bound) {
    const float next = offset + step;
    return next > bound || next < -bound ? -step : step;
}

} // namespace

void ShakeObject::OnInit() {
    baseMagnitude_ = magnitude_;
}

void ShakeObject::OnUpdate() {
    if (remainingDelay_ > 0.0f) {
        remainingDelay_ -= DeltaTime;
        return;
    }
    if (remainingDelay_ < 0.0f) {
        remainingDelay_ = 0.0f;
    }
    Transform *transform = GetTransform();
    if (remainingDuration_ < 0.0f) {
        magnitude_ = baseMagnitude_;
        remainingDuration_ = 0.0f;
        if (transform != nullptr) {
            transform->SetPosition(transform->GetPosition() - offset_);
        }
        offset_ = Vector3D(0.0f, 0.0f, 0.0f);
        return;
    }
    if (remainingDuration_ > 0.0f) {
        step_ = Vector3D::RandomDirection() * magnitude_;
        step_.x = KeepWithin(offset_.x, step_.x, magnitude_);
        step_.y = KeepWithin(offset_.y, step_.y, magnitude_);
        step_.z = KeepWithin(offset_.z, step_.z, magnitude_);
        offset_ = offset_ + step_;
        if (transform != nullptr) {
            transform->SetPosition(transform->GetPosition() + step_);
        }
        remainingDuration_ -= DeltaTime;
    }
}
