#pragma once
#include <string>

class Prefab;

namespace testing_support {

// A segment prefab as a level's strings use it: a StringSegment, a sphere collider of radius 0.1 and a body without
// gravity, entered in the asset manager's prefab map under the name.
Prefab *MakeSegmentPrefab(const std::string &name = "StringSegment");
// Takes the prefab out of the map and destroys it (its instances stay where they are).
void DestroySegmentPrefab(Prefab *&prefab);

} // namespace testing_support
