#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/TimedForce.h"

#include <array>
#include <vector>

class Moveable;

// The timed forces of one body in seven lists, summed once per physics frame, and the contact normals its collision
// responses recorded in the current frame. Lists by producer: 0 walking, knock-back, doors and puppet movement;
// 1 jumps and upward pushes; 2 puppet movement; 3 gravity; 4 bullet launch; 5 brakes; 6 never summed.
class ForceSet {
public:
    static constexpr int kListCount = 7;
    static constexpr int kSummedLists = 6; // list 6 is never summed

    std::array<std::vector<TimedForce>, kListCount> forceLists;
    Vector3D summedForce;
    Moveable *owner = nullptr; // the moveable that embeds the set
    std::vector<Vector3D> contactNormals;

    explicit ForceSet(Moveable *ownerBody = nullptr) : owner(ownerBody) {}
    // The lists and the sum are copied; the copy has no owner and no contact normals.
    ForceSet(const ForceSet &source) : forceLists(source.forceLists), summedForce(source.summedForce) {}
    ForceSet &operator=(const ForceSet &) = delete;

    // The sum of every entry of lists 0 to 5; each entry that is not permanent ages by one step and is dropped
    // once it has lived longer than its duration (it still counts in the call that drops it).
    void Accumulate();
    // Turns each contact normal into one call of the owner's ApplyFriction with the two tangent directions.
    void ApplyContactFriction();
};

// Every force set the physics frame walks, in the order the bodies joined, each once.
extern std::vector<ForceSet *> ForceSetList;
