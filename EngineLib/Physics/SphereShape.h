#pragma once
#include "EngineLib/Core/Vector3D.h"

class Collider;

// A sphere given directly by its world centre and radius: a sphere collider's world shape, or the sphere that
// stands for a capsule (at a point of its axis) or for a box edge in the swept tests. It is registered nowhere.
// `collider` is the collider a hit names, `isTrigger` its flag, and `body` the collider whose bound moveable gives
// the sphere its velocity (null: at rest).
struct SphereShape {
    Vector3D centre;
    float radius = 0.0f;
    bool isTrigger = false;
    Collider *collider = nullptr;
    const Collider *body = nullptr;
};
