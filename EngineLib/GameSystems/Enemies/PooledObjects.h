#pragma once
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class Prefab;

// The pooled clones of a prefab that turrets and managers make once, when they are set up, and reuse in turn.
namespace pooled_objects {

// One clone of the prefab as a pool holds it: instantiated with a fresh uid, named "object <index>", put under the
// current scene's root, given its instantiate and set-up broadcasts, then switched off with its children. The
// watched reference's stored name is "prefab". An unset reference when the prefab makes no object.
ObjectRef<GameObject> MakeClone(Prefab &prefab, std::uint32_t index);

// count clones of the prefab, object 0 first; none for a null prefab.
std::vector<ObjectRef<GameObject>> MakeClones(Prefab *prefab, std::uint32_t count);

// The pool's objects stood in a row 5 units apart along x from 0, each keeping its world y and z, and switched on
// with their children, as a pool stands right after its owner's set-up.
void StandInARow(std::vector<ObjectRef<GameObject>> &pool);

// A spawned effect: an instance of the prefab at the position, named, put under the current scene's root and given
// its instantiate and set-up broadcasts. Null when the prefab makes no object.
GameObject *SpawnEffect(Prefab &prefab, const Vector3D &position, const char *name);

} // namespace pooled_objects
