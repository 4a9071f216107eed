#include "EngineLib/GameSystems/Camera/ShakeObject.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <limits>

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

// The enabled cinematic camera of the object, which takes the shake's steps; null when it has none.
CinematicCamera *EnabledCinematicCamera(GameObject *object) {
    CinematicCamera *camera = object != nullptr ? object->GetComponent<CinematicCamera>() : nullptr;
    return camera != nullptr && camera->isEnabled ? camera : nullptr;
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
        // Only what moved the object is taken back: steps handed to a camera never did.
        if (transform != nullptr) {
            transform->SetPosition(transform->GetPosition() - applied_);
        }
        offset_ = Vector3D(0.0f, 0.0f, 0.0f);
        applied_ = Vector3D(0.0f, 0.0f, 0.0f);
        return;
    }
    if (remainingDuration_ > 0.0f) {
        step_ = Vector3D::RandomDirection() * magnitude_;
        step_.x = KeepWithin(offset_.x, step_.x, magnitude_);
        step_.y = KeepWithin(offset_.y, step_.y, magnitude_);
        step_.z = KeepWithin(offset_.z, step_.z, magnitude_);
        offset_ = offset_ + step_;
        if (CinematicCamera *camera = EnabledCinematicCamera(owner_.Get())) {
            camera->positionOffset_ = step_;
        } else if (transform != nullptr) {
            transform->SetPosition(transform->GetPosition() + step_);
            applied_ = applied_ + step_;
        }
        remainingDuration_ -= DeltaTime;
        // A duration used up exactly (frames that divide it) has run out as much as one overrun: the next update
        // ends the shake. Exactly 0 stays the idle value callers start from.
        if (remainingDuration_ == 0.0f) {
            remainingDuration_ = -std::numeric_limits<float>::min();
        }
    }
}
