#pragma once
#include "EngineLib/Objects/Tag.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class Collider;

// The collider table, the collision passes of a physics frame and the movement of bodies.
namespace CollisionManager {

// Collider type indices: the five lists of each layer.
inline constexpr std::int32_t kAABB = 0;
inline constexpr std::int32_t kOBB = 1;
inline constexpr std::int32_t kSphere = 2;
inline constexpr std::int32_t kCapsule = 3;
inline constexpr std::int32_t kDisc = 4;
inline constexpr std::size_t kTypeCount = 5;

using ColliderLists = std::array<std::vector<Collider *>, kTypeCount>;
// Layer (tag, ordered by id) -> its colliders by type index, each list in registration order, each collider once.
using ColliderTable = std::map<Tag, ColliderLists>;

extern ColliderTable ColliderMap;

// The type index of the collider's class; any other class ends the process through the critical-error report.
std::int32_t GetColliderTypeIndex(const Collider *collider);
// Lists the collider under its object's current tag in the list of its type, unless it is listed there already.
// A collider on no object is not listed.
void RegisterCollider(Collider *collider);
// Takes the first occurrence of the collider out of the list of its object's current tag and its type; a collider
// whose object is gone is left alone.
void UnregisterCollider(Collider *collider);

// Not built yet: reads no collision matrix.
void LoadCollisionMatrix();
// The collision passes (not built yet: no pair is tested), then the contact friction of every force set in
// ForceSetList order, after which every force set's contact normals are emptied.
void Update();
// Moves every enabled moveable of an active object in MoveableList order by its step velocity over one step, then
// makes the step velocity its velocity again.
void IntegrateMoveables();

} // namespace CollisionManager
