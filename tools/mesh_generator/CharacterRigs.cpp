/*
 * Describes five jointed figures built from coloured boxes and turns such a description into a
 * mesh with every clip frame baked in. A description lists the rig's bones, the boxes that follow
 * them and the clips, whose keys hold turns and shifts away from the rest pose. CharacterMesh
 * samples the clips through PoseAt and hands the frames to the rig, while CharacterClips works out
 * which frames belong to which clip. Both must walk the clips in the same order with the same
 * frame counts, or a clip would play another one's frames.
 */
#include "tools/mesh_generator/CharacterRigs.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace meshgen {

namespace {

using Turns = std::vector<KeyTurn>;

// A key entry that only turns a bone, in degrees about x, y and z. The figures face -z, so a
// positive x turn swings a hanging limb forward and tips an upright bone such as the spine
// backward: a thigh at 45 steps out, a spine at -15 leans in. A positive z turn lifts the right
// arm out to the side, and the left arm needs the negative value.
KeyTurn Turn(const char *bone, float x, float y = 0.0f, float z = 0.0f) {
    return {bone, {x, y, z}, {0.0f, 0.0f, 0.0f}};
}
// A key entry that only moves a bone, in the units the joints are given in. A bone that needs both
// a turn and a shift gets two entries in the same key, which PoseAt adds up.
KeyTurn Shift(const char *bone, float x, float y, float z) {
    return {bone, {0.0f, 0.0f, 0.0f}, {x, y, z}};
}

// Both lists in one key: turns of the same bone add up.
Turns Join(Turns a, const Turns &b) {
    // Nothing is replaced here: the lists are strung together and PoseAt sums the entries of one
    // bone. A pose built on another therefore gives differences, not final angles. With an upper
    // arm at 40 in the base, adding 80 poses it at 120, and adding -40 would cancel it.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Takes three lists so that a motion can be laid on a base more than once, as when the fast
// revival adds its pulse twice.
Turns Join(const Turns &a, const Turns &b, const Turns &c) {
    return Join(Join(a, b), c);
}

// The same motion on the other side: "_R" and "_L" bones swapped, turns about y and z and shifts along x negated.
Turns Mirror(const Turns &turns) {
    Turns out;
    for (KeyTurn turn : turns) {
        const size_t length = turn.bone.size();
        // Only names longer than two characters that end in "_R" or "_L" match, so "spine_1" and
        // "root" keep theirs. Names with the side in front, such as "R_thigh_bone", do not match
        // either; the rigs that use them go through MirrorSides.
        if (length > 2 && turn.bone[length - 2] == '_' &&
            (turn.bone[length - 1] == 'R' || turn.bone[length - 1] == 'L')) {
            turn.bone[length - 1] = turn.bone[length - 1] == 'R' ? 'L' : 'R';
        }
        // Middle bones are flipped as well, so a twist of "spine_2" by -20 becomes 20. Turns about
        // x and shifts along y and z are alike on both sides and stay as they are. Mirroring twice
        // gives the original list back.
        turn.degrees.y = -turn.degrees.y;
        turn.degrees.z = -turn.degrees.z;
        turn.shift.x = -turn.shift.x;
        out.push_back(turn);
    }
    return out;
}
// Only the poses are mirrored; the key times stay, so the mirrored motion keeps the timing of its
// source.
std::vector<ClipKey> Mirror(const std::vector<ClipKey> &keys) {
    std::vector<ClipKey> out;
    for (const ClipKey &key : keys) {
        out.push_back({key.at, Mirror(key.turns)});
    }
    return out;
}

// A body box's bone joint and the box, both per side: x given for the right side (+x), mirrored for the left.
void AddSides(std::vector<BodyBox> &boxes, const std::string &bone, const Vec3 &centre, const Vec3 &size,
              const Vec3 &colour) {
    // The bone name is a stem without a side, and the rig needs both of the names made from it.
    // Only the centre's x changes sign, since a box is symmetrical about its own centre and one
    // size serves both sides.
    boxes.push_back({bone + "_R", centre, size, colour});
    boxes.push_back({bone + "_L", {-centre.x, centre.y, centre.z}, size, colour});
}

// A smoothstep: 0, 0.5 and 1 map to themselves and the slope is zero at both ends, so a motion
// starts and stops gently at every key. A quarter of the way gives 0.0625 * 2.5 = 0.156. It
// expects t within 0 to 1.
float Ease(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Turns the vertices [from, mesh end) by degrees about the vertical through centre: positions, normals and
// tangents.
void TurnAboutY(Mesh &mesh, size_t from, const Vec3 &centre, float degrees) {
    const Matrix turn = Rotation({0.0f, degrees, 0.0f});
    // Read from the right: move the centre to the origin, turn, move back. Without the two
    // translations a box away from the axis would swing round the model's origin instead of
    // turning in place.
    const Matrix about = Multiply(Translation(centre), Multiply(turn, Translation({-centre.x, -centre.y, -centre.z})));
    for (size_t i = from; i < mesh.vertices.size(); ++i) {
        MeshVertex &vertex = mesh.vertices[i];
        vertex.position = TransformPoint(about, vertex.position);
        // Normals and tangents are directions, so they take the bare rotation; the combined matrix
        // would add an offset to them.
        vertex.normal = TransformPoint(turn, vertex.normal);
        vertex.tangent = TransformPoint(turn, vertex.tangent);
    }
}

} // namespace

// Decides by the start of the name, so every bone beginning with "spine" counts, and the arm bones
// count on both sides. Of the player's twenty bones eleven pass, the three of the spine and the
// eight of the arms; "root", "pelvis", "head" and the legs do not. Renaming a bone in the rig can
// change the mask without any error.
bool IsUpperBodyBone(const std::string &name) {
    if (name.rfind("spine", 0) == 0) {
        return true;
    }
    for (const char *arm : {"shoulder_", "upper_arm_", "forearm_", "hand_"}) {
        if (name.rfind(arm, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Poses a clip at t, the time as a fraction of its length, by easing between the two keys around
// t. The keys must be in rising order of time, since the search stops at the first one that is not
// earlier than t. The result holds a bone once at most, in order of its index, and leaves out
// bones that neither key names. A clip without keys gives an empty pose.
RigPose PoseAt(const Rig &rig, const ClipDescription &clip, float t) {
    RigPose pose;
    if (clip.keys.empty()) {
        return pose;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    size_t next = 0;
    while (next < clip.keys.size() && clip.keys[next].at < t) {
        ++next;
    }
    // At or before the first key next is 0 and both references name that key; beyond the last key
    // both name the last one. The span is then zero, and w = 1 takes the key as it stands instead
    // of dividing by zero. So a clip whose keys stop short of 1 holds its last pose.
    const ClipKey &to = clip.keys[std::min(next, clip.keys.size() - 1)];
    const ClipKey &from = clip.keys[next == 0 ? 0 : next - 1];
    const float span = to.at - from.at;
    // With walk keys at 0.25 and 0.5, t = 0.3 is a fifth of the way across, and Ease(0.2) = 0.04 *
    // 2.6 = 0.104. The easing starts afresh between each pair of keys, so a motion spread over
    // several keys slows down at each of them.
    const float w = span > 0.0f ? Ease((t - from.at) / span) : 1.0f;
    // Per bone: the turn and shift of each key (summed when a key names a bone twice), then eased between.
    std::map<int32_t, std::pair<KeyTurn, KeyTurn>> bones;
    auto gather = [&rig, &bones](const ClipKey &key, bool second) {
        for (const KeyTurn &turn : key.turns) {
            const int32_t bone = rig.Find(turn.bone);
            // An unknown name is passed over in silence: a misspelt bone in a pose simply does not
            // move, and nothing reports it.
            if (bone < 0) {
                continue;
            }
            // The first use of a bone creates both halves of its pair empty. A bone that only one
            // of the keys names therefore eases from or to its rest pose, which is why a key with
            // an empty list stands for the figure at rest.
            KeyTurn &into = second ? bones[bone].second : bones[bone].first;
            into.degrees = {into.degrees.x + turn.degrees.x, into.degrees.y + turn.degrees.y,
                            into.degrees.z + turn.degrees.z};
            into.shift = {into.shift.x + turn.shift.x, into.shift.y + turn.shift.y, into.shift.z + turn.shift.z};
        }
    };
    gather(from, false);
    gather(to, true);
    // Angles are blended as plain numbers, component by component, with no search for the shorter
    // way round. The spinning clips depend on this: keys at 0 and 360 degrees give a full turn,
    // where blending orientations would show no motion.
    auto mix = [w](const Vec3 &a, const Vec3 &b) {
        return Vec3{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w};
    };
    for (const auto &[bone, pair] : bones) {
        pose.push_back({bone, mix(pair.first.degrees, pair.second.degrees), mix(pair.first.shift, pair.second.shift)});
    }
    return pose;
}

// Gives each clip its stretch of the baked frames and its uid, both counted up in list order.
// Inserting, removing or moving a clip shifts the uids of those behind it, so only a clip added at
// the end of the list leaves the existing ones unchanged.
std::vector<FigureClip> CharacterClips(const CharacterDescription &character) {
    std::vector<FigureClip> clips;
    int32_t first = 0;
    uint64_t uid = character.firstUid;
    for (const ClipDescription &clip : character.clips) {
        clips.push_back({clip.name, first, first + clip.frameCount, clip.duration, clip.playMode, uid++});
        // A clip of n frames bakes n + 1 poses, since both ends are included, hence the extra one.
        // The player's first three clips, of 16, 32 and 24 frames, take the poses 0 to 16, 17 to
        // 49 and 50 to 74.
        first += clip.frameCount + 1;
    }
    return clips;
}

// Builds all the boxes first, then poses the frames of every clip and leaves the baking to the
// rig. The frames must come in the order CharacterClips counts them, with f running up to and
// including frameCount.
Mesh CharacterMesh(const CharacterDescription &character) {
    Mesh mesh;
    for (const BodyBox &box : character.boxes) {
        const size_t first = mesh.vertices.size();
        AddBoneBox(mesh, character.rig.Find(box.bone), box.centre, box.size, box.colour);
        // A box is added at the end of the mesh, so the vertices from first on are its own and the
        // turn leaves the earlier boxes alone. Among these figures only the turret's barrels give
        // a yaw.
        if (box.yaw != 0.0f) {
            TurnAboutY(mesh, first, box.centre, box.yaw);
        }
    }
    std::vector<RigPose> frames;
    for (const ClipDescription &clip : character.clips) {
        for (int32_t f = 0; f <= clip.frameCount; ++f) {
            // A clip of zero frames still gets one pose, at t = 0; the test keeps 0 / 0 out of
            // PoseAt.
            const float t = clip.frameCount > 0 ? static_cast<float>(f) / static_cast<float>(clip.frameCount) : 0.0f;
            frames.push_back(PoseAt(character.rig, clip, t));
        }
    }
    character.rig.Bake(mesh, frames);
    return mesh;
}

// The player: a traveller about 1.8 units tall, standing on "root" at its feet, facing -z; twenty bones.
CharacterDescription PlayerDescription() {
    CharacterDescription player;
    player.file = "Characters/Player.boi";
    player.slot = kPlayerSlot;
    // The 25 clips take this uid and the 24 after it. PlayerUpperBodyMask uses the one a hundred
    // further on, so a list of more than a hundred clips would run into it.
    player.firstUid = 7320000000000001ull;
    Rig &rig = player.rig;
    // Joints are given in the model's space, not relative to the parent: the thigh's 92, the
    // shin's 50 and the foot's 8 are heights above the ground. About a hundred of these make one
    // unit, as the hood's top at 182 shows. Each bone comes after the parent it names.
    rig.AddBone("root", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("pelvis", "root", {0.0f, 95.0f, 0.0f});
    rig.AddBone("spine_1", "pelvis", {0.0f, 105.0f, 0.0f});
    rig.AddBone("spine_2", "spine_1", {0.0f, 120.0f, 0.0f});
    rig.AddBone("spine_3", "spine_2", {0.0f, 136.0f, 0.0f});
    rig.AddBone("head", "spine_3", {0.0f, 156.0f, 0.0f});
    // x is the sign of the side, so the right hand lands at 24 and the left one at -24. The names
    // must end in "_R" and "_L", or Mirror would not swap them.
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 1.0f}, {"_L", -1.0f}}) {
        const std::string s = side;
        rig.AddBone("shoulder" + s, "spine_3", {10.0f * x, 150.0f, 0.0f});
        rig.AddBone("upper_arm" + s, "shoulder" + s, {24.0f * x, 149.0f, 0.0f});
        rig.AddBone("forearm" + s, "upper_arm" + s, {24.0f * x, 120.0f, 0.0f});
        rig.AddBone("hand" + s, "forearm" + s, {24.0f * x, 93.0f, 0.0f});
    }
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 1.0f}, {"_L", -1.0f}}) {
        const std::string s = side;
        rig.AddBone("thigh" + s, "pelvis", {10.0f * x, 92.0f, 0.0f});
        rig.AddBone("shin" + s, "thigh" + s, {10.0f * x, 50.0f, 0.0f});
        rig.AddBone("foot" + s, "shin" + s, {10.0f * x, 8.0f, 0.0f});
    }

    const Vec3 tunic{0.16f, 0.52f, 0.56f};
    const Vec3 collar{0.26f, 0.66f, 0.68f};
    const Vec3 belt{0.32f, 0.2f, 0.12f};
    const Vec3 skin{0.86f, 0.67f, 0.52f};
    const Vec3 hood{0.62f, 0.16f, 0.14f};
    const Vec3 trousers{0.24f, 0.24f, 0.32f};
    const Vec3 boots{0.38f, 0.24f, 0.14f};
    std::vector<BodyBox> &boxes = player.boxes;
    boxes.push_back({"pelvis", {0.0f, 99.0f, 0.0f}, {34.0f, 14.0f, 20.0f}, belt});
    boxes.push_back({"spine_1", {0.0f, 112.0f, 0.0f}, {33.0f, 14.0f, 19.0f}, tunic});
    boxes.push_back({"spine_2", {0.0f, 127.0f, 0.0f}, {37.0f, 17.0f, 21.0f}, tunic});
    boxes.push_back({"spine_3", {0.0f, 143.0f, 0.0f}, {42.0f, 15.0f, 23.0f}, collar});
    boxes.push_back({"head", {0.0f, 168.0f, 0.0f}, {21.0f, 23.0f, 21.0f}, skin});
    boxes.push_back({"head", {0.0f, 177.0f, 3.0f}, {24.0f, 10.0f, 24.0f}, hood});
    AddSides(boxes, "shoulder", {17.0f, 148.0f, 0.0f}, {14.0f, 10.0f, 16.0f}, collar);
    AddSides(boxes, "upper_arm", {24.0f, 135.0f, 0.0f}, {11.0f, 28.0f, 11.0f}, tunic);
    AddSides(boxes, "forearm", {24.0f, 107.0f, 0.0f}, {10.0f, 26.0f, 10.0f}, skin);
    AddSides(boxes, "hand", {24.0f, 88.0f, 0.0f}, {11.0f, 11.0f, 11.0f}, belt);
    // A box fills the stretch between its bone's joint and the next one instead of being centred
    // on the joint. This one, centred at 71 and 40 high, spans 51 to 91 between the knee at 50 and
    // the hip at 92, so it swings from the hip when the thigh turns.
    AddSides(boxes, "thigh", {10.0f, 71.0f, 0.0f}, {15.0f, 40.0f, 16.0f}, trousers);
    AddSides(boxes, "shin", {10.0f, 30.0f, 0.0f}, {13.0f, 40.0f, 14.0f}, trousers);
    AddSides(boxes, "foot", {10.0f, 4.0f, -4.0f}, {14.0f, 8.0f, 24.0f}, boots);

    // Poses the clips share.
    const Turns crouch = {Shift("root", 0.0f, -16.0f, 0.0f),
                          Turn("thigh_R", 45.0f),
                          Turn("thigh_L", 45.0f),
                          Turn("shin_R", -70.0f),
                          Turn("shin_L", -70.0f),
                          Turn("foot_R", 25.0f),
                          Turn("foot_L", 25.0f),
                          Turn("spine_1", -15.0f)};
    // An airborne pose, so the root is not shifted to keep the feet on the ground. The clip for
    // the jump's highest point ends in it, the fall starts from it and the flight onto the puppet
    // passes through it, so a change here reaches all three.
    const Turns tuck = {Turn("thigh_R", 60.0f),
                        Turn("thigh_L", 60.0f),
                        Turn("shin_R", -80.0f),
                        Turn("shin_L", -80.0f),
                        Turn("upper_arm_R", 80.0f, 0, 35),
                        Turn("upper_arm_L", 80.0f, 0, -35),
                        Turn("spine_1", -10.0f)};
    // The riding clip starts and ends in this pose and the mounting clip ends in it, so the two
    // meet without a jump. The thighs spread by 12 degrees to each side to straddle the saddle.
    const Turns ride = {Shift("root", 0.0f, -4.0f, 0.0f),
                        Turn("thigh_R", 80.0f, 0, 12),
                        Turn("thigh_L", 80.0f, 0, -12),
                        Turn("shin_R", -75.0f),
                        Turn("shin_L", -75.0f),
                        Turn("spine_1", -8.0f),
                        Turn("upper_arm_R", 20.0f, 0, 10),
                        Turn("upper_arm_L", 20.0f, 0, -10)};
    const Turns reach = {Turn("spine_1", -30.0f),  Turn("upper_arm_R", 95.0f), Turn("upper_arm_L", 95.0f),
                         Turn("forearm_R", 10.0f), Turn("forearm_L", 10.0f),   Turn("thigh_R", 30.0f),
                         Turn("thigh_L", -20.0f),  Turn("shin_L", -25.0f)};
    const Turns fly = {Turn("spine_1", -45.0f), Turn("upper_arm_R", 110.0f), Turn("upper_arm_L", 110.0f),
                       Turn("thigh_R", -15.0f), Turn("thigh_L", -25.0f),     Turn("shin_R", -35.0f),
                       Turn("shin_L", -20.0f)};
    const Turns channel = {Turn("upper_arm_R", 80.0f, 0, 10), Turn("upper_arm_L", 80.0f, 0, -10),
                           Turn("forearm_R", 20.0f), Turn("forearm_L", 20.0f), Turn("spine_1", -6.0f)};
    const Turns pulse = {Turn("upper_arm_R", 15.0f), Turn("upper_arm_L", 15.0f), Turn("spine_1", -6.0f),
                         Turn("head", -8.0f)};
    // A stride: the right leg forward and the left behind (mirrored for the other half of a cycle), arms against
    // the legs; and the passing pose between two strides, the right foot lifted.
    auto stride = [](float legs, float arms) {
        // For a walk with legs 28 and arms 22 the right thigh goes to 28, the left one to -28 and
        // the left shin to -19.6, with the arms at -22 and 22. The root drops by 2 here and rises
        // by 2 in the passing pose, which gives the walk its bob.
        return Turns{Turn("thigh_R", legs),      Turn("thigh_L", -legs),    Turn("shin_L", -0.7f * legs),
                     Turn("upper_arm_R", -arms), Turn("upper_arm_L", arms), Shift("root", 0.0f, -2.0f, 0.0f)};
    };
    // The knee bends by the whole lift and the thigh rises by half of it: 35 gives a thigh at 17.5
    // and a shin at -35.
    auto passing = [](float lift) {
        return Turns{Turn("thigh_R", 0.5f * lift), Turn("shin_R", -lift), Shift("root", 0.0f, 2.0f, 0.0f)};
    };
    // Builds a whole cycle from one stride and one passing pose. The second half is their mirror
    // image, and the key at 1 repeats the one at 0 so that the loop closes without a jump. The
    // lean is joined after the mirroring and so stays the same in both halves.
    auto walkKeys = [&](float legs, float arms, const Turns &lean) {
        return std::vector<ClipKey>{{0.0f, Join(stride(legs, arms), lean)},
                                    {0.25f, Join(passing(35.0f), lean)},
                                    {0.5f, Join(Mirror(stride(legs, arms)), lean)},
                                    {0.75f, Join(Mirror(passing(35.0f)), lean)},
                                    {1.0f, Join(stride(legs, arms), lean)}};
    };
    // A step to the left: the left leg reaches out first, to -24 about z, and the right one then
    // follows inward. It begins and ends at rest, so it can loop, and Mirror turns it into the
    // step to the right.
    const std::vector<ClipKey> sideStep = {
        {0.0f, {}},
        {0.3f,
         {Turn("thigh_L", 0, 0, -24.0f), Turn("thigh_R", 0, 0, -6.0f), Turn("spine_1", 0, 0, 5.0f),
          Turn("upper_arm_L", 0, 0, -14.0f), Shift("root", 0.0f, 2.0f, 0.0f)}},
        {0.55f,
         {Turn("thigh_L", 0, 0, -8.0f), Turn("thigh_R", 0, 0, -14.0f), Turn("shin_R", -20.0f),
          Turn("spine_1", 0, 0, -3.0f), Shift("root", 0.0f, -1.0f, 0.0f)}},
        {0.85f, {Turn("thigh_R", 0, 0, -4.0f), Turn("upper_arm_R", 0, 0, 10.0f)}},
        {1.0f, {}}};
    // The chest turns 20 degrees one way while the arm is raised, then 25 the other way as the arm
    // cuts across. Mirrored, the same keys make the second light attack with the left arm, so a
    // change here changes both attacks.
    const std::vector<ClipKey> slashRight = {
        {0.0f, {}},
        {0.3f, {Turn("upper_arm_R", 80.0f, 0, 60.0f), Turn("forearm_R", 40.0f), Turn("spine_2", 0, -20.0f)}},
        {0.6f, {Turn("upper_arm_R", 70.0f, -60.0f, -20.0f), Turn("spine_2", 0, 25.0f), Turn("spine_3", 0, 10.0f)}},
        {1.0f, {}}};

    // The order of this list fixes each clip's frames and uid. In the looping clips the key at 1
    // repeats the one at 0, because a loop goes straight from its last frame back to its first.
    std::vector<ClipDescription> &clips = player.clips;
    clips.push_back(
        {PlayerClip::kIdle,
         16,
         2.0f,
         kClipLoop,
         {},
         {{0.0f, {}},
          {0.5f,
           {Turn("spine_2", -3.0f), Turn("spine_3", -2.0f), Turn("head", 3.0f), Turn("upper_arm_R", 0, 0, 7.0f),
            Turn("upper_arm_L", 0, 0, -7.0f), Shift("root", 0.0f, -1.5f, 0.0f)}},
          {1.0f, {}}}});
    clips.push_back(
        {PlayerClip::kWalkFront, 32, 1.0f, kClipLoop, {7, 28}, walkKeys(28.0f, 22.0f, {Turn("spine_1", -5.0f)})});
    // Walking back reuses the forward keys with negative swings: at the start the right thigh is
    // at -20 and the left one at 20, so the cycle begins on the other leg. The body leans back by
    // 4 degrees instead of forward by 5.
    clips.push_back(
        {PlayerClip::kWalkBack, 24, 1.0f, kClipLoop, {5, 20}, walkKeys(-20.0f, -14.0f, {Turn("spine_1", 4.0f)})});
    clips.push_back({PlayerClip::kWalkLeft, 18, 0.8f, kClipLoop, {5, 15}, sideStep});
    clips.push_back({PlayerClip::kWalkRight, 18, 0.8f, kClipLoop, {5, 15}, Mirror(sideStep)});
    // The crouch folds the legs so that the feet stay put: thigh 45, shin -70 and foot 25 add up
    // to 0, which keeps the sole level. Thigh and shin are 42 long each, so the leg's height
    // shrinks from 84 to 42 cos 45 + 42 cos 25 = 67.8, and the root's drop of 16 matches that.
    // Changing one of these numbers lifts the feet or sinks them.
    clips.push_back({PlayerClip::kPreJump,
                     8,
                     0.25f,
                     kClipOnce,
                     {},
                     {{0.0f, {}}, {1.0f, Join(crouch, {Turn("upper_arm_R", -30.0f), Turn("upper_arm_L", -30.0f)})}}});
    // The jump is cut into clips that hand their poses on. This one starts in the crouch the one
    // before ends in, apart from the arms, which were pulled back by 30, and it ends with the arms
    // at 140, where the clip for the highest point begins.
    clips.push_back({PlayerClip::kJumpRising,
                     10,
                     0.4f,
                     kClipOnce,
                     {},
                     {{0.0f, crouch},
                      {1.0f,
                       {Turn("upper_arm_R", 140.0f), Turn("upper_arm_L", 140.0f), Turn("foot_R", -30.0f),
                        Turn("foot_L", -30.0f), Turn("spine_1", 6.0f)}}}});
    clips.push_back({PlayerClip::kJumpHighest,
                     8,
                     0.3f,
                     kClipOnce,
                     {},
                     {{0.0f, {Turn("upper_arm_R", 140.0f), Turn("upper_arm_L", 140.0f)}}, {1.0f, tuck}}});
    clips.push_back({PlayerClip::kJumpFalling,
                     10,
                     0.5f,
                     kClipOnce,
                     {},
                     {{0.0f, tuck},
                      {1.0f,
                       {Turn("upper_arm_R", 0, 0, 80.0f), Turn("upper_arm_L", 0, 0, -80.0f), Turn("thigh_R", 20.0f),
                        Turn("thigh_L", -10.0f), Turn("shin_R", -30.0f), Turn("shin_L", -30.0f)}}}});
    // The crouch comes at 0.3 of the clip, about a tenth of a second after touching down, and the
    // rest of the time goes into standing up again.
    clips.push_back(
        {PlayerClip::kJumpLanding,
         10,
         0.35f,
         kClipOnce,
         {},
         {{0.0f, {Turn("upper_arm_R", 0, 0, 60.0f), Turn("upper_arm_L", 0, 0, -60.0f)}},
          {0.3f, Join(crouch, {Turn("upper_arm_R", 30.0f, 0, 30.0f), Turn("upper_arm_L", 30.0f, 0, -30.0f)})},
          {1.0f, {}}}});
    clips.push_back({PlayerClip::kEntranceIdle,
                     16,
                     2.4f,
                     kClipLoop,
                     {},
                     {{0.0f, {}},
                      {0.5f,
                       {Turn("head", 0, 14.0f), Turn("spine_3", 0, 6.0f), Turn("upper_arm_R", 0, 0, 9.0f),
                        Turn("upper_arm_L", 0, 0, -4.0f)}},
                      {1.0f, {}}}});
    clips.push_back({PlayerClip::kEntranceIdleLook,
                     24,
                     2.5f,
                     kClipOnce,
                     {},
                     {{0.0f, {}},
                      {0.3f,
                       {Turn("head", 22.0f, -20.0f), Turn("spine_3", 8.0f), Turn("upper_arm_R", 110.0f, 0, 20.0f),
                        Turn("forearm_R", 70.0f)}},
                      {0.7f,
                       {Turn("head", 18.0f, 28.0f), Turn("spine_3", 6.0f, 10.0f), Turn("upper_arm_R", 110.0f, 0, 20.0f),
                        Turn("forearm_R", 70.0f)}},
                      {1.0f, {}}}});
    // The root's joint is on the ground at the feet, so turning it by 86 degrees tips the whole
    // body over backward about that point. Its shift goes from -12, as the knees give way, to 12,
    // about half the torso's depth of 23, since the back would otherwise end up in the ground.
    // There is no key back to rest: the clip ends lying down.
    clips.push_back({PlayerClip::kDeath,
                     24,
                     1.2f,
                     kClipHold,
                     {},
                     {{0.0f, {}},
                      {0.3f,
                       {Shift("root", 0.0f, -12.0f, 0.0f), Turn("thigh_R", 30.0f), Turn("thigh_L", 30.0f),
                        Turn("shin_R", -45.0f), Turn("shin_L", -45.0f), Turn("spine_1", -20.0f), Turn("head", -15.0f)}},
                      {1.0f,
                       {Turn("root", 86.0f), Shift("root", 0.0f, 12.0f, 0.0f), Turn("upper_arm_R", 0, 0, 65.0f),
                        Turn("upper_arm_L", 0, 0, -55.0f), Turn("head", 20.0f, 25.0f), Turn("thigh_R", 12.0f),
                        Turn("shin_R", -25.0f)}}}});
    clips.push_back({PlayerClip::kLaunchPuppet,
                     16,
                     0.6f,
                     kClipOnce,
                     {},
                     {{0.0f, {}},
                      {0.35f, {Turn("spine_2", 0, 20.0f), Turn("spine_1", 10.0f), Turn("upper_arm_R", -40.0f)}},
                      {0.6f,
                       {Turn("spine_1", -20.0f), Turn("upper_arm_R", 100.0f), Turn("forearm_R", 10.0f),
                        Turn("upper_arm_L", 60.0f), Turn("thigh_R", 25.0f), Turn("thigh_L", -10.0f)}},
                      {1.0f, {}}}});
    clips.push_back({PlayerClip::kLightAttack1, 14, 0.5f, kClipOnce, {}, slashRight});
    clips.push_back({PlayerClip::kLightAttack1ToLightAttack2, 14, 0.5f, kClipOnce, {}, Mirror(slashRight)});
    // Between 0.35 and 0.55, a fifth of a second, the arms come down from 165 to 60 degrees. The
    // body helps over two bones, from 10 + 10 = 20 degrees back to 25 + 15 = 40 forward.
    clips.push_back(
        {PlayerClip::kHeavyAttack,
         24,
         1.0f,
         kClipOnce,
         {},
         {{0.0f, {}},
          {0.35f,
           {Turn("upper_arm_R", 165.0f), Turn("upper_arm_L", 165.0f), Turn("spine_1", 10.0f), Turn("spine_2", 10.0f)}},
          {0.55f,
           {Turn("upper_arm_R", 60.0f), Turn("upper_arm_L", 60.0f), Turn("spine_1", -25.0f), Turn("spine_2", -15.0f)}},
          {1.0f, {}}}});
    clips.push_back({PlayerClip::kCallbackPuppet,
                     24,
                     0.8f,
                     kClipOnce,
                     {18},
                     {{0.0f, {}},
                      {0.3f,
                       {Turn("upper_arm_R", 0, 0, 100.0f), Turn("upper_arm_L", 0, 0, -100.0f), Turn("spine_1", 8.0f),
                        Turn("head", 10.0f)}},
                      {0.75f,
                       {Turn("upper_arm_R", 60.0f), Turn("upper_arm_L", 60.0f), Turn("forearm_R", 90.0f),
                        Turn("forearm_L", 90.0f), Turn("spine_1", -8.0f)}},
                      {1.0f, {}}}});
    clips.push_back({PlayerClip::kFlinch,
                     10,
                     0.4f,
                     kClipOnce,
                     {},
                     {{0.0f, {}},
                      {0.3f,
                       {Turn("spine_1", 18.0f), Turn("spine_2", 10.0f), Turn("head", 15.0f),
                        Turn("upper_arm_R", -25.0f, 0, 20.0f), Turn("upper_arm_L", -25.0f, 0, -20.0f)}},
                      {1.0f, {}}}});
    clips.push_back({PlayerClip::kIdleToPullForward, 12, 0.4f, kClipOnce, {}, {{0.0f, {}}, {1.0f, reach}}});
    // Begins in reach, where the clip before it ends, and passes into fly. The last key only adds
    // to fly, taking the right thigh from -15 to -25.
    clips.push_back({PlayerClip::kPullForward,
                     16,
                     0.6f,
                     kClipOnce,
                     {},
                     {{0.0f, reach}, {0.5f, fly}, {1.0f, Join(fly, {Turn("thigh_R", -10.0f), Turn("head", 10.0f)})}}});
    // Leads from the flight into the saddle. Adding (90, 0, -35) to the tuck's right arm at (80,
    // 0, 35) leaves (170, 0, 0): the sideways lift cancels and the arm points almost straight up.
    // At 0.88 the root sinks to -4 - 6 = -10, and the last key brings it back to the ride's -4,
    // the give of the landing.
    clips.push_back({PlayerClip::kPullForwardToIdle,
                     52,
                     1.6f,
                     kClipOnce,
                     {46},
                     {{0.0f, fly},
                      {0.3f, Join(tuck, {Turn("upper_arm_R", 90.0f, 0, -35.0f), Turn("spine_1", 25.0f)})},
                      {0.7f, Join(ride, {Turn("upper_arm_R", 140.0f), Shift("root", 0.0f, 10.0f, 0.0f)})},
                      {0.88f, Join(ride, {Shift("root", 0.0f, -6.0f, 0.0f), Turn("spine_1", -15.0f)})},
                      {1.0f, ride}}});
    clips.push_back({PlayerClip::kRiding,
                     16,
                     1.5f,
                     kClipLoop,
                     {},
                     {{0.0f, ride},
                      {0.5f, Join(ride, {Turn("spine_2", -6.0f), Turn("head", -4.0f), Shift("root", 0.0f, -2.0f, 0.0f),
                                         Turn("upper_arm_R", 0, 0, 6.0f), Turn("upper_arm_L", 0, 0, -6.0f)})},
                      {1.0f, ride}}});
    clips.push_back({PlayerClip::kRevivingPuppet,
                     16,
                     1.0f,
                     kClipLoop,
                     {8},
                     {{0.0f, channel}, {0.5f, Join(channel, pulse)}, {1.0f, channel}}});
    // Runs in half the time of the slower revival and lays the pulse on twice, so the upper arms
    // peak at 80 + 15 + 15 = 110 instead of 95.
    clips.push_back({PlayerClip::kRevivingPuppetFast,
                     16,
                     0.5f,
                     kClipLoop,
                     {8},
                     {{0.0f, channel}, {0.5f, Join(channel, pulse, pulse)}, {1.0f, channel}}});
    return player;
}

// The puppet: a hunched wooden giant about 2.4 units tall, facing -z, with a saddle on its back ("spine_4_bone",
// where the player rides) and claws on its hands; twenty-four bones.
CharacterDescription PuppetDescription() {
    CharacterDescription puppet;
    puppet.file = "Characters/Puppet.boi";
    puppet.slot = kPuppetSlot;
    puppet.firstUid = 7330000000000001ull;
    Rig &rig = puppet.rig;
    rig.AddBone("root", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("pelvis", "root", {0.0f, 110.0f, 0.0f});
    rig.AddBone("spine_1", "pelvis", {0.0f, 125.0f, 0.0f});
    rig.AddBone("spine_2", "spine_1", {0.0f, 150.0f, 0.0f});
    rig.AddBone("spine_3", "spine_2", {0.0f, 174.0f, 0.0f});
    // The seat sits in the chain between the third spine bone and the neck, so whatever bends the
    // spine moves the seat too, and a turn of the seat would take the neck and head with it. The
    // shoulders hang from "spine_3" and would not follow such a turn.
    rig.AddBone(PuppetChild::kSeatBone, "spine_3", {0.0f, 198.0f, 6.0f});
    rig.AddBone("neck", PuppetChild::kSeatBone, {0.0f, 200.0f, -26.0f});
    rig.AddBone("head", "neck", {0.0f, 210.0f, -44.0f});
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 1.0f}, {"_L", -1.0f}}) {
        const std::string s = side;
        rig.AddBone("shoulder" + s, "spine_3", {26.0f * x, 186.0f, 0.0f});
        rig.AddBone("upper_arm" + s, "shoulder" + s, {50.0f * x, 184.0f, 0.0f});
        rig.AddBone("forearm" + s, "upper_arm" + s, {50.0f * x, 136.0f, 0.0f});
        rig.AddBone("hand" + s, "forearm" + s, {50.0f * x, 92.0f, 0.0f});
        rig.AddBone("claw" + s, "hand" + s, {50.0f * x, 72.0f, 0.0f});
    }
    for (const auto &[side, x] : {std::pair<const char *, float>{"_R", 1.0f}, {"_L", -1.0f}}) {
        const std::string s = side;
        rig.AddBone("thigh" + s, "pelvis", {22.0f * x, 104.0f, 0.0f});
        rig.AddBone("shin" + s, "thigh" + s, {22.0f * x, 58.0f, 0.0f});
        rig.AddBone("foot" + s, "shin" + s, {22.0f * x, 10.0f, 0.0f});
    }

