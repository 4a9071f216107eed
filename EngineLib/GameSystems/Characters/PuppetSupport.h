#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cmath>
#include <limits>

// What the puppet's own source files share: a few constants of its steps and the small vector and look-up helpers
// its moves use. For those files only.
namespace puppet_support {

constexpr float kStepMargin = 0.00001f; // a one-step force lasts the fixed step less this
constexpr float kFrozenStep = 0.00001f; // a scaled step shorter than this: time stands still
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kGroundLift = 0.2f; // the send-out marker sits this far above the ground

// The animator a component reference points at; null when it is unset or no animator.
inline Animator *AnimatorOf(ObjectRef<Component> &reference) {
    return dynamic_cast<Animator *>(reference.Get());
}

// The vector's direction in the ground plane (y dropped) and in space; zero for a zero vector.
inline Vector3D Flat(const Vector3D &v) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length > 0.0f ? Vector3D(v.x / length, 0.0f, v.z / length) : Vector3D(0.0f, 0.0f, 0.0f);
}
inline Vector3D Normalised(const Vector3D &v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3D(v.x / length, v.y / length, v.z / length) : Vector3D(0.0f, 0.0f, 0.0f);
}

} // namespace puppet_support
