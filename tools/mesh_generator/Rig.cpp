/*
 * Poses a skeleton of named bones, bakes the poses into a mesh as matrices, and builds a test
 * figure that way. FigureRig adds the bones, TestFigure hangs boxes on them by the indices Find
 * returns, and FigureFrames lists the turns of each frame. Bake then stores the bones with the
 * matrices from BindMatrices and one result of Posed per frame. Bone order ties vertex ids, frames
 * and mask together, and frame order ties FigureFrames to the ranges in FigureClips, so a change
 * to either order must be made on both sides.
 */
#include "tools/mesh_generator/Rig.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace meshgen {

namespace {

constexpr float kPi = 3.1415927f;

Vec3 Minus(const Vec3 &a, const Vec3 &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A positive angle turns +y towards +z. A limb hanging along -y therefore swings to -z, while an
// upright part leans to +z.
Matrix AboutX(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
}
Matrix AboutY(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
}
// A positive angle turns +x towards +y, so an arm hanging along -y swings towards +x.
Matrix AboutZ(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

} // namespace

Matrix Rotation(const Vec3 &degrees) {
    // The rightmost factor acts first, and the order matters: with (90, 0, 90) the point (0,1,0)
    // goes to (0,0,1) about x and stays there about z. Turning about z first would give (-1,0,0).
    return Multiply(AboutZ(degrees.z), Multiply(AboutY(degrees.y), AboutX(degrees.x)));
}

Matrix RigidInverse(const Matrix &m) {
    // The rotation's transpose, and the translation taken back through it.
    Matrix out = Identity();
    // A transpose undoes a rotation only, so a matrix with scale or shear must not be passed in.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r * 4 + c] = m[c * 4 + r];
        }
    }
    for (int r = 0; r < 3; ++r) {
        // This reads the rotation already transposed into out, so it has to follow the loop above.
        // For an unrotated bone at (0,95,0) the result is a shift of (0,-95,0).
        out[r * 4 + 3] = -(out[r * 4 + 0] * m[3] + out[r * 4 + 1] * m[7] + out[r * 4 + 2] * m[11]);
    }
    return out;
}

Vec3 TransformPoint(const Matrix &m, const Vec3 &p) {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

int32_t Rig::AddBone(const std::string &name, const std::string &parent, const Vec3 &joint) {
    const int32_t index = static_cast<int32_t>(bones_.size());
    // The first bone becomes its own parent, which is how Posed recognises a root; the parent name
    // passed with it is not looked at.
    int32_t parentIndex = index;
    if (!bones_.empty()) {
        // The search covers only bones added earlier, so a parent's index is lower than its
        // child's. Posed relies on that.
        parentIndex = Find(parent);
        if (parentIndex < 0) {
            return -1;
        }
    }
    bones_.push_back({name, parentIndex, joint});
    return index;
}

// The first match wins. AddBone does not refuse a repeated name, so a later bone of the same name
// can be reached only by its index.
int32_t Rig::Find(const std::string &name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::vector<Matrix> Rig::Posed(const RigPose &pose) const {
    std::vector<Matrix> turns(bones_.size(), Identity());
    for (const BoneTurn &turn : pose) {
        // Turns with an index outside the rig, such as the -1 of a failed Find, are skipped.
        if (turn.bone >= 0 && static_cast<size_t>(turn.bone) < bones_.size()) {
            // With the shift on the left, the bone's own turn does not rotate it. A second turn
            // for the same bone replaces the first instead of adding to it.
            turns[static_cast<size_t>(turn.bone)] = Multiply(Translation(turn.shift), Rotation(turn.degrees));
        }
    }
    // Parents come before their children, so each parent is posed by the time its children need it.
    std::vector<Matrix> posed(bones_.size(), Identity());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const RigBone &bone = bones_[i];
        const size_t parent = static_cast<size_t>(bone.parent);
        if (parent == i) {
            posed[i] = Multiply(Translation(bone.joint), turns[i]);
        } else {
            // The step is the offset between the rest joints, and the parent's posed transform
            // carries it along. From upper_arm_R to forearm_R it is (0,-44,0); with the upper arm
            // turned 90 degrees about z it becomes (44,0,0), and the elbow moves from (31,108,0)
            // to (75,152,0).
            const Matrix step = Translation(Minus(bone.joint, bones_[parent].joint));
            posed[i] = Multiply(posed[parent], Multiply(step, turns[i]));
        }
    }
    return posed;
}

std::vector<Matrix> Rig::BindMatrices() const {
    std::vector<Matrix> bind;
    // An empty pose turns nothing, so each rest transform is just a shift to the joint, and its
    // inverse a shift back.
    for (const Matrix &rest : Posed({})) {
        bind.push_back(RigidInverse(rest));
    }
    return bind;
}

// Replaces the mesh's bones and frames but leaves its vertices alone, so their bone ids must
// already be indices into this rig.
void Rig::Bake(Mesh &mesh, const std::vector<RigPose> &frames) const {
    mesh.skinned = true;
    mesh.bones.clear();
    const std::vector<Matrix> bind = BindMatrices();
    for (size_t i = 0; i < bones_.size(); ++i) {
        mesh.bones.push_back({bones_[i].name, bones_[i].parent, bones_[i].joint, bind[i]});
    }
    mesh.frames.clear();
    for (const RigPose &pose : frames) {
        mesh.frames.push_back(Posed(pose));
    }
}

void SkinVertices(Mesh &mesh, size_t from, const std::vector<std::pair<int32_t, float>> &influences) {
    std::array<float, 4> ids{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> weights{0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    // Only the first four influences count, whatever their weights, and negative weights become 0
    // before the sum is taken.
    for (size_t k = 0; k < influences.size() && k < 4; ++k) {
        ids[k] = static_cast<float>(influences[k].first);
        weights[k] = std::max(influences[k].second, 0.0f);
        total += weights[k];
    }
    for (float &weight : weights) {
        // Weights of 3 and 1 become 0.75 and 0.25. The test avoids dividing by zero when there are
        // no influences or all weights are zero.
        weight = total > 0.0f ? weight / total : 0.0f;
    }
    for (size_t i = from; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].boneIds = ids;
        mesh.vertices[i].boneWeights = weights;
    }
}

void AddBoneBox(Mesh &mesh, int32_t bone, const Vec3 &centre, const Vec3 &size, const Vec3 &colour) {
    // Taken before the box is added, so that only the new vertices are weighted and earlier boxes
    // keep their bones.
    const size_t first = mesh.vertices.size();
    AddBox(mesh, centre, size, colour);
    SkinVertices(mesh, first, {{bone, 1.0f}});
}

Rig FigureRig() {
    Rig rig;
    // The order of these calls sets the indices: root to head are 0 to 3, the right arm 4 to 6,
    // the left arm 7 to 9 and the legs 10 and 11.
    rig.AddBone("root", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("pelvis", "root", {0.0f, 95.0f, 0.0f});
    rig.AddBone("spine", "pelvis", {0.0f, 113.0f, 0.0f});
    rig.AddBone("head", "spine", {0.0f, 160.0f, 0.0f});
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 31.0f}, {"_L", -31.0f}}) {
        const std::string upper = std::string("upper_arm") + side;
        const std::string fore = std::string("forearm") + side;
        rig.AddBone(upper, "spine", {x, 152.0f, 0.0f});
        rig.AddBone(fore, upper, {x, 108.0f, 0.0f});
        rig.AddBone(std::string("hand") + side, fore, {x, 63.0f, 0.0f});
    }
    rig.AddBone("leg_R", "pelvis", {12.0f, 92.0f, 0.0f});
    rig.AddBone("leg_L", "pelvis", {-12.0f, 92.0f, 0.0f});
    return rig;
}