    const Vec3 wood{0.72f, 0.42f, 0.18f};
    const Vec3 darkWood{0.5f, 0.28f, 0.12f};
    const Vec3 lacquer{0.46f, 0.22f, 0.52f};
    const Vec3 saddle{0.3f, 0.16f, 0.34f};
    const Vec3 bone{0.92f, 0.88f, 0.72f};
    const Vec3 eyes{0.98f, 0.82f, 0.2f};
    std::vector<BodyBox> &boxes = puppet.boxes;
    boxes.push_back({"pelvis", {0.0f, 114.0f, 0.0f}, {58.0f, 26.0f, 40.0f}, darkWood});
    boxes.push_back({"spine_1", {0.0f, 137.0f, 0.0f}, {64.0f, 24.0f, 44.0f}, wood});
    boxes.push_back({"spine_2", {0.0f, 161.0f, 0.0f}, {74.0f, 24.0f, 48.0f}, lacquer});
    boxes.push_back({"spine_3", {0.0f, 184.0f, 0.0f}, {86.0f, 22.0f, 50.0f}, wood});
    boxes.push_back({PuppetChild::kSeatBone, {0.0f, 202.0f, 8.0f}, {58.0f, 12.0f, 42.0f}, saddle});
    boxes.push_back({"neck", {0.0f, 204.0f, -34.0f}, {24.0f, 16.0f, 22.0f}, darkWood});
    boxes.push_back({"head", {0.0f, 220.0f, -50.0f}, {40.0f, 34.0f, 38.0f}, wood});
    // The eyes are a thin slab on the front of the head: the head box ends at z = -50 - 19 = -69
    // and the slab runs from there to -71, so it stands out from the face instead of being hidden
    // inside.
    boxes.push_back({"head", {0.0f, 226.0f, -70.0f}, {30.0f, 8.0f, 2.0f}, eyes});
    AddSides(boxes, "shoulder", {38.0f, 186.0f, 0.0f}, {24.0f, 22.0f, 30.0f}, lacquer);
    AddSides(boxes, "upper_arm", {50.0f, 160.0f, 0.0f}, {22.0f, 48.0f, 22.0f}, wood);
    AddSides(boxes, "forearm", {50.0f, 114.0f, 0.0f}, {20.0f, 44.0f, 20.0f}, darkWood);
    AddSides(boxes, "hand", {50.0f, 82.0f, 0.0f}, {26.0f, 20.0f, 26.0f}, wood);
    AddSides(boxes, "claw", {50.0f, 64.0f, 0.0f}, {22.0f, 16.0f, 10.0f}, bone);
    AddSides(boxes, "thigh", {22.0f, 82.0f, 0.0f}, {28.0f, 44.0f, 30.0f}, lacquer);
    AddSides(boxes, "shin", {22.0f, 34.0f, 0.0f}, {24.0f, 46.0f, 26.0f}, darkWood);
    AddSides(boxes, "foot", {22.0f, 5.0f, -8.0f}, {28.0f, 10.0f, 40.0f}, wood);

