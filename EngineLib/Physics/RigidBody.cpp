/*
 * Adds mass, friction, gravity and speed limits to Moveable. Summed forces reach the velocity
 * through AddForce, which divides by the mass and passes on to AddVelocity; that and SetVelocity
 * cap the result and set both velocities alike. Gravity is a permanent entry in its own force
 * list, kept in step with the flag by OnInit and SetGravity.
 */
#include "EngineLib/Physics/RigidBody.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/PhysicsVariables.h"

#include <algorithm>
#include <cmath>

// clang-format off
PROPERTY_TABLE(RigidBody,
    PROPERTY_BASE(Moveable),
    PROPERTY(mass_).Text("Mass"),
    PROPERTY(frictionCoefficient_).Text("Friction coefficient"),
    PROPERTY(airResistanceCoefficient_).Text("Air resistance"),
    PROPERTY(bounciness_).Text("Bounciness"),
    PROPERTY(gravity_).Text("Has gravity?"),
    PROPERTY(maxXZ_speed).Text("Max speed on XZ plane"),
    PROPERTY(maxY_speed).Text("Max speed on Y"),
    PROPERTY(capVelocity_).Text("Cap to max?"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(RigidBody)

RigidBody::RigidBody(const RigidBody &source)
    : Moveable(source), mass_(source.mass_), frictionCoefficient_(source.frictionCoefficient_),
      airResistanceCoefficient_(source.airResistanceCoefficient_), bounciness_(source.bounciness_),
      gravity_(source.gravity_), maxXZ_speed(source.maxXZ_speed), maxY_speed(source.maxY_speed),
      capVelocity_(source.capVelocity_), obbContactVelY_(source.obbContactVelY_) {}

float RigidBody::DividingMass() const {
    // A mass of zero or less is replaced by kMinimumMass, so AddForce never divides by zero.
    return mass_ > 0.0f ? mass_ : kMinimumMass;
}

void RigidBody::OnInit() {
    JoinBodyLists();
    if (gravity_) {
        AddGravityForce();
    } else {
        forceSet_.forceLists[kGravityList].clear();
    }
}

void RigidBody::OnFixedUpdate() {
    speedClamped_ = false;
}

void RigidBody::OnUpdate() {
    if (!DebugManager::ShowDebug) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D from = transform->GetPosition();
    // Mode 0 draws the velocity per second; any other mode draws the distance covered in one step.
    const Vector3D reach = DebugManager::VelocityMode == 0 ? stepVel_ : stepVel_ * (FixedTimeStep * TimeScale);
    DebugDraw::DrawLine(from, from + reach, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void RigidBody::Brake(const Vector3D &limits) {
    if (braked_) {
        return;
    }
    // Works on momentum because AddForce later divides by the mass. With mass 2, velocity 5 and
    // limit 4, the momentum 10 is cut to -4, which slows the body by 2.
    auto limited = [this](float velocity, float limit) {
        const float momentum = mass_ * velocity;
        if (limit < std::fabs(momentum)) {
            return momentum > 0.0f ? -limit : limit;
        }
        return -momentum;
    };
    const Vector3D d(limited(vel_.x, limits.x), limited(vel_.y, limits.y), limited(vel_.z, limits.z));
    const float step = FixedTimeStep * TimeScale;
    AddTimedForce(5, d / step, step - 1e-5f);
    braked_ = true;
}

void RigidBody::AddForce(const Vector3D &force) {
    const float mass = DividingMass();
    AddVelocity(Vector3D(force.x / mass, force.y / mass, force.z / mass));
}

void RigidBody::ApplyFriction(const Vector3D &directions) {
    const float k = mass_ * 0.1f * frictionCoefficient_;
    // The sign of the direction does not matter, since the friction is turned against the
    // velocity. With k 0.5 and direction 1, velocity 3 becomes 2.5, while 0.2 becomes 0 because
    // friction may stop an axis but not reverse it.
    auto rub = [k](float velocity, float direction) {
        float f = k * direction;
        if (velocity * f > 0.0f) {
            f = -f;
        }
        return std::fabs(f) > std::fabs(velocity) ? 0.0f : velocity + f;
    };
    // Only vel_ changes here; stepVel_ keeps its value until the next SetVelocity or AddVelocity.
    vel_ = Vector3D(rub(vel_.x, directions.x), rub(vel_.y, directions.y), rub(vel_.z, directions.z));
}

Vector3D RigidBody::Capped(Vector3D velocity) const {
    if (!capVelocity_) {
        return velocity;
    }
    const float horizontal = velocity.x * velocity.x + velocity.z * velocity.z;
    if (horizontal > maxXZ_speed * maxXZ_speed) {
        // X and Z shrink by one factor, which keeps the heading: limit 5 with (6, 8) gives 5 / 10,
        // so (3, 4). Y is capped separately below.
        const float scale = maxXZ_speed / std::sqrt(horizontal);
        velocity.x *= scale;
        velocity.z *= scale;
    }
    if (velocity.y > maxY_speed) {
        velocity.y = maxY_speed;
    } else if (velocity.y < -maxY_speed) {
        velocity.y = -maxY_speed;
    }
    return velocity;
}

void RigidBody::SetVelocity(const Vector3D &velocity) {
    vel_ = Capped(velocity);
    stepVel_ = vel_;
}

void RigidBody::AddVelocity(const Vector3D &delta) {
    vel_ = Capped(vel_ + delta);
    stepVel_ = vel_;
}

void RigidBody::AddGravityForce() {
    // The force grows with the mass that AddForce divides out again, so bodies of any positive
    // mass fall alike. Gravity and mass are read now, so later changes to them do not reach this
    // entry. The negative duration keeps Accumulate from dropping it.
    forceSet_.forceLists[kGravityList].push_back(
        TimedForce{Vector3D(0.0f, -PhysicsVariables::Gravity * mass_, 0.0f), 0.0f, -1.0f});
}

void RigidBody::SetGravity(bool on) {
    gravity_ = on;
    // Clearing first keeps repeated calls from stacking several gravity entries.
    forceSet_.forceLists[kGravityList].clear();
    if (on) {
        AddGravityForce();
    }
}

void RigidBody::Configure(float mass, float friction, float airResistance, float bounciness, float maxXZSpeed,
                          float maxYSpeed) {
    mass_ = mass > 0.0f ? mass : kMinimumMass;
    frictionCoefficient_ = friction;
    airResistanceCoefficient_ = std::clamp(airResistance, 0.0f, 1.0f);
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    maxXZ_speed = maxXZSpeed;
    maxY_speed = maxYSpeed;
    // Only the flag changes here; the force list follows at the next OnInit or SetGravity.
    gravity_ = false;
    capVelocity_ = true;
}