namespace {

// The frames of the figure's clips, in table order; FigureClips gives their ranges.
std::vector<RigPose> FigureFrames(const Rig &rig) {
    const int32_t spine = rig.Find("spine");
    const int32_t head = rig.Find("head");
    const int32_t upperR = rig.Find("upper_arm_R");
    const int32_t upperL = rig.Find("upper_arm_L");
    const int32_t foreR = rig.Find("forearm_R");
    const int32_t legR = rig.Find("leg_R");
    const int32_t legL = rig.Find("leg_L");
    std::vector<RigPose> frames;
    // Idle, frames 0 to 4: breathing, the arms swaying a little; the last frame is the first again.
    for (int k = 0; k <= 4; ++k) {
        // Quarter turns give 0, 1, 0, -1, 0 up to rounding. The head turns back by 2 of the
        // spine's 3 degrees, so it tilts by only 1 in all.
        const float s = std::sin(static_cast<float>(k) * kPi / 2.0f);
        frames.push_back({{spine, {3.0f * s, 0.0f, 0.0f}},
                          {head, {-2.0f * s, 0.0f, 0.0f}},
                          {upperR, {0.0f, 0.0f, 4.0f * s}},
                          {upperL, {0.0f, 0.0f, -4.0f * s}}});
    }
    // RaiseArm, frames 5 to 8: the right arm swings out and up, 150 degrees.
    for (float angle : {0.0f, 50.0f, 100.0f, 150.0f}) {
        frames.push_back({{upperR, {0.0f, 0.0f, angle}}});
    }
    // LowerArm, frames 8 to 11 (it starts on RaiseArm's last frame): down again.
    for (float angle : {100.0f, 50.0f, 0.0f}) {
        // Three frames are enough, as the one at 150 degrees is already there as frame 8.
        frames.push_back({{upperR, {0.0f, 0.0f, angle}}});
    }
    // Wave, frames 12 to 16: the raised arm's forearm waving.
    for (float angle : {0.0f, 30.0f, 0.0f, -30.0f, 0.0f}) {
        // Each pose starts from rest, so the raised upper arm has to be repeated in every frame.
        frames.push_back({{upperR, {0.0f, 0.0f, 150.0f}}, {foreR, {0.0f, 0.0f, angle}}});
    }
    // Walk, frames 17 to 25: legs and arms swinging against each other.
    for (int k = 0; k <= 8; ++k) {
        // Steps of 45 degrees peak at k = 2 and k = 6. At k = 2 the right leg is 25 degrees
        // towards -z and the right arm 20 degrees towards +z, with the left side mirrored.
        const float s = std::sin(static_cast<float>(k) * kPi / 4.0f);
        frames.push_back({{legR, {25.0f * s, 0.0f, 0.0f}},
                          {legL, {-25.0f * s, 0.0f, 0.0f}},
                          {upperR, {-20.0f * s, 0.0f, 0.0f}},
                          {upperL, {20.0f * s, 0.0f, 0.0f}}});
    }
    // Bow, frames 26 to 29: the upper body leans forward (towards -z) and the head follows.
    for (int k = 0; k <= 3; ++k) {
        const float f = static_cast<float>(k);
        // The head's turn adds to the spine's: at k = 3 the spine leans 39 degrees and the head 39
        // + 15 = 54.
        frames.push_back({{spine, {-13.0f * f, 0.0f, 0.0f}}, {head, {-5.0f * f, 0.0f, 0.0f}}});
    }
    return frames;
}

} // namespace

