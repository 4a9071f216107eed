#pragma once
#include "EngineLib/Misc/Vector3D.h"

// A body that moves by its velocity. Stand-in until the physics subsystem exists: it holds the fields the fixed
// step reads and changes, with the plain velocity rule of a body without mass.
class Moveable {
public:
    bool isEnabled = true;
    bool objectActive = true; // whether the owning object is active; the object model takes this over
    Vector3D vel_;
    bool brake_ = false;

    void AddForce(const Vector3D &force);
    void ClearBrake();
};
