#pragma once
#include "EngineLib/Physics/CollisionInfo.h"

class GameObject;

// One collider a segment query hit: the collider's object and the contact record of the hit.
struct SegmentHit {
    GameObject *object = nullptr;
    CollisionInfo info;
};
