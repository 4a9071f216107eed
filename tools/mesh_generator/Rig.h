#pragma once
#include "tools/mesh_generator/MeshGenerator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Skinned meshes built from a skeleton: named bones with parents, vertices weighted to bones, and frames baked
// from a rotation per bone. A frame's matrix of a bone is the bone's posed transform (bone space to mesh space) and
// its bind matrix the inverse of that transform at rest, so a frame times the bind matrix moves the bone's
// vertices with it, and the engine's bone objects (placed at the bone's rest position) follow their bones.
namespace meshgen {

struct RigBone {
    std::string name;
    int32_t parent = 0; // an earlier bone; the first bone names itself
    Vec3 joint;         // where the bone turns, at rest, in mesh units
};

// Rotation of one bone about its joint, in degrees about x, then y, then z (in the parent's frame), after the joint
// is moved by shift (mesh units, in the parent's frame): a root that rises, sinks or slides carries the whole rig.
struct BoneTurn {
    BoneTurn() = default;
    BoneTurn(int32_t turned, const Vec3 &by, const Vec3 &moved = {}) : bone(turned), degrees(by), shift(moved) {}

    int32_t bone = 0;
    Vec3 degrees;
    Vec3 shift;
};
// One frame: the turned bones; bones not listed keep their rest orientation.
using RigPose = std::vector<BoneTurn>;

class Rig {
public:
    // Adds a bone under the named parent (the first bone has none) and returns its index. A parent that is not
    // among the bones so far is a programming error: the bone is not added and -1 is returned.
    int32_t AddBone(const std::string &name, const std::string &parent, const Vec3 &joint);
    // The index of the named bone; -1 when there is none.
    int32_t Find(const std::string &name) const;
    const std::vector<RigBone> &Bones() const { return bones_; }

    // Every bone's posed transform: the parent's posed transform, the step from the parent's joint to the bone's,
    // the bone's own shift, then its own turn.
    std::vector<Matrix> Posed(const RigPose &pose) const;
    // The bind matrices: each bone's transform at rest, inverted.
    std::vector<Matrix> BindMatrices() const;

    // The skeleton and the baked frames into the mesh: bone lines (parent as reference index, rest joint as offset,
    // bind matrix), one frame per pose. The mesh becomes skinned.
    void Bake(Mesh &mesh, const std::vector<RigPose> &frames) const;

private:
    std::vector<RigBone> bones_;
};

// Weights the vertices [from, mesh end) to up to four bones; the weights are scaled to add up to 1 (all zero
// weights leave the vertices unweighted, which the renderer draws unposed).
void SkinVertices(Mesh &mesh, size_t from, const std::vector<std::pair<int32_t, float>> &influences);

// A box of the size centred on centre, wholly weighted to the bone.
void AddBoneBox(Mesh &mesh, int32_t bone, const Vec3 &centre, const Vec3 &size, const Vec3 &colour);

// The rotation of a BoneTurn (x, then y, then z), about the origin.
Matrix Rotation(const Vec3 &degrees);
// The inverse of a rigid transform (rotation and translation).
Matrix RigidInverse(const Matrix &m);
// The point moved by the matrix (column vector, w = 1).
Vec3 TransformPoint(const Matrix &m, const Vec3 &p);

// The test figure: twelve bones, "root" at the feet, "pelvis", "spine", "head", an arm chain on each side
// ("upper_arm_R", "forearm_R", "hand_R" on +x; the same with "_L" on -x) and a leg per side ("leg_R", "leg_L").
// Every bone but the root carries one box, wholly weighted to it; the hand boxes are centred on their hand bones,
// and the right one is coloured apart (bright green, nothing else is) so that its pixels can be told from the
// rest. At rest (frame 0) the arms hang at the sides.
Rig FigureRig();
Mesh TestFigure();
inline constexpr Vec3 kFigureHandColour{0.1f, 0.95f, 0.15f};

// The figure's clips over its frame table: frame ranges, durations and end actions (the engine's values:
// 0 once, 1 loop, 2 no end action, 3 hold).
struct FigureClip {
    std::string name;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    float duration = 0.0f;
    int32_t playMode = 0;
    uint64_t uid = 0;
};
std::vector<FigureClip> FigureClips();

// The arm mask: the right arm chain selected, every bone's parent as the bone it follows.
struct FigureMask {
    std::string name;
    uint64_t uid = 0;
    std::vector<int32_t> values;
    std::vector<int32_t> parents;
};
FigureMask FigureArmMask();

} // namespace meshgen
