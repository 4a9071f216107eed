#include "EngineLib/Physics/Moveable.h"

void Moveable::AddForce(const Vector3D &force) {
    vel_ = vel_ + force;
}

void Moveable::ClearBrake() {
    brake_ = false;
}