    // The ridden stance on its feet; the fighting hover (off the ground, legs hanging, claws up); a crouch.
    const Turns stand = {Turn("spine_1", -5.0f)};
    // The base of the offensive idle and move and of the light and heavy attacks, whose own angles
    // are differences from it. The legs are uneven, 20 degrees on the right and 14 on the left, so
    // mirroring a pose built on this one also swaps the legs.
    const Turns hover = {Shift("root", 0.0f, 40.0f, 0.0f),
                         Turn("thigh_R", 20.0f),
                         Turn("thigh_L", 14.0f),
                         Turn("shin_R", -25.0f),
                         Turn("shin_L", -20.0f),
                         Turn("upper_arm_R", 40.0f, 0, 25.0f),
                         Turn("upper_arm_L", 40.0f, 0, -25.0f),
                         Turn("forearm_R", 50.0f),
                         Turn("forearm_L", 50.0f),
                         Turn("spine_1", -10.0f)};
    // Thigh 40, shin -60 and foot 20 add up to 0, so the soles stay level while the body goes
    // down.
    const Turns crouch = {Shift("root", 0.0f, -20.0f, 0.0f),
                          Turn("thigh_R", 40.0f),
                          Turn("thigh_L", 40.0f),
                          Turn("shin_R", -60.0f),
                          Turn("shin_L", -60.0f),
                          Turn("foot_R", 20.0f),
                          Turn("foot_L", 20.0f),
                          Turn("spine_1", -25.0f)};
    const Turns curled = {Shift("root", 0.0f, -50.0f, 0.0f), Turn("spine_1", -55.0f),     Turn("spine_2", -20.0f),
                          Turn("upper_arm_R", 120.0f),       Turn("upper_arm_L", 120.0f), Turn("forearm_R", 110.0f),
                          Turn("forearm_L", 110.0f),         Turn("thigh_R", 100.0f),     Turn("thigh_L", 100.0f),
                          Turn("shin_R", -130.0f),           Turn("shin_L", -130.0f)};
    // Turned the opposite way from the player's death: -84 about x lays the puppet on its front.
    // The lift of 26 is about half the depth of its deepest spine box, 50. The death clip ends
    // here and the revival starts here, so both must go on sharing this pose.
    const Turns fallen = {Turn("root", -84.0f),
                          Shift("root", 0.0f, 26.0f, 0.0f),
                          Turn("upper_arm_R", 0, 0, 70.0f),
                          Turn("upper_arm_L", 0, 0, -60.0f),
                          Turn("head", 0, 30.0f),
                          Turn("thigh_L", 20.0f)};
    // raise scales only the lift of the arm in the wind-up. With 1 the right upper arm goes from
    // the hover's (40, 0, 25) to (120, 0, 50), cuts across at (60, -70, 0) and returns, while the
    // chest turns from -25 to 30.
    auto swipe = [&](float raise) {
        return std::vector<ClipKey>{
            {0.0f, hover},
            {0.35f, Join(hover, {Turn("upper_arm_R", 80.0f * raise, 0, 25.0f), Turn("spine_2", 0, -25.0f)})},
            {0.65f, Join(hover, {Turn("upper_arm_R", 20.0f, -70.0f, -25.0f), Turn("spine_2", 0, 30.0f)})},
            {1.0f, hover}};
    };
    // Only the added turns are mirrored here, and then joined to the hover as it is. The mirrored
    // swipe flips the hover too, which puts its legs at 14 on the right and 20 on the left; in
    // this pose they keep the hover's own 20 and 14.
    const Turns swipeLeftEnd =
        Join(hover, Mirror({Turn("upper_arm_R", 20.0f, -70.0f, -25.0f), Turn("spine_2", 0, 30.0f)}));
    // The scheme of the player's walk, with the base joined unmirrored to every key. The passing
    // pose follows the size of the stride: legs of 24 give a thigh at 12 and a shin at -28.8.
    auto walk = [](float legs, float arms, const Turns &base) {
        const Turns one = {Turn("thigh_R", legs),      Turn("thigh_L", -legs),    Turn("shin_L", -0.8f * legs),
                           Turn("upper_arm_R", -arms), Turn("upper_arm_L", arms), Shift("root", 0.0f, -3.0f, 0.0f)};
        const Turns pass = {Turn("thigh_R", 0.5f * legs), Turn("shin_R", -1.2f * legs),
                            Shift("root", 0.0f, 3.0f, 0.0f)};
        return std::vector<ClipKey>{{0.0f, Join(base, one)},
                                    {0.25f, Join(base, pass)},
                                    {0.5f, Join(base, Mirror(one))},
                                    {0.75f, Join(base, Mirror(pass))},
                                    {1.0f, Join(base, one)}};
    };