Mesh TestFigure() {
    const Rig rig = FigureRig();
    Mesh mesh;
    const Vec3 cloth{0.35f, 0.45f, 0.7f};
    const Vec3 dark{0.3f, 0.3f, 0.42f};
    const Vec3 skin{0.85f, 0.68f, 0.55f};
    const Vec3 sleeve{0.7f, 0.5f, 0.35f};
    AddBoneBox(mesh, rig.Find("pelvis"), {0.0f, 102.0f, 0.0f}, {40.0f, 22.0f, 22.0f}, dark);
    AddBoneBox(mesh, rig.Find("spine"), {0.0f, 135.0f, 0.0f}, {46.0f, 44.0f, 24.0f}, cloth);
    AddBoneBox(mesh, rig.Find("head"), {0.0f, 174.0f, 0.0f}, {24.0f, 26.0f, 24.0f}, skin);
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 31.0f}, {"_L", -31.0f}}) {
        // The box covers y 111 to 151, just inside the elbow at 108 and the shoulder at 152.
        AddBoneBox(mesh, rig.Find(std::string("upper_arm") + side), {x, 131.0f, 0.0f}, {14.0f, 40.0f, 14.0f}, sleeve);
        AddBoneBox(mesh, rig.Find(std::string("forearm") + side), {x, 90.0f, 0.0f}, {12.0f, 34.0f, 12.0f}, skin);
        const int32_t hand = rig.Find(std::string("hand") + side);
        // The index is used unchecked, so the hand names here must match those in FigureRig.
        const RigBone &bone = rig.Bones()[static_cast<size_t>(hand)];
        AddBoneBox(mesh, hand, bone.joint, {16.0f, 16.0f, 16.0f}, x > 0.0f ? kFigureHandColour : skin);
    }
    for (const auto &[name, x] : {std::pair<const char *, float>{"leg_R", 12.0f}, {"leg_L", -12.0f}}) {
        AddBoneBox(mesh, rig.Find(name), {x, 46.0f, 0.0f}, {16.0f, 92.0f, 18.0f}, dark);
    }
    // Boxes and frames use the same rig, so an index means the same bone in both.
    rig.Bake(mesh, FigureFrames(rig));
    return mesh;
}

std::vector<FigureClip> FigureClips() {
    constexpr uint64_t kFirstUid = 7310000000000001ull;
    // Both ends of a range belong to the clip, and RaiseArm and LowerArm share frame 8. The
    // looping clips end on a pose that matches their first one, so they repeat without a jump.
    return {
        {"Figure_Idle", 0, 4, 2.0f, 1, kFirstUid},           // loop
        {"Figure_RaiseArm", 5, 8, 0.75f, 3, kFirstUid + 1},  // hold
        {"Figure_LowerArm", 8, 11, 0.75f, 0, kFirstUid + 2}, // once
        {"Figure_Wave", 12, 16, 1.0f, 1, kFirstUid + 3},     // loop
        {"Figure_Walk", 17, 25, 1.0f, 1, kFirstUid + 4},     // loop
        {"Figure_Bow", 26, 29, 1.0f, 2, kFirstUid + 5},      // no end action
    };
}

FigureMask FigureArmMask() {
    const Rig rig = FigureRig();
    FigureMask mask;
    mask.name = "Figure_ArmR";
    mask.uid = 7310000000000101ull;
    // Both lists get one entry per bone in rig order, so values is 1 at indices 4, 5 and 6. The
    // names are compared as text: renaming an arm bone in FigureRig alone would drop it from the
    // mask without an error.
    for (const RigBone &bone : rig.Bones()) {
        const bool arm = bone.name == "upper_arm_R" || bone.name == "forearm_R" || bone.name == "hand_R";
        mask.values.push_back(arm ? 1 : 0);
        mask.parents.push_back(bone.parent);
    }
    return mask;
}

} // namespace meshgen
