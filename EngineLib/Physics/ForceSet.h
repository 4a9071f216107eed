#pragma once
#include "EngineLib/Misc/Vector3D.h"

#include <vector>

class Moveable;

// The timed forces of one body, summed once per fixed step. Stand-in until the physics subsystem exists: it holds
// no timed forces, so the sum stays as it was set.
class ForceSet {
public:
    Moveable *owner = nullptr;
    Vector3D summedForce;

    void Accumulate();
};

// Every force set the fixed step walks, in the order bodies initialised.
extern std::vector<ForceSet *> ForceSetList;