    std::vector<ClipDescription> &clips = puppet.clips;
    clips.push_back({PuppetClip::kIdleDefense,
                     16,
                     2.0f,
                     kClipLoop,
                     {},
                     {{0.0f, stand},
                      {0.5f, Join(stand, {Turn("spine_2", -4.0f), Turn("head", 6.0f), Shift("root", 0.0f, -3.0f, 0.0f),
                                          Turn("upper_arm_R", 0, 0, 6.0f), Turn("upper_arm_L", 0, 0, -6.0f)})},
                      {1.0f, stand}}});
    clips.push_back({PuppetClip::kMoveDefense, 20, 0.9f, kClipLoop, {}, walk(24.0f, 16.0f, stand)});
    clips.push_back({PuppetClip::kIdleOffense,
                     16,
                     1.6f,
                     kClipLoop,
                     {},
                     {{0.0f, hover},
                      {0.5f, Join(hover, {Shift("root", 0.0f, 8.0f, 0.0f), Turn("upper_arm_R", 0, 0, 8.0f),
                                          Turn("upper_arm_L", 0, 0, -8.0f), Turn("shin_R", -8.0f)})},
                      {1.0f, hover}}});
    // Leans well beyond the idle hover: the spine goes to -10 - 20 = -30, and the thighs to 20 -
    // 30 = -10 and 14 - 30 = -16, so the legs trail behind the body.
    clips.push_back(
        {PuppetClip::kMoveOffense,
         16,
         0.8f,
         kClipLoop,
         {},
         {{0.0f, Join(hover, {Turn("spine_1", -20.0f), Turn("thigh_R", -30.0f), Turn("thigh_L", -30.0f)})},
          {0.5f, Join(hover, {Turn("spine_1", -24.0f), Turn("thigh_R", -38.0f), Turn("thigh_L", -24.0f),
                              Shift("root", 0.0f, 6.0f, 0.0f), Turn("upper_arm_R", -10.0f)})},
          {1.0f, Join(hover, {Turn("spine_1", -20.0f), Turn("thigh_R", -30.0f), Turn("thigh_L", -30.0f)})}}});
    clips.push_back({PuppetClip::kLightAttack1, 14, 0.45f, kClipOnce, {}, swipe(1.0f)});
    clips.push_back({PuppetClip::kLightAttack1ToLightAttack2, 14, 0.45f, kClipOnce, {}, Mirror(swipe(1.0f))});
    clips.push_back(
        {PuppetClip::kLightAttack2EndToIdle, 10, 0.35f, kClipOnce, {}, {{0.0f, swipeLeftEnd}, {1.0f, hover}}});
    // An uppercut with the right arm, which dips to 40 - 70 = -30 and then drives up to 40 + 130 =
    // 170. The whole body follows: the root sinks from 40 to 20 and rises to 70.
    clips.push_back(
        {PuppetClip::kLightAttack2ToLightAttack3,
         14,
         0.45f,
         kClipOnce,
         {},
         {{0.0f, hover},
          {0.4f,
           Join(hover, {Turn("upper_arm_R", -70.0f), Turn("spine_1", -15.0f), Shift("root", 0.0f, -20.0f, 0.0f)})},
          {0.7f, Join(hover, {Turn("upper_arm_R", 130.0f), Turn("spine_1", 25.0f), Shift("root", 0.0f, 30.0f, 0.0f)})},
          {1.0f, hover}}});
    // Both arms open to 25 + 80 = 105 degrees about z, pulled back to 0 about x, and then swing to
    // 90 about x in front of the body, with opposite turns about y.
    clips.push_back(
        {PuppetClip::kLightAttack3ToLightAttack4,
         16,
         0.55f,
         kClipOnce,
         {},
         {{0.0f, hover},
          {0.4f, Join(hover, {Turn("upper_arm_R", -40.0f, 0, 80.0f), Turn("upper_arm_L", -40.0f, 0, -80.0f)})},
          {0.7f, Join(hover, {Turn("upper_arm_R", 50.0f, -30.0f), Turn("upper_arm_L", 50.0f, 30.0f),
                              Turn("spine_1", -15.0f)})},
          {1.0f, hover}}});
    // This attack does not return to the hover. Its last key is the first key of kHeavyAttack2,
    // written out in both clips, so the two must be changed together. The chest sweeps from 55 to
    // -45 degrees in the second half.
    clips.push_back({PuppetClip::kHeavyAttack1,
                     20,
                     0.7f,
                     kClipOnce,
                     {},
                     {{0.0f, hover},
                      {0.5f, Join(hover, {Turn("spine_2", 0, 55.0f), Turn("upper_arm_R", -10.0f, 0, 70.0f)})},
                      {1.0f, Join(hover, {Turn("spine_2", 0, -45.0f), Turn("upper_arm_R", 40.0f, -60.0f)})}}});
    // Between 0.4 and 0.58, about 0.16 seconds, the arms come down from 170 to 60 and the root
    // falls from 40 + 40 = 80 to 40 - 35 = 5.
    clips.push_back({PuppetClip::kHeavyAttack2,
                     24,
                     0.9f,
                     kClipOnce,
                     {},
                     {{0.0f, Join(hover, {Turn("spine_2", 0, -45.0f), Turn("upper_arm_R", 40.0f, -60.0f)})},
                      {0.4f, Join(hover, {Turn("upper_arm_R", 130.0f), Turn("upper_arm_L", 130.0f),
                                          Shift("root", 0.0f, 40.0f, 0.0f), Turn("spine_1", 20.0f)})},
                      {0.58f, Join(hover, {Turn("upper_arm_R", 20.0f), Turn("upper_arm_L", 20.0f),
                                           Turn("spine_1", -25.0f), Shift("root", 0.0f, -35.0f, 0.0f)})},
                      {1.0f, hover}}});
    // Built on the standing pose, in which it starts and ends. The root climbs to 60 and then 70,
    // and from 0.8 to 0.92, about 0.14 seconds, it drops to the crouch's -20. That short stretch
    // is what makes the blow look heavy, so moving either key changes its speed.
    clips.push_back(
        {PuppetClip::kMountedAttack,
         36,
         1.2f,
         kClipOnce,
         {29},
         {{0.0f, stand},
          {0.5f, Join(stand, {Shift("root", 0.0f, 60.0f, 0.0f), Turn("upper_arm_R", 160.0f),
                              Turn("upper_arm_L", 160.0f), Turn("spine_1", 10.0f), Turn("thigh_R", 20.0f),
                              Turn("thigh_L", 20.0f), Turn("shin_R", -30.0f), Turn("shin_L", -30.0f)})},
          {0.8f, Join(stand, {Shift("root", 0.0f, 70.0f, 0.0f), Turn("upper_arm_R", 175.0f),
                              Turn("upper_arm_L", 175.0f), Turn("spine_1", 14.0f)})},
          {0.92f, Join(crouch, {Turn("upper_arm_R", 50.0f), Turn("upper_arm_L", 50.0f), Turn("spine_1", -15.0f)})},
          {1.0f, stand}}});
    // One spin in four quarter turns. The last key has to say 360: the numbers themselves are
    // blended, and with 0 the puppet would turn back from 270. The keys after the first are not
    // joined to the hover, so they repeat its lift of 40 themselves, or the puppet would sink
    // during the spin.
    clips.push_back({PuppetClip::kDashAttack,
                     14,
                     0.5f,
                     kClipOnce,
                     {},
                     {{0.0f, hover},
                      {0.25f,
                       {Turn("root", 0, 90.0f), Shift("root", 0.0f, 40.0f, 0.0f), Turn("upper_arm_R", 0, 0, 90.0f),
                        Turn("upper_arm_L", 0, 0, -90.0f)}},
                      {0.5f,
                       {Turn("root", 0, 180.0f), Shift("root", 0.0f, 40.0f, 0.0f), Turn("upper_arm_R", 0, 0, 90.0f),
                        Turn("upper_arm_L", 0, 0, -90.0f)}},
                      {0.75f,
                       {Turn("root", 0, 270.0f), Shift("root", 0.0f, 40.0f, 0.0f), Turn("upper_arm_R", 0, 0, 90.0f),
                        Turn("upper_arm_L", 0, 0, -90.0f)}},
                      {1.0f,
                       {Turn("root", 0, 360.0f), Shift("root", 0.0f, 40.0f, 0.0f), Turn("upper_arm_R", 0, 0, 90.0f),
                        Turn("upper_arm_L", 0, 0, -90.0f)}}}});
    // Starts with the spin's arms but with the root unturned, which looks the same as the 360 the
    // spin ends on. A 360 here would make the puppet unwind a whole turn on its way to the hover.
    clips.push_back(
        {PuppetClip::kDashAttackToIdle,
         10,
         0.35f,
         kClipOnce,
         {},
         {{0.0f,
           {Shift("root", 0.0f, 40.0f, 0.0f), Turn("upper_arm_R", 0, 0, 90.0f), Turn("upper_arm_L", 0, 0, -90.0f)}},
          {1.0f, hover}}});
    clips.push_back(
        {PuppetClip::kCharge,
         16,
         0.8f,
         kClipOnce,
         {},
         {{0.0f, stand},
          {0.5f, Join(crouch, {Turn("upper_arm_R", -50.0f), Turn("upper_arm_L", -50.0f)})},
          {1.0f, Join(crouch, {Turn("upper_arm_R", -60.0f), Turn("upper_arm_L", -60.0f), Turn("head", 12.0f)})}}});
    // Begins as the charge ends, in the crouch with the arms at -60, except for the head's 12
    // degrees. The spine then goes from the crouch's -25 down to -50 while the legs stretch out
    // behind.
    clips.push_back({PuppetClip::kChargeToDash,
                     10,
                     0.3f,
                     kClipOnce,
                     {},
                     {{0.0f, Join(crouch, {Turn("upper_arm_R", -60.0f), Turn("upper_arm_L", -60.0f)})},
                      {1.0f,
                       {Turn("spine_1", -50.0f), Turn("upper_arm_R", -80.0f), Turn("upper_arm_L", -80.0f),
                        Turn("thigh_R", -30.0f), Turn("thigh_L", -30.0f), Shift("root", 0.0f, 30.0f, 0.0f)}}}});
    clips.push_back({PuppetClip::kWarpAway, 12, 0.4f, kClipOnce, {}, {{0.0f, hover}, {1.0f, curled}}});
    // The curled pose has its root at -50, and the 80 added here puts it at 30. So the puppet
    // starts rolled up and higher than it stands, drops into the crouch at 0.4 and straightens up.
    // The clip that warps it away ends in the plain curled pose.
    clips.push_back({PuppetClip::kWarpBack,
                     10,
                     0.4f,
                     kClipOnce,
                     {4},
                     {{0.0f, Join(curled, {Shift("root", 0.0f, 80.0f, 0.0f)})}, {0.4f, crouch}, {1.0f, stand}}});
    // The added turns cancel parts of the hover: the upper arms come to 40 + 50 = 90 about x and
    // 25 - 25 = 0 about z, the forearms to 50 - 50 = 0. The arms end up straight and at right
    // angles to the body.
    clips.push_back(
        {PuppetClip::kPullForwardStart,
         12,
         0.4f,
         kClipOnce,
         {},
         {{0.0f, hover},
          {1.0f, Join(hover, {Turn("upper_arm_R", 50.0f, 0, -25.0f), Turn("upper_arm_L", 50.0f, 0, 25.0f),
                              Turn("forearm_R", -50.0f), Turn("forearm_L", -50.0f), Turn("spine_1", -10.0f)})}}});
    clips.push_back({PuppetClip::kPullForwardEnd,
                     20,
                     0.8f,
                     kClipOnce,
                     {},
                     {{0.0f, hover},
                      {0.4f, Join(hover, {Turn("upper_arm_R", 120.0f), Turn("spine_1", 25.0f), Turn("head", 15.0f)})},
                      {1.0f, stand}}});
    clips.push_back({PuppetClip::kFlinchOffense,
                     10,
                     0.35f,
                     kClipOnce,
                     {},
                     {{0.0f, hover},
                      {0.3f, Join(hover, {Turn("spine_1", 25.0f), Turn("head", 25.0f), Turn("upper_arm_R", -20.0f),
                                          Turn("upper_arm_L", -20.0f)})},
                      {1.0f, hover}}});
    clips.push_back({PuppetClip::kFlinchDefense,
                     10,
                     0.35f,
                     kClipOnce,
                     {},
                     {{0.0f, stand},
                      {0.3f, Join(stand, {Turn("spine_1", 20.0f), Turn("head", 20.0f), Turn("upper_arm_R", 0, 0, 25.0f),
                                          Turn("upper_arm_L", 0, 0, -25.0f)})},
                      {1.0f, stand}}});
    clips.push_back({PuppetClip::kDeath,
                     24,
                     1.2f,
                     kClipHold,
                     {},
                     {{0.0f, stand}, {0.35f, Join(crouch, {Turn("head", -20.0f)})}, {1.0f, fallen}}});
    // Starts in the pose in which the death clip ends and gets up by way of a kneel. The root's
    // turn goes from -84 over -25 to 0, while its shift goes from 26 down to -30 and back to 0.
    clips.push_back({PuppetClip::kRevive,
                     30,
                     1.0f,
                     kClipOnce,
                     {},
                     {{0.0f, fallen},
                      {0.5f,
                       {Turn("root", -25.0f), Shift("root", 0.0f, -30.0f, 0.0f), Turn("thigh_R", 70.0f),
                        Turn("thigh_L", 70.0f), Turn("shin_R", -95.0f), Turn("shin_L", -95.0f)}},
                      {1.0f, stand}}});
    clips.push_back({PuppetClip::kReviveExplosion,
                     20,
                     0.8f,
                     kClipOnce,
                     {},
                     {{0.0f, stand},
                      {0.3f, crouch},
                      {0.5f,
                       {Turn("upper_arm_R", 0, 0, 120.0f), Turn("upper_arm_L", 0, 0, -120.0f), Turn("spine_1", 20.0f),
                        Turn("head", 20.0f), Shift("root", 0.0f, 30.0f, 0.0f)}},
                      {1.0f, stand}}});
    // The neck hangs from the spine's chain, so its 35 degrees and the 10 of "spine_3" add up to a
    // look of about 45 to each side.
    clips.push_back(
        {PuppetClip::kEntranceIdleLook,
         24,
         2.5f,
         kClipOnce,
         {},
         {{0.0f, stand},
          {0.35f, Join(stand, {Turn("neck", 10.0f, -35.0f), Turn("head", 12.0f), Turn("spine_3", 0, -10.0f)})},
          {0.7f, Join(stand, {Turn("neck", 10.0f, 35.0f), Turn("head", 12.0f), Turn("spine_3", 0, 10.0f)})},
          {1.0f, stand}}});
    return puppet;
}

