#pragma once
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/Rig.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's two characters and its three enemies as data: each rig's bones, the boxes its body is made of, and its
// clips as key poses at fractions of the clip; the generator bakes every clip's frames into one frame table per rig
// (clip after clip, in the order listed), writes the meshes into the mesh list and the clips and the player's
// upper-body mask beside them.
namespace meshgen {

// The characters' slots in the mesh list (their clips' "meshID").
inline constexpr uint32_t kPlayerSlot = 7;
inline constexpr uint32_t kPuppetSlot = 8;
// The enemies' slots, after the characters'.
inline constexpr uint32_t kLightEnemySlot = 9;
inline constexpr uint32_t kHeavyEnemySlot = 10;
inline constexpr uint32_t kTurretSlot = 11;

// End actions of the engine's clips.
inline constexpr int32_t kClipOnce = 0;
inline constexpr int32_t kClipLoop = 1;
inline constexpr int32_t kClipHold = 3;

// A bone's turn (degrees about x, then y, then z) and shift (mesh units) at a key, by bone name.
struct KeyTurn {
    std::string bone;
    Vec3 degrees;
    Vec3 shift;
};

// A key pose at a fraction of the clip (0 its first frame, 1 its last); bones it does not name rest.
struct ClipKey {
    float at = 0.0f;
    std::vector<KeyTurn> turns;
};

struct ClipDescription {
    std::string name;
    int32_t frameCount = 0; // last frame - first frame
    float duration = 0.0f;  // seconds
    int32_t playMode = kClipOnce;
    // The frames game code polls this clip for, as (int)(frame count x time / duration).
    std::vector<int32_t> polledFrames;
    // At least two, the first at 0 and the last at 1, in rising order; frames between two keys ease from one to
    // the other.
    std::vector<ClipKey> keys;
};

// A box of the body, wholly weighted to its bone; centre and size in mesh units at rest, turned by yaw degrees
// about the vertical through its centre (as a bone's turn about y turns it).
struct BodyBox {
    std::string bone;
    Vec3 centre;
    Vec3 size;
    Vec3 colour;
    float yaw = 0.0f;
};

struct CharacterDescription {
    std::string file; // below "Meshes"
    uint32_t slot = 0;
    Rig rig;
    std::vector<BodyBox> boxes;
    std::vector<ClipDescription> clips;
    uint64_t firstUid = 0; // the clips' uids count up from it, in clip order
};

CharacterDescription PlayerDescription();
CharacterDescription PuppetDescription();
// The enemies: the light enemy hovering on its strings, the heavy enemy in its crouched disguise, and the turret
// with its yawing head and three barrels.
CharacterDescription LightEnemyDescription();
CharacterDescription HeavyEnemyDescription();
CharacterDescription TurretDescription();

// The pose of a clip at a fraction t of it (0 to 1): each bone's turn and shift eased between the keys around t.
RigPose PoseAt(const Rig &rig, const ClipDescription &clip, float t);
// The clips' frame ranges in the rig's frame table, with their durations, end actions and uids.
std::vector<FigureClip> CharacterClips(const CharacterDescription &character);
// The skinned mesh with every clip's frames baked in.
Mesh CharacterMesh(const CharacterDescription &character);

// The player's upper body for its masked layer: the spine chain and both arm chains selected, every bone's parent
// as the bone it follows.
FigureMask PlayerUpperBodyMask();
// True for the bones the upper-body mask selects.
bool IsUpperBodyBone(const std::string &name);

} // namespace meshgen
