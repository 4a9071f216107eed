/*
 * Keeps the velocity and timed forces of a body and its place in the two global lists. OnInit
 * joins MoveableList and ForceSetList with raw pointers, and the destructor takes them out again.
 * Forces wait in the embedded ForceSet, while AddForce changes the velocity at once.
 */
#include "EngineLib/Physics/Moveable.h"

#include "EngineLib/Core/GameTime.h"

#include <algorithm>
#include <cmath>

std::vector<Moveable *> MoveableList;

// clang-format off
PROPERTY_TABLE(Moveable,
    PROPERTY_BASE(Component),
    PROPERTY(vel_).Flags(property::flags::kHidden));
// clang-format on

namespace {

template <class T> void EraseFirst(std::vector<T *> &list, T *entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) {
        list.erase(it);
    }
}

template <class T> void AppendOnce(std::vector<T *> &list, T *entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) {
        list.push_back(entry);
    }
}

} // namespace

Moveable::Moveable() : forceSet_(this) {}

Moveable::Moveable(const Moveable &source)
    : Component(source), forceSet_(source.forceSet_), vel_(source.vel_), stepVel_(source.stepVel_),
      braked_(source.braked_) {}

Moveable::~Moveable() {
    // Both lists hold plain pointers into this object, so leaving either entry behind would make
    // the next walk read freed memory.
    EraseFirst(MoveableList, this);
    EraseFirst(ForceSetList, &forceSet_);
}

void Moveable::OnLoad() {
    forceSet_.owner = this;
}

void Moveable::OnInstantiate() {
    forceSet_.owner = this;
}

void Moveable::OnInit() {
    JoinBodyLists();
}

void Moveable::JoinBodyLists() {
    AppendOnce(MoveableList, this);
    AppendOnce(ForceSetList, &forceSet_);
}

void Moveable::ClearBrake() {
    braked_ = false;
}

void Moveable::Brake(const Vector3D &limits) {
    if (braked_) {
        return;
    }
    // Gives the change that stops one axis, cut to the limit: velocity 5 with limit 2 gives -2,
    // velocity -1 with limit 2 gives 1.
    auto limited = [](float velocity, float limit) {
        if (std::fabs(velocity) > limit) {
            return velocity > 0.0f ? -limit : limit;
        }
        return -velocity;
    };
    const Vector3D d(limited(vel_.x, limits.x), limited(vel_.y, limits.y), limited(vel_.z, limits.z));
    const float step = FixedTimeStep * TimeScale;
    // The duration lies just under one step, so the first Accumulate both counts the force and
    // drops it; with a step of 0.02 the elapsed 0.02 already exceeds 0.01999.
    AddTimedForce(5, d / step, step - 1e-5f);
    braked_ = true;
}

void Moveable::AddTimedForce(int list, const Vector3D &force, float duration) {
    if (!isEnabled || list < 0 || list >= ForceSet::kListCount) {
        return;
    }
    forceSet_.forceLists[list].push_back(TimedForce{force, 0.0f, duration});
}

void Moveable::AddForce(const Vector3D &force) {
    vel_ += force;
    stepVel_ = vel_;
}

void Moveable::AddContactNormal(const Vector3D &normal) {
    forceSet_.contactNormals.push_back(normal);
}

// The base body ignores friction; RigidBody overrides this.
void Moveable::ApplyFriction(const Vector3D &) {}

void Moveable::ClearForceList(int list) {
    if (list < 0 || list >= ForceSet::kListCount) {
        return;
    }
    forceSet_.forceLists[list].clear();
}