// Builds the player's description again for its rig, so the mask follows the bones when they
// change. Values and parents are parallel lists with one entry per bone in the rig's order, and
// that position is what ties an entry to its bone.
FigureMask PlayerUpperBodyMask() {
    const CharacterDescription player = PlayerDescription();
    FigureMask mask;
    mask.name = PlayerMask::kUpperBody;
    mask.uid = 7320000000000101ull;
    for (const RigBone &bone : player.rig.Bones()) {
        mask.values.push_back(IsUpperBodyBone(bone.name) ? 1 : 0);
        mask.parents.push_back(bone.parent);
    }
    return mask;
}

// --- The enemies -------------------------------------------------------------------------------------------------
// Their side bones carry the side in front ("R_lowerarm_bone" on +x, "L_lowerarm_bone" on -x), the names the enemy
// code finds their strings' bones by.

namespace {

// The same motion on the other side for bones named "R_..." and "L_...": prefixes swapped, turns about y and z and
// shifts along x negated.
Turns MirrorSides(const Turns &turns) {
    Turns out;
    for (KeyTurn turn : turns) {
        // The counterpart of the suffix test in Mirror. Only the first letter changes, so
        // "R_shin_bone" becomes "L_shin_bone", while "root" has no underscore in second place and
        // keeps its name.
        if (turn.bone.size() > 2 && turn.bone[1] == '_' && (turn.bone[0] == 'R' || turn.bone[0] == 'L')) {
            turn.bone[0] = turn.bone[0] == 'R' ? 'L' : 'R';
        }
        turn.degrees.y = -turn.degrees.y;
        turn.degrees.z = -turn.degrees.z;
        turn.shift.x = -turn.shift.x;
        out.push_back(turn);
    }
    return out;
}

// Both sides of one motion given for the right.
Turns BothSides(const Turns &right) {
    // Meant for side bones only. A middle bone would come back from the mirroring under its own
    // name and count twice: "spine_bone" at -3 about x would become -6, and a turn about y would
    // cancel itself out. The poses below therefore join their middle bones outside this call.
    return Join(right, MirrorSides(right));
}

// A pair of side bones, the right one at the joint (+x) and the left one mirrored: under the same side's parent
// bone, or both under one middle bone.
void AddSideBones(Rig &rig, const std::string &bone, const std::string &sideParent, const Vec3 &joint) {
    // Keeps each side's chain to itself: a lower arm under an upper arm gives R under R and L
    // under L. The parent is named without its side, like the bone.
    rig.AddBone("R_" + bone, "R_" + sideParent, joint);
    rig.AddBone("L_" + bone, "L_" + sideParent, {-joint.x, joint.y, joint.z});
}
// For the first bone of a limb, where both sides branch off one middle bone, as the upper arms do
// from the chest.
void AddSideBonesUnder(Rig &rig, const std::string &bone, const std::string &middle, const Vec3 &joint) {
    rig.AddBone("R_" + bone, middle, joint);
    rig.AddBone("L_" + bone, middle, {-joint.x, joint.y, joint.z});
}
void AddPrefixedSides(std::vector<BodyBox> &boxes, const std::string &bone, const Vec3 &centre, const Vec3 &size,
                      const Vec3 &colour) {
    boxes.push_back({"R_" + bone, centre, size, colour});
    boxes.push_back({"L_" + bone, {-centre.x, centre.y, centre.z}, size, colour});
}

} // namespace

