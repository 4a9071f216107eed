#pragma once
// The parts both enemy prefab writers build alike, each from the names and numbers its own enemy passes in.
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>
#include <span>

class Color;
class GameObject;

namespace demo::enemy {

// A sound player listing the sounds in their order (the indices the enemy's code plays); a sound whose file name
// begins "L_" loops.
void AddSounds(GameObject *object, std::span<const char *const> names);
// The behaviour agent that runs the tree of the name.
void AddTreeAgent(GameObject *object, const char *tree);
// The model below the root, its feet at the capsule's foot (centreHeight below the root) and turned round, as the
// rigs face -z: an animator listing the clips, the mesh's renderer casting shadows with no glow, and a shake.
GameObject *AddModel(GameObject *root, std::uint64_t uid, const char *name, std::span<const char *const> clips,
                     std::uint32_t mesh, float centreHeight);
// A forearm bone of the model at the position, with the line renderer its string is drawn with.
void AddStringBone(GameObject *model, const char *name, std::uint64_t uid, const Vector3D &at, float thickness,
                   const Color &colour);
// A trail object below the parent, sampled every 0.02 s, fading from the glow to clear.
void AddTrail(GameObject *parent, const char *name, std::uint64_t uid, float duration, float thickness,
              const Color &glow);

} // namespace demo::enemy