// The light enemy: a porcelain marionette about 1.45 units tall that hovers a quarter of a unit off the ground,
// facing -z, hanging from two strings that rise from its forearms; seventeen bones, "root" on the ground under it.
CharacterDescription LightEnemyDescription() {
    CharacterDescription enemy;
    enemy.file = "Enemies/LightEnemy.boi";
    enemy.slot = kLightEnemySlot;
    enemy.firstUid = 7340000000000001ull;
    Rig &rig = enemy.rig;
    // The hover is part of the rest pose: "root" is on the ground, while the foot joints are at 30
    // and the undersides of the feet at 27 - 3 = 24. Shifts of the root in the clips start from
    // there, so a shift of 0 means floating at the usual height.
    rig.AddBone("root", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("pelvis_bone", "root", {0.0f, 72.0f, 0.0f});
    rig.AddBone("spine_bone", "pelvis_bone", {0.0f, 84.0f, 0.0f});
    rig.AddBone("chest_bone", "spine_bone", {0.0f, 104.0f, 0.0f});
    rig.AddBone("head_bone", "chest_bone", {0.0f, 126.0f, 0.0f});
    AddSideBonesUnder(rig, "upperarm_bone", "chest_bone", {21.0f, 120.0f, 0.0f});
    AddSideBones(rig, "lowerarm_bone", "upperarm_bone", {21.0f, 98.0f, 0.0f});
    AddSideBones(rig, "hand_bone", "lowerarm_bone", {21.0f, 76.0f, 0.0f});
    AddSideBonesUnder(rig, "thigh_bone", "pelvis_bone", {9.0f, 70.0f, 0.0f});
    AddSideBones(rig, "shin_bone", "thigh_bone", {9.0f, 50.0f, 0.0f});
    AddSideBones(rig, "foot_bone", "shin_bone", {9.0f, 30.0f, 0.0f});

    const Vec3 porcelain{0.88f, 0.85f, 0.8f};
    const Vec3 joint{0.24f, 0.21f, 0.3f};
    const Vec3 cloth{0.55f, 0.14f, 0.2f};
    const Vec3 glow{0.45f, 0.9f, 1.0f};
    std::vector<BodyBox> &boxes = enemy.boxes;
    boxes.push_back({"pelvis_bone", {0.0f, 75.0f, 0.0f}, {28.0f, 12.0f, 16.0f}, cloth});
    boxes.push_back({"spine_bone", {0.0f, 93.0f, 0.0f}, {22.0f, 18.0f, 14.0f}, joint});
    boxes.push_back({"chest_bone", {0.0f, 112.0f, 0.0f}, {36.0f, 18.0f, 20.0f}, porcelain});
    boxes.push_back({"head_bone", {0.0f, 140.0f, 0.0f}, {22.0f, 26.0f, 22.0f}, porcelain});
    boxes.push_back({"head_bone", {0.0f, 143.0f, -11.5f}, {16.0f, 4.0f, 2.0f}, glow});
    AddPrefixedSides(boxes, "upperarm_bone", {21.0f, 109.0f, 0.0f}, {9.0f, 22.0f, 9.0f}, porcelain);
    AddPrefixedSides(boxes, "lowerarm_bone", {21.0f, 87.0f, 0.0f}, {8.0f, 22.0f, 8.0f}, joint);
    AddPrefixedSides(boxes, "hand_bone", {21.0f, 71.0f, 0.0f}, {11.0f, 10.0f, 11.0f}, porcelain);
    AddPrefixedSides(boxes, "thigh_bone", {9.0f, 60.0f, 0.0f}, {11.0f, 20.0f, 11.0f}, cloth);
    AddPrefixedSides(boxes, "shin_bone", {9.0f, 40.0f, 0.0f}, {9.0f, 20.0f, 9.0f}, porcelain);
    AddPrefixedSides(boxes, "foot_bone", {9.0f, 27.0f, -3.0f}, {10.0f, 6.0f, 15.0f}, joint);

    // The hover: arms a little out and bent, knees loose. Asleep it hangs slack from its strings, head dropped.
    const Turns stance = Join(BothSides({Turn("R_upperarm_bone", 0, 0, 12.0f), Turn("R_lowerarm_bone", 15.0f),
                                         Turn("R_thigh_bone", 8.0f), Turn("R_shin_bone", -12.0f)}),
                              {Turn("spine_bone", -3.0f)});
    const Turns slack =
        Join(BothSides({Turn("R_upperarm_bone", 12.0f, 0, 4.0f), Turn("R_lowerarm_bone", 6.0f),
                        Turn("R_thigh_bone", 4.0f), Turn("R_shin_bone", -8.0f), Turn("R_foot_bone", -25.0f)}),
             {Shift("root", 0.0f, -8.0f, 0.0f), Turn("spine_bone", -18.0f), Turn("chest_bone", -10.0f),
              Turn("head_bone", -35.0f)});
    // Wound up for the spin punch: crouched, twisted, the right fist pulled back; then both arms straight out.
    const Turns windUp = {Shift("root", 0.0f, -6.0f, 0.0f), Turn("spine_bone", 0, 35.0f),
                          Turn("chest_bone", 0, 15.0f),     Turn("R_upperarm_bone", -40.0f, 0, 50.0f),
                          Turn("R_lowerarm_bone", 60.0f),   Turn("L_upperarm_bone", 50.0f, 0, -40.0f),
                          Turn("L_lowerarm_bone", 40.0f),   Turn("R_thigh_bone", 25.0f),
                          Turn("L_thigh_bone", 25.0f),      Turn("R_shin_bone", -35.0f),
                          Turn("L_shin_bone", -35.0f)};
    const Turns armsOut = Join(
        BothSides({Turn("R_upperarm_bone", 0, 0, 88.0f), Turn("R_thigh_bone", 20.0f), Turn("R_shin_bone", -30.0f)}),
        {Shift("root", 0.0f, 4.0f, 0.0f)});
    const Turns armsUp = Join(BothSides({Turn("R_upperarm_bone", 0, 0, 160.0f), Turn("R_thigh_bone", 10.0f),
                                         Turn("R_shin_bone", -15.0f), Turn("R_foot_bone", -30.0f)}),
                              {Turn("head_bone", 10.0f)});
    // Shifts add up as turns do, so the -8 of the slack pose and the 14 here leave the root 6
    // above its rest height. The slack limbs and the dropped head are kept while the body tips
    // over.
    const Turns lying = Join(slack, {Turn("root", -84.0f), Shift("root", 0.0f, 14.0f, 0.0f)});
    // A floating stride: the right leg forward, the arms against it, leaning into the walk.
    const Turns stride = {Turn("R_thigh_bone", 30.0f),
                          Turn("L_thigh_bone", -24.0f),
                          Turn("L_shin_bone", -30.0f),
                          Turn("R_upperarm_bone", -18.0f, 0, 10.0f),
                          Turn("L_upperarm_bone", 18.0f, 0, -10.0f),
                          Turn("spine_bone", -12.0f),
                          Shift("root", 0.0f, -3.0f, 0.0f)};
    const Turns passing = {Turn("R_thigh_bone", 12.0f), Turn("R_shin_bone", -35.0f), Turn("spine_bone", -12.0f),
                           Shift("root", 0.0f, 3.0f, 0.0f)};

    std::vector<ClipDescription> &clips = enemy.clips;
    clips.push_back({"LE_Asleep",
                     16,
                     2.0f,
                     kClipLoop,
                     {},
                     {{0.0f, slack},
                      {0.5f, Join(slack, {Turn("root", 0, 0, 3.0f), Shift("root", 0.0f, -2.0f, 0.0f)})},
                      {1.0f, slack}}});
    // The middle key is not built on the slack pose. The head swings from -35 to 15 and the chest
    // from -10 to 10, past upright, before both settle at 0 in the stance, which gives the waking
    // a start of surprise.
    clips.push_back(
        {"LE_WakeUp",
         24,
         1.2f,
         kClipOnce,
         {},
         {{0.0f, slack},
          {0.4f, Join(BothSides({Turn("R_upperarm_bone", 0, 0, 35.0f)}),
                      {Turn("head_bone", 15.0f), Turn("chest_bone", 10.0f), Shift("root", 0.0f, 6.0f, 0.0f)})},
          {1.0f, stance}}});
    clips.push_back({"LE_Idle",
                     16,
                     1.6f,
                     kClipLoop,
                     {},
                     {{0.0f, stance},
                      {0.5f, Join(stance, Join(BothSides({Turn("R_upperarm_bone", 0, 0, 5.0f)}),
                                               {Shift("root", 0.0f, 5.0f, 0.0f), Turn("head_bone", -4.0f)}))},
                      {1.0f, stance}}});
    // In both poses the middle bones only turn about x and shift along y, which MirrorSides leaves
    // alone, so the lean and the bob are the same in both halves of the cycle.
    clips.push_back({"LE_Walk",
                     24,
                     1.0f,
                     kClipLoop,
                     {6, 18},
                     {{0.0f, stride},
                      {0.25f, passing},
                      {0.5f, MirrorSides(stride)},
                      {0.75f, MirrorSides(passing)},
                      {1.0f, stride}}});
    clips.push_back({"LE_SpinPunch1_Anticipation", 12, 0.5f, kClipOnce, {}, {{0.0f, stance}, {1.0f, windUp}}});
    clips.push_back({"LE_SpinPunch2_Hold",
                     8,
                     0.4f,
                     kClipLoop,
                     {},
                     {{0.0f, windUp},
                      {0.5f, Join(windUp, {Turn("chest_bone", 0, 4.0f), Shift("root", 0.0f, -2.0f, 0.0f)})},
                      {1.0f, windUp}}});
    // The clips of the spin punch meet in shared poses, the wind-up and the arms held out. The
    // wind-up twists the spine by 35 and the chest by 15 degrees, and this clip lets go of both,
    // so the spin starts with the body straight.
    clips.push_back({"LE_SpinPunch3_TransitionToSpin", 10, 0.3f, kClipOnce, {}, {{0.0f, windUp}, {1.0f, armsOut}}});
    // One whole turn about the vertical, arms out; the attack plays it once per turn.
    clips.push_back({"LE_SpinPunch4_Cycle",
                     16,
                     0.4f,
                     kClipOnce,
                     {},
                     {{0.0f, armsOut}, {1.0f, Join(armsOut, {Turn("root", 0, 360.0f)})}}});
    // Starts with the root unturned, which looks like the 360 degrees the cycle ends on. The turn
    // within the cycle is eased: a quarter of the way through it has covered 0.156 * 360 = 56
    // degrees, not 90.
    clips.push_back({"LE_SpinPunch5_End", 12, 0.4f, kClipOnce, {}, {{0.0f, armsOut}, {1.0f, stance}}});
    clips.push_back(
        {"LE_Descend",
         16,
         1.0f,
         kClipLoop,
         {},
         {{0.0f, armsUp}, {0.5f, Join(armsUp, {Turn("root", 0, 12.0f), Turn("head_bone", 8.0f)})}, {1.0f, armsUp}}});
    // At 0.3 the thigh's 60, the shin's -90 and the foot's 30 add up to 0, so the feet are level
    // while the root gives way by 20.
    clips.push_back({"LE_Landing",
                     14,
                     0.5f,
                     kClipOnce,
                     {},
                     {{0.0f, armsUp},
                      {0.3f, Join(BothSides({Turn("R_thigh_bone", 60.0f), Turn("R_shin_bone", -90.0f),
                                             Turn("R_foot_bone", 30.0f), Turn("R_upperarm_bone", 0, 0, 40.0f)}),
                                  {Shift("root", 0.0f, -20.0f, 0.0f), Turn("spine_bone", -20.0f)})},
                      {1.0f, stance}}});
    // The figure faces -z, so the shift of 8 along +z knocks it backward. The recoil peaks at 0.3
    // of the clip, about a tenth of a second in, and the slower rest leads back to the stance.
    clips.push_back({"LE_Flinch",
                     10,
                     0.35f,
                     kClipOnce,
                     {},
                     {{0.0f, stance},
                      {0.3f, Join(BothSides({Turn("R_upperarm_bone", -30.0f, 0, 30.0f)}),
                                  {Turn("spine_bone", 20.0f), Turn("chest_bone", 12.0f), Turn("head_bone", 25.0f),
                                   Shift("root", 0.0f, 2.0f, 8.0f)})},
                      {1.0f, stance}}});
    // Slack, it drops to the ground and tips forward onto its face.
    clips.push_back({"LE_Death",
                     24,
                     1.2f,
                     kClipHold,
                     {},
                     {{0.0f, stance}, {0.35f, Join(slack, {Shift("root", 0.0f, -20.0f, 0.0f)})}, {1.0f, lying}}});
    return enemy;
}

// The heavy enemy: a stone sentinel about 2.2 units tall with iron forearms and brass fists, facing -z; it waits
// crouched on its left knee, disguised as a statue. Seventeen bones.
CharacterDescription HeavyEnemyDescription() {
    CharacterDescription enemy;
    enemy.file = "Enemies/HeavyEnemy.boi";
    enemy.slot = kHeavyEnemySlot;
    enemy.firstUid = 7350000000000001ull;
    Rig &rig = enemy.rig;
    rig.AddBone("root", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("pelvis_bone", "root", {0.0f, 100.0f, 0.0f});
    rig.AddBone("spine_bone", "pelvis_bone", {0.0f, 118.0f, 0.0f});
    rig.AddBone("chest_bone", "spine_bone", {0.0f, 150.0f, 0.0f});
    rig.AddBone("head_bone", "chest_bone", {0.0f, 192.0f, -10.0f});
    AddSideBonesUnder(rig, "upperarm_bone", "chest_bone", {48.0f, 182.0f, 0.0f});
    // The arm bones of this rig are "forearm_bone" and "fist_bone", where the light enemy has
    // "lowerarm_bone" and "hand_bone". A pose copied from there would leave these bones still
    // without any error.
    AddSideBones(rig, "forearm_bone", "upperarm_bone", {52.0f, 138.0f, 0.0f});
    AddSideBones(rig, "fist_bone", "forearm_bone", {54.0f, 98.0f, 0.0f});
    AddSideBonesUnder(rig, "thigh_bone", "pelvis_bone", {20.0f, 98.0f, 0.0f});
    AddSideBones(rig, "shin_bone", "thigh_bone", {22.0f, 54.0f, 0.0f});
    AddSideBones(rig, "foot_bone", "shin_bone", {22.0f, 10.0f, 0.0f});

    const Vec3 slate{0.46f, 0.49f, 0.54f};
    const Vec3 iron{0.27f, 0.28f, 0.32f};
    const Vec3 brass{0.74f, 0.58f, 0.26f};
    const Vec3 ember{1.0f, 0.38f, 0.18f};
    std::vector<BodyBox> &boxes = enemy.boxes;
    boxes.push_back({"pelvis_bone", {0.0f, 104.0f, 0.0f}, {52.0f, 22.0f, 34.0f}, iron});
    boxes.push_back({"spine_bone", {0.0f, 130.0f, 0.0f}, {50.0f, 26.0f, 32.0f}, slate});
    boxes.push_back({"chest_bone", {0.0f, 163.0f, 0.0f}, {84.0f, 40.0f, 46.0f}, slate});
    boxes.push_back({"chest_bone", {0.0f, 163.0f, -24.0f}, {50.0f, 26.0f, 4.0f}, brass});
    boxes.push_back({"head_bone", {0.0f, 200.0f, -12.0f}, {34.0f, 26.0f, 30.0f}, slate});
    // The head's front is at z = -12 - 15 = -27 and this slab runs from -26.5 to -28.5, so it is
    // set slightly into the head and still shows.
    boxes.push_back({"head_bone", {0.0f, 203.0f, -27.5f}, {22.0f, 5.0f, 2.0f}, ember});
    AddPrefixedSides(boxes, "upperarm_bone", {50.0f, 161.0f, 0.0f}, {26.0f, 42.0f, 26.0f}, slate);
    AddPrefixedSides(boxes, "forearm_bone", {53.0f, 118.0f, 0.0f}, {30.0f, 40.0f, 30.0f}, iron);
    AddPrefixedSides(boxes, "fist_bone", {55.0f, 84.0f, 0.0f}, {36.0f, 28.0f, 36.0f}, brass);
    AddPrefixedSides(boxes, "thigh_bone", {20.0f, 77.0f, 0.0f}, {28.0f, 40.0f, 30.0f}, iron);
    AddPrefixedSides(boxes, "shin_bone", {22.0f, 33.0f, 0.0f}, {26.0f, 42.0f, 28.0f}, slate);
    AddPrefixedSides(boxes, "foot_bone", {22.0f, 5.0f, -6.0f}, {30.0f, 10.0f, 42.0f}, iron);

    // Standing with its arms hanging heavy; crouched on its left knee, hunched and looking left, arms folded.
    const Turns stance = Join(BothSides({Turn("R_upperarm_bone", 0, 0, 6.0f), Turn("R_forearm_bone", 10.0f)}),
                              {Turn("spine_bone", -6.0f)});
    // On the right the shin's -80 undoes the thigh's 80, so the lower leg stays about upright. On
    // the left the thigh's 20 brings the knee down to about 98 - 46 - 44 cos 20 = 11 above the
    // ground, and the shin folds back by 120, which makes this the leg it kneels on. A change to
    // the root's drop of 46 lifts that knee or sinks it.
    const Turns disguise = {Shift("root", 0.0f, -46.0f, 0.0f), Turn("R_thigh_bone", 80.0f, 0, 6.0f),
                            Turn("R_shin_bone", -80.0f),       Turn("L_thigh_bone", 20.0f, 0, -6.0f),
                            Turn("L_shin_bone", -120.0f),      Turn("L_foot_bone", 60.0f),
                            Turn("spine_bone", -40.0f, 25.0f), Turn("chest_bone", -20.0f),
                            Turn("head_bone", -15.0f, 20.0f),  Turn("R_upperarm_bone", 40.0f, 0, -20.0f),
                            Turn("R_forearm_bone", 90.0f),     Turn("L_upperarm_bone", 60.0f, 0, 10.0f),
                            Turn("L_forearm_bone", 90.0f)};
    // The right arm raised straight up for the wind-up, braced; the slam brings it down onto the ground in front,
    // bent over it on bent knees.
    const Turns raised = {
        Turn("R_upperarm_bone", 180.0f),  Turn("spine_bone", 8.0f),    Turn("L_upperarm_bone", 30.0f, 0, -20.0f),
        Shift("root", 0.0f, -6.0f, 0.0f), Turn("R_thigh_bone", 15.0f), Turn("L_thigh_bone", 15.0f),
        Turn("R_shin_bone", -20.0f),      Turn("L_shin_bone", -20.0f)};
    // The spine's -40 and the chest's -10 carry the arm with them, so the upper arm's 75 leaves it
    // only 25 degrees forward of straight down. The legs fold with 50 - 75 + 25 = 0, which keeps
    // the soles level.
    const Turns slammed = {Shift("root", 0.0f, -30.0f, 0.0f),
                           Turn("R_thigh_bone", 50.0f),
                           Turn("L_thigh_bone", 50.0f),
                           Turn("R_shin_bone", -75.0f),
                           Turn("L_shin_bone", -75.0f),
                           Turn("R_foot_bone", 25.0f),
                           Turn("L_foot_bone", 25.0f),
                           Turn("spine_bone", -40.0f),
                           Turn("chest_bone", -10.0f),
                           Turn("head_bone", 20.0f),
                           Turn("R_upperarm_bone", 75.0f),
                           Turn("R_forearm_bone", 10.0f),
                           Turn("L_upperarm_bone", 40.0f, 0, -25.0f)};
    // Only a little up from the slam, the root at -26 and the spine at -35, so the cooldown is
    // nearly still. The cooldown ends in this pose and the return to idle starts from it.
    const Turns recovering = Join(slammed, {Shift("root", 0.0f, 4.0f, 0.0f), Turn("spine_bone", 5.0f)});
    // A heavy stride: the right leg forward, the arms swinging against the legs, the shoulders turning.
    const Turns stride = {Turn("R_thigh_bone", 22.0f),     Turn("L_thigh_bone", -18.0f),    Turn("L_shin_bone", -25.0f),
                          Turn("R_upperarm_bone", -12.0f), Turn("L_upperarm_bone", 12.0f),  Turn("chest_bone", 0, 6.0f),
                          Turn("spine_bone", -6.0f),       Shift("root", 0.0f, -4.0f, 0.0f)};
    const Turns passing = {Turn("R_thigh_bone", 10.0f), Turn("R_shin_bone", -30.0f), Turn("spine_bone", -6.0f),
                           Shift("root", 0.0f, 2.0f, 0.0f)};
    const Turns kneeling = {Shift("root", 0.0f, -60.0f, 0.0f),
                            Turn("R_thigh_bone", 95.0f),
                            Turn("L_thigh_bone", 95.0f),
                            Turn("R_shin_bone", -130.0f),
                            Turn("L_shin_bone", -130.0f),
                            Turn("spine_bone", -70.0f),
                            Turn("chest_bone", -15.0f),
                            Turn("head_bone", 25.0f),
                            Turn("R_upperarm_bone", 60.0f, 0, 10.0f),
                            Turn("L_upperarm_bone", 60.0f, 0, -10.0f)};

    std::vector<ClipDescription> &clips = enemy.clips;
    clips.push_back({"EnemySentinel_v02_DisguiseLeft",
                     16,
                     3.0f,
                     kClipLoop,
                     {},
                     {{0.0f, disguise},
                      {0.5f, Join(disguise, {Turn("chest_bone", -3.0f), Shift("root", 0.0f, -1.5f, 0.0f)})},
                      {1.0f, disguise}}});
    // The middle key bends both legs alike, where the disguise folds them differently, and has
    // already lost the twist of the spine and the head. The figure thus squares up first and then
    // rises.
    clips.push_back({"EnemySentinel_v02_DisguiseLeftToIdle",
                     30,
                     1.5f,
                     kClipOnce,
                     {},
                     {{0.0f, disguise},
                      {0.5f, Join(BothSides({Turn("R_thigh_bone", 40.0f), Turn("R_shin_bone", -60.0f),
                                             Turn("R_upperarm_bone", 0, 0, 30.0f)}),
                                  {Shift("root", 0.0f, -20.0f, 0.0f), Turn("spine_bone", -20.0f)})},
                      {1.0f, stance}}});
    clips.push_back(
        {"EnemySentinel_v02_Idle",
         20,
         2.0f,
         kClipLoop,
         {},
         {{0.0f, stance},
          {0.5f, Join(stance, {Turn("chest_bone", -4.0f), Turn("head_bone", 3.0f), Shift("root", 0.0f, -2.0f, 0.0f)})},
          {1.0f, stance}}});
    // The stride also turns the chest, by 6 degrees. MirrorSides flips that turn, so the shoulders
    // swing the other way when the left leg is in front.
    clips.push_back({"EnemySentinel_v02_WalkCycle",
                     32,
                     1.4f,
                     kClipLoop,
                     {8, 24},
                     {{0.0f, stride},
                      {0.25f, passing},
                      {0.5f, MirrorSides(stride)},
                      {0.75f, MirrorSides(passing)},
                      {1.0f, stride}}});
    // Ends with the right arm at 180, straight up. The cycle that follows adds 360 and runs from
    // 180 to 540, which is the same pose again, so it can be repeated and the slam can start from
    // the raised arm.
    clips.push_back({"EnemySentinel_v02_IdleToWindUp", 14, 0.6f, kClipOnce, {}, {{0.0f, stance}, {1.0f, raised}}});
    // One whole turn of the raised arm, over the back and down past the front; the attack plays it once per turn.
    clips.push_back({"EnemySentinel_v02_WindUpCycle",
                     16,
                     0.5f,
                     kClipOnce,
                     {},
                     {{0.0f, raised}, {1.0f, Join(raised, {Turn("R_upperarm_bone", 360.0f)})}}});
    // The blow lands at 0.35 of half a second, 0.175 seconds in. The pose is given twice, at 0.35
    // and at 1, so that the figure stays down for the rest of the clip.
    clips.push_back(
        {"EnemySentinel_v02_Slam", 16, 0.5f, kClipOnce, {}, {{0.0f, raised}, {0.35f, slammed}, {1.0f, slammed}}});
    clips.push_back({"EnemySentinel_v02_SlamCooldown", 20, 0.8f, kClipOnce, {}, {{0.0f, slammed}, {1.0f, recovering}}});
    clips.push_back({"EnemySentinel_v02_SlamToIdle", 16, 0.6f, kClipOnce, {}, {{0.0f, recovering}, {1.0f, stance}}});
    clips.push_back({"EnemySentinel_v02_Flinch",
                     12,
                     0.4f,
                     kClipOnce,
                     {},
                     {{0.0f, stance},
                      {0.3f, Join(BothSides({Turn("R_upperarm_bone", -20.0f, 0, 20.0f)}),
                                  {Turn("spine_bone", 14.0f), Turn("chest_bone", 8.0f), Turn("head_bone", 18.0f),
                                   Shift("root", 0.0f, 0.0f, 10.0f)})},
                      {1.0f, stance}}});
    // Its knees give way and it slumps forward onto its fists.
    clips.push_back(
        {"EnemySentinel_v02_Death",
         30,
         1.5f,
         kClipHold,
         {},
         {{0.0f, stance},
          {0.4f, Join(BothSides({Turn("R_thigh_bone", 55.0f), Turn("R_shin_bone", -85.0f)}),
                      {Shift("root", 0.0f, -35.0f, 0.0f), Turn("spine_bone", -25.0f), Turn("head_bone", -20.0f)})},
          {1.0f, kneeling}}});
    return enemy;
}

// The turret: a plinth and column ("base", on the ground), a head that turns about the vertical ("head") and three
// barrels round it 120 degrees apart, the first pointing -z ("barrel_1" to "barrel_3"); about a unit tall.
CharacterDescription TurretDescription() {
    CharacterDescription turret;
    turret.file = "Enemies/Turret.boi";
    turret.slot = kTurretSlot;
    turret.firstUid = 7360000000000001ull;
    Rig &rig = turret.rig;
    // "base" is the start of the chain, so shifting it lifts the whole turret, while a turn of
    // "head" takes the barrels round with it and leaves the plinth still.
    rig.AddBone("base", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("head", "base", {0.0f, 62.0f, 0.0f});

    const Vec3 gunmetal{0.34f, 0.36f, 0.4f};
    const Vec3 plate{0.6f, 0.5f, 0.32f};
    const Vec3 dark{0.18f, 0.18f, 0.22f};
    const Vec3 lens{1.0f, 0.3f, 0.2f};
    std::vector<BodyBox> &boxes = turret.boxes;
    boxes.push_back({"base", {0.0f, 12.0f, 0.0f}, {70.0f, 24.0f, 70.0f}, dark});
    boxes.push_back({"base", {0.0f, 38.0f, 0.0f}, {40.0f, 30.0f, 40.0f}, gunmetal});
    boxes.push_back({"head", {0.0f, 72.0f, 0.0f}, {46.0f, 26.0f, 46.0f}, plate});
    boxes.push_back({"head", {0.0f, 90.0f, 0.0f}, {30.0f, 10.0f, 30.0f}, gunmetal});
    boxes.push_back({"head", {0.0f, 76.0f, -23.5f}, {14.0f, 8.0f, 2.0f}, lens});
    // Barrel k points along the forward direction turned by 120 (k - 1) degrees about the vertical.
    const char *barrels[3] = {"barrel_1", "barrel_2", "barrel_3"};
    std::vector<Vec3> directions;
    for (int k = 0; k < 3; ++k) {
        const float yaw = 120.0f * static_cast<float>(k);
        // For k = 1 the yaw is 120 and the direction's z comes to 0.5, so that barrel points
        // partly backward: its joint is 18 * 0.5 = 9 behind the head's axis and its box's centre
        // 40 * 0.5 = 20.
        const Vec3 d = TransformPoint(Rotation({0.0f, yaw, 0.0f}), {0.0f, 0.0f, -1.0f});
        directions.push_back(d);
        rig.AddBone(barrels[k], "head", {18.0f * d.x, 72.0f, 18.0f * d.z});
        // The box is 44 long along z until the yaw lines it up with its direction. Centred 40 out
        // from the axis, it reaches from 18, where the joint is, to 62; the muzzle box below ends
        // at 63.
        boxes.push_back({barrels[k], {40.0f * d.x, 72.0f, 40.0f * d.z}, {9.0f, 9.0f, 44.0f}, gunmetal, yaw});
        boxes.push_back({barrels[k], {61.0f * d.x, 72.0f, 61.0f * d.z}, {12.0f, 12.0f, 4.0f}, dark, yaw});
    }
    // Each barrel moved along its own direction by amount (mesh units; negative draws it in).
    auto slide = [&](int k, float amount) {
        // k counts from 0, so slide(0, ...) moves "barrel_1". At -20 the muzzle's end goes from 63
        // to 43 units from the axis.
        return Shift(barrels[k], directions[static_cast<size_t>(k)].x * amount, 0.0f,
                     directions[static_cast<size_t>(k)].z * amount);
    };
    // Asleep the head sinks into the column with every barrel drawn in; awake one barrel (single) or all three
    // (multi) stand out; a shot kicks the head up and back and throws the barrels back; dead the head slumps down
    // askew with its barrels drawn in.
    const Turns retracted = {Shift("head", 0.0f, -34.0f, 0.0f), slide(0, -20.0f), slide(1, -20.0f), slide(2, -20.0f)};
    // Lists the barrels that stay in: the first one is left out and so stands at its rest
    // position, fully extended. For the same reason the pose with all three out is an empty list.
    const Turns single = {slide(1, -20.0f), slide(2, -20.0f)};
    const Turns multi = {};
    const Turns raisedIn = {slide(0, -20.0f), slide(1, -20.0f), slide(2, -20.0f)};
    const Turns hover = {Shift("base", 0.0f, 40.0f, 0.0f)};
    // Joined to the single pose so that the two unused barrels stay at -20 while the first one
    // recoils by 16. The kick itself is a lift of the head by 10 and a tilt of 20 degrees.
    const Turns singleShot = Join(single, {Shift("head", 0.0f, 10.0f, 0.0f), Turn("head", 20.0f), slide(0, -16.0f)});
    const Turns multiShot = {Shift("head", 0.0f, 10.0f, 0.0f), Turn("head", 20.0f), slide(0, -16.0f), slide(1, -16.0f),
                             slide(2, -16.0f)};
    // Both deaths end in this one pose. On the turret with a single barrel out, the two others
    // therefore slide from -20 to -14 on the way.
    const Turns slumped = {Shift("head", 0.0f, -40.0f, 0.0f), Turn("head", 30.0f, 0, 15.0f), slide(0, -14.0f),
                           slide(1, -14.0f), slide(2, -14.0f)};
    const Turns jolt = {Shift("head", 0.0f, 8.0f, 0.0f), Turn("head", -25.0f)};

    std::vector<ClipDescription> &clips = turret.clips;
    clips.push_back({"Turret_Inactive",
                     8,
                     2.0f,
                     kClipLoop,
                     {},
                     {{0.0f, retracted}, {0.5f, Join(retracted, {Turn("head", 0, 4.0f)})}, {1.0f, retracted}}});
    // At 360 degrees the head looks as it does at 0, so the loop shows no jump. The easing spans
    // the whole turn, so the head slows to a stop once per round.
    clips.push_back(
        {"Turret_Spinning_From_Ceiling", 16, 1.0f, kClipLoop, {}, {{0.0f, multi}, {1.0f, {Turn("head", 0, 360.0f)}}}});
    // Works in two stages because the middle pose differs from the sleeping one only in the height
    // of the head: first the head rises by 34 with the barrels still in, then the first barrel
    // comes out. The barrels' offsets in both poses have to stay equal for that.
    clips.push_back(
        {"Turret_Single_Activation", 20, 1.0f, kClipOnce, {}, {{0.0f, retracted}, {0.5f, raisedIn}, {1.0f, single}}});
    // The peak at 0.3 falls between frames 2 and 3 of 8, at t = 0.25 and 0.375, so no baked frame
    // holds it exactly. Frame 2 reaches Ease(0.25 / 0.3) = 0.93 of the kick and frame 3 still has
    // 0.97 of it.
    clips.push_back(
        {"Turret_Single_Shot_Frame", 8, 0.3f, kClipOnce, {}, {{0.0f, single}, {0.3f, singleShot}, {1.0f, single}}});
    clips.push_back(
        {"Turret_Multi_Activation", 20, 1.0f, kClipOnce, {}, {{0.0f, retracted}, {0.5f, raisedIn}, {1.0f, multi}}});
    clips.push_back(
        {"Turret_Multi_Shot_Frame", 8, 0.3f, kClipOnce, {}, {{0.0f, multi}, {0.3f, multiShot}, {1.0f, multi}}});
    clips.push_back({"Turret_Floating_Single_Activation",
                     20,
                     1.0f,
                     kClipOnce,
                     {},
                     {{0.0f, Join(hover, retracted)}, {0.5f, Join(hover, raisedIn)}, {1.0f, Join(hover, single)}}});
    // The bob adds 8 to the hover's 40, so the base goes to 48 and back. The clip is one that
    // plays once, but it starts and ends in the same pose and can follow itself without a jump.
    clips.push_back({"Turret_Floating_Single_Idle",
                     16,
                     0.8f,
                     kClipOnce,
                     {},
                     {{0.0f, Join(hover, single)},
                      {0.5f, Join(hover, single, {Shift("base", 0.0f, 8.0f, 0.0f)})},
                      {1.0f, Join(hover, single)}}});
    clips.push_back({"Turret_Floating_Multi_Activation",
                     20,
                     1.0f,
                     kClipOnce,
                     {},
                     {{0.0f, Join(hover, retracted)}, {0.5f, Join(hover, raisedIn)}, {1.0f, Join(hover, multi)}}});
    // The hover alone is enough here, since the pose with all barrels out is empty and joining it
    // would add nothing.
    clips.push_back({"Turret_Floating_Multi_Idle",
                     16,
                     0.8f,
                     kClipOnce,
                     {},
                     {{0.0f, hover}, {0.5f, Join(hover, {Shift("base", 0.0f, 8.0f, 0.0f)})}, {1.0f, hover}}});
    // The jolt throws the head up by 8 and forward by 25 degrees, against the backward tilt of a
    // shot. It then falls to -40, lower than the -34 at which it sleeps, and stays there askew.
    clips.push_back({"Turret_Single_Shot_Death",
                     24,
                     1.2f,
                     kClipHold,
                     {},
                     {{0.0f, single}, {0.25f, Join(single, jolt)}, {1.0f, slumped}}});
    clips.push_back({"Turret_Multi_Shot_Death",
                     24,
                     1.2f,
                     kClipHold,
                     {},
                     {{0.0f, multi}, {0.25f, Join(multi, jolt)}, {1.0f, slumped}}});
    return turret;
}

} // namespace meshgen
