// The enemies' content as the build stages it: the light enemy's, the heavy enemy's and the turret's rigs in the
// mesh list, their clips under the names the enemy code plays with the end actions it relies on, their indexed tone
// sounds and the bullet's, all read back through the engine's own readers and matched against the names the enemy
// prefabs are written from (tools/demo_scenes/EnemyContent.h); and the collision layers of their attacks.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StagedContent.h"
#include "tests/support/StagedContentReaders.h"
#include "tools/demo_scenes/EnemyContent.h"
#include "tools/mesh_generator/CharacterRigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace enemy = demo::enemy;

constexpr int32_t kOnce = 0;
constexpr int32_t kLoop = 1;
constexpr int32_t kHold = 3;

// The clips of each rig in the order of the enemy code's animation states, the end action each needs (an attack
// phase waits for its clip to end, an idle or a walk repeats, a death stays on its last frame) and the frames the
// code polls.
struct ExpectedClip {
    const char *name;
    int32_t mode;
    std::vector<int32_t> polled;
};
struct RigTable {
    const char *mesh;
    uint32_t slot;
    std::vector<ExpectedClip> clips;
};

const std::vector<RigTable> &Rigs() {
    static const std::vector<RigTable> rigs = {
        {"LightEnemy",
         9,
         {{"LE_Asleep", kLoop, {}},
          {"LE_WakeUp", kOnce, {}},
          {"LE_Idle", kLoop, {}},
          {"LE_Walk", kLoop, {6, 18}},
          {"LE_SpinPunch1_Anticipation", kOnce, {}},
          {"LE_SpinPunch2_Hold", kLoop, {}},
          {"LE_SpinPunch3_TransitionToSpin", kOnce, {}},
          {"LE_SpinPunch4_Cycle", kOnce, {}},
          {"LE_SpinPunch5_End", kOnce, {}},
          {"LE_Descend", kLoop, {}},
          {"LE_Landing", kOnce, {}},
          {"LE_Flinch", kOnce, {}},
          {"LE_Death", kHold, {}}}},
        {"HeavyEnemy",
         10,
         {{"EnemySentinel_v02_DisguiseLeft", kLoop, {}},
          {"EnemySentinel_v02_DisguiseLeftToIdle", kOnce, {}},
          {"EnemySentinel_v02_Idle", kLoop, {}},
          {"EnemySentinel_v02_WalkCycle", kLoop, {8, 24}},
          {"EnemySentinel_v02_IdleToWindUp", kOnce, {}},
          {"EnemySentinel_v02_WindUpCycle", kOnce, {}},
          {"EnemySentinel_v02_Slam", kOnce, {}},
          {"EnemySentinel_v02_SlamCooldown", kOnce, {}},
          {"EnemySentinel_v02_SlamToIdle", kOnce, {}},
          {"EnemySentinel_v02_Flinch", kOnce, {}},
          {"EnemySentinel_v02_Death", kHold, {}}}},
        // The turret fires only once its clip has ended, so its shot frames and floating idles end too.
        {"Turret",
         11,
         {{"Turret_Inactive", kLoop, {}},
          {"Turret_Spinning_From_Ceiling", kLoop, {}},
          {"Turret_Single_Activation", kOnce, {}},
          {"Turret_Single_Shot_Frame", kOnce, {}},
          {"Turret_Multi_Activation", kOnce, {}},
          {"Turret_Multi_Shot_Frame", kOnce, {}},
          {"Turret_Floating_Single_Activation", kOnce, {}},
          {"Turret_Floating_Single_Idle", kOnce, {}},
          {"Turret_Floating_Multi_Activation", kOnce, {}},
          {"Turret_Floating_Multi_Idle", kOnce, {}},
          {"Turret_Single_Shot_Death", kHold, {}},
          {"Turret_Multi_Shot_Death", kHold, {}}}},
    };
    return rigs;
}

template <std::size_t N> std::vector<std::string> Names(const std::array<const char *, N> &names) {
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> NamesOf(const RigTable &rig) {
    std::vector<std::string> names;
    for (const ExpectedClip &clip : rig.clips) {
        names.emplace_back(clip.name);
    }
    return names;
}

class EnemyContent : public testing_support::StagedContent {
protected:
    void SetUp() override {
        StagedContent::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }

    // The walk, the mesh list, every staged clip and the three enemies' meshes, with what the readers printed.
    std::string LoadEnemies() {
        std::string printed = testing_support::ReadStagedMeshListAndClips();
        testing_support::CaptureOutput();
        for (const RigTable &rig : Rigs()) {
            VulkanMesh &mesh = MeshSlots[rig.slot];
            EXPECT_TRUE(mesh.Load()) << mesh.fullPath_;
        }
        return printed + testing_support::TakeCapturedOutput();
    }
};

bool HasBone(const VulkanMesh &mesh, const std::string &name) {
    return std::any_of(mesh.bones.begin(), mesh.bones.end(),
                       [&name](const MeshBone &bone) { return bone.name == name; });
}

// The list files the three rigs in the slots the prefabs name, each with a skeleton and a matrix per bone in every
// frame; the bones the enemy code hangs its strings and trails from are there; no reader says a word.
TEST_F(EnemyContent, EveryRigLoadsInItsSlotWithTheBonesTheEnemyCodeFinds) {
    EXPECT_EQ(LoadEnemies(), "") << "no clip or mesh line is refused";
    EXPECT_EQ((std::vector<uint32_t>{enemy::light::kMesh, enemy::heavy::kMesh, enemy::turret::kMesh}),
              (std::vector<uint32_t>{Rigs()[0].slot, Rigs()[1].slot, Rigs()[2].slot}));
    for (const RigTable &rig : Rigs()) {
        SCOPED_TRACE(rig.mesh);
        const VulkanMesh &mesh = MeshSlots[rig.slot];
        EXPECT_EQ(mesh.name_, rig.mesh) << "the mesh list files the rig in its slot";
        EXPECT_NE(mesh.fullPath_.find("Enemies"), std::string::npos) << mesh.fullPath_;
        EXPECT_FALSE(mesh.vertices.empty());
        ASSERT_FALSE(mesh.animationFrames.empty());
        for (const std::vector<Matrix4x4> &frame : mesh.animationFrames) {
            ASSERT_EQ(frame.size(), mesh.bones.size()) << "a matrix per bone in every frame";
        }
    }
    const VulkanMesh &light = MeshSlots[enemy::light::kMesh];
    for (const char *bone : {enemy::light::kLeftStringBone, enemy::light::kRightStringBone,
                             enemy::light::kTrailBones[0], enemy::light::kTrailBones[1]}) {
        EXPECT_TRUE(HasBone(light, bone)) << bone;
    }
    const VulkanMesh &heavy = MeshSlots[enemy::heavy::kMesh];
    for (const char *bone :
         {enemy::heavy::kLeftStringBone, enemy::heavy::kRightStringBone, enemy::heavy::kTrailBones[0]}) {
        EXPECT_TRUE(HasBone(heavy, bone)) << bone;
    }
    // The light enemy's string bones are not the heavy one's: each enemy finds its own.
    EXPECT_FALSE(HasBone(light, enemy::heavy::kLeftStringBone));
    EXPECT_FALSE(HasBone(heavy, enemy::light::kLeftStringBone));
    // A base, a yawing head and three barrels.
    EXPECT_EQ(MeshSlots[enemy::turret::kMesh].bones.size(), 5u);
}

// Every clip the prefabs list resolves on an animator that lists them, plays its rig's slot inside the rig's frame
// table (the clips together fill it) and runs past every frame the code polls; played past its end it does what
// the enemy code waits for: a one-off ends, a loop starts again, a death holds its last frame. No other clip carries
// the rigs' prefixes.
TEST_F(EnemyContent, EveryClipResolvesOnItsAnimatorWithItsEndAction) {
    LoadEnemies();
    EXPECT_EQ(Names(enemy::light::kClips), NamesOf(Rigs()[0]));
    EXPECT_EQ(Names(enemy::heavy::kClips), NamesOf(Rigs()[1]));
    EXPECT_EQ(Names(enemy::turret::kClips), NamesOf(Rigs()[2]));
    const float savedDelta = DeltaTime;
    const float savedScale = TimeScale;
    TimeScale = 1.0f;
    std::set<std::string> listed;
    for (const RigTable &rig : Rigs()) {
        SCOPED_TRACE(rig.mesh);
        const VulkanMesh &mesh = MeshSlots[rig.slot];
        GameObject *object = MemoryPool::New<GameObject>(rig.mesh, Vector3D(0.0f, 0.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        ASSERT_NE(object, nullptr);
        Animator *animator = object->AddComponent<Animator>();
        for (const ExpectedClip &expected : rig.clips) {
            animator->animatorClips.push_back(AnimatorClip{expected.name});
        }
        animator->Init();
        int32_t lastFrame = -1;
        for (const ExpectedClip &expected : rig.clips) {
            SCOPED_TRACE(expected.name);
            listed.insert(expected.name);
            ASSERT_TRUE(animator->clips_.contains(expected.name)) << "the animator resolves the name";
            const Animation *clip = animator->clips_.at(expected.name);
            EXPECT_EQ(clip->playMode, expected.mode);
            EXPECT_EQ(clip->meshID, rig.slot);
            EXPECT_GT(clip->duration, 0.0f);
            EXPECT_LT(clip->startingKeyFrame, clip->endingKeyFrame);
            EXPECT_LT(static_cast<size_t>(clip->endingKeyFrame), mesh.animationFrames.size()) << "inside the table";
            lastFrame = std::max(lastFrame, clip->endingKeyFrame);
            for (int32_t polled : expected.polled) {
                EXPECT_LT(polled, clip->endingKeyFrame - clip->startingKeyFrame) << "polled frame " << polled;
            }

            animator->Restart(expected.name, Animator::kBaseLayer);
            DeltaTime = 0.0f;
            animator->OnUpdate();
            EXPECT_FALSE(animator->IsDone()) << "a clip that has just started runs";
            // The frame that reaches the end, then the one that runs the end action.
            DeltaTime = clip->duration + 0.01f;
            animator->OnUpdate();
            EXPECT_TRUE(animator->IsDone()) << "at its end";
            DeltaTime = 0.01f;
            animator->OnUpdate();
            EXPECT_EQ(animator->IsDone(), expected.mode != kLoop) << "past its end";
            EXPECT_EQ(animator->IsPlaying(expected.name), expected.mode == kLoop) << "past its end";
            EXPECT_EQ(animator->layers_.at(Animator::kBaseLayer).holding, expected.mode == kHold);
        }
        EXPECT_EQ(static_cast<size_t>(lastFrame) + 1, mesh.animationFrames.size()) << "the clips fill the table";
        GameObject::Destroy(object);
    }
    DeltaTime = savedDelta;
    TimeScale = savedScale;
    for (const auto &[uid, clip] : AssetManager::AnimationMap) {
        const std::string name = clip->GetName();
        for (const char *prefix : {"LE_", "EnemySentinel_", "Turret_"}) {
            if (name.rfind(prefix, 0) == 0) {
                EXPECT_TRUE(listed.contains(name)) << name << " is not a listed clip";
            }
        }
    }
    EXPECT_EQ(listed.size(), 13u + 11u + 12u);
}

// The rigs' descriptions, which the clips are written from, poll the frames of the table, each inside its clip, and
// the footstep frames the prefabs are written with are frames the walks poll; the footstep and spin sound counts
// match the sound lists.
TEST_F(EnemyContent, TheFootstepFramesAreFramesTheWalksPoll) {
    const std::vector<meshgen::CharacterDescription> descriptions = {
        meshgen::LightEnemyDescription(), meshgen::HeavyEnemyDescription(), meshgen::TurretDescription()};
    for (size_t r = 0; r < descriptions.size(); ++r) {
        const RigTable &rig = Rigs()[r];
        SCOPED_TRACE(rig.mesh);
        EXPECT_EQ(descriptions[r].slot, rig.slot);
        ASSERT_EQ(descriptions[r].clips.size(), rig.clips.size());
        for (size_t c = 0; c < rig.clips.size(); ++c) {
            const meshgen::ClipDescription &made = descriptions[r].clips[c];
            SCOPED_TRACE(made.name);
            EXPECT_EQ(made.name, rig.clips[c].name);
            EXPECT_EQ(made.playMode, rig.clips[c].mode);
            EXPECT_EQ(made.polledFrames, rig.clips[c].polled);
            for (int32_t polled : made.polledFrames) {
                EXPECT_GE(polled, 0);
                EXPECT_LT(polled, made.frameCount);
            }
        }
    }
    struct Walk {
        const std::vector<int32_t> &polled;
        std::vector<int32_t> footsteps;
    };
    for (const Walk &walk :
         {Walk{Rigs()[0].clips[3].polled, {enemy::light::kFootstepFrames.begin(), enemy::light::kFootstepFrames.end()}},
          Walk{Rigs()[1].clips[3].polled,
               {enemy::heavy::kFootstepFrames.begin(), enemy::heavy::kFootstepFrames.end()}}}) {
        EXPECT_FALSE(walk.footsteps.empty());
        for (int32_t frame : walk.footsteps) {
            EXPECT_NE(std::find(walk.polled.begin(), walk.polled.end(), frame), walk.polled.end()) << frame;
        }
    }
    // The light enemy: footsteps from index 5, then its spin sounds; the heavy enemy: footsteps from index 6.
    auto named = [](const char *sound, const char *what) { return std::string(sound).find(what) != std::string::npos; };
    for (uint32_t k = 0; k < enemy::light::kFootstepSounds; ++k) {
        EXPECT_TRUE(named(enemy::light::kSounds[5 + k], "Footstep")) << enemy::light::kSounds[5 + k];
    }
    for (uint32_t k = 0; k < enemy::light::kSpinSounds; ++k) {
        const char *sound = enemy::light::kSounds[5 + enemy::light::kFootstepSounds + k];
        EXPECT_TRUE(named(sound, "Spin")) << sound;
    }
    EXPECT_TRUE(named(enemy::light::kSounds[6], "Spin")) << "the spin leaf plays sound 6";
    for (uint32_t k = 0; k < enemy::heavy::kFootstepSounds; ++k) {
        EXPECT_TRUE(named(enemy::heavy::kSounds[6 + k], "Footstep")) << enemy::heavy::kSounds[6 + k];
    }
}

// Each enemy sound is mono and its pitch tells its index: 25 Hz apart from 1400 Hz for the light enemy's table, from
// 1700 Hz for the heavy enemy's, from 2000 Hz for the turret's, and the bullet's at 2200 Hz. Every name of the
// prefabs' sound lists is a staged file at its index, a folder holds nothing else, exactly the sounds the code loops
// begin "L_", and each list is as long as the code needs.
TEST_F(EnemyContent, EachSoundIsAMonoToneTellingItsIndexAndOnlyTheLoopsLoop) {
    struct Table {
        const char *folder;
        int base;
        std::vector<std::string> names;
        std::size_t least; // the highest index the enemy code plays, plus one
        std::set<size_t> loops;
    };
    const Table tables[] = {
        {"LightEnemy", 1400, Names(enemy::light::kSounds), 7, {enemy::light::kSounds.size() - 1}},
        {"HeavyEnemy",
         1700,
         Names(enemy::heavy::kSounds),
         8,
         {enemy::heavy::kSounds.size() - 2, enemy::heavy::kSounds.size() - 1}},
        {"Turret", 2000, Names(enemy::turret::kSounds), 5, {4}},
        {"Bullet", 2200, Names(enemy::bullet::kSounds), 1, {}},
    };
    for (const Table &table : tables) {
        SCOPED_TRACE(table.folder);
        EXPECT_GE(table.names.size(), table.least);
        std::set<fs::path> staged;
        for (const fs::directory_entry &entry :
             fs::directory_iterator(stagedAssets_ / "Sounds" / "Enemies" / table.folder)) {
            staged.insert(entry.path());
        }
        EXPECT_EQ(staged.size(), table.names.size()) << "the folder holds the list's sounds and nothing else";
        for (size_t i = 0; i < table.names.size(); ++i) {
            std::string relative = table.names[i] + ".ogg";
            std::replace(relative.begin(), relative.end(), '\\', '/');
            const fs::path path = stagedAssets_ / "Sounds" / relative;
            SCOPED_TRACE(path.string());
            ASSERT_TRUE(staged.contains(path));
            std::string stem = path.stem().string();
            const bool loop = stem.rfind("L_", 0) == 0;
            EXPECT_EQ(loop, table.loops.contains(i)) << "index " << i;
            stem = loop ? stem.substr(2) : stem;
            ASSERT_GE(stem.size(), 3u);
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(stem[0])) &&
                        std::isdigit(static_cast<unsigned char>(stem[1])) && stem[2] == '_')
                << "begins with its two-digit index";
            EXPECT_EQ(std::stoi(stem.substr(0, 2)), static_cast<int>(i));

            testing_support::Tone tone;
            std::string error;
            ASSERT_TRUE(testing_support::ReadTone(path, tone, error)) << error;
            EXPECT_EQ(tone.channels, 1) << "mono, for 3D playback";
            EXPECT_NEAR(tone.frequency, static_cast<float>(table.base + 25 * static_cast<int>(i)), 5.0f);
        }
    }
}

// The layers of the enemies' volumes and of the puppet's attacks read from the staged matrix as these rows; a pair
// of layers meets when either row lists the other, and no pair is listed both ways (it would be tested, and its
// trigger delivered, twice a pass). The spin and the slam meet the player and the puppet and never an enemy; the
// bullet meets them, the ground, the walls and each kind of the puppet's attacks; the activator only the player
// and the puppet.
TEST_F(EnemyContent, TheEnemyLayersMeetThePlayerAndThePuppetAndNeverAnEnemy) {
    std::string output;
    std::map<std::string, std::vector<std::string>> matrix =
        testing_support::ReadCollisionMatrix(stagedAssets_, output);
    EXPECT_EQ(output, "");

    using Names = std::vector<std::string>;
    const Names characters = {"Player", "PulledPlayer", "Puppet", "PuppetDashing"};
    const std::map<std::string, Names> rows = {
        {"LightAttack", {"Enemy", "Bullet"}},
        {"HeavyAttack", {"Enemy", "Bullet"}},
        {"MountedAttack", {"Enemy", "Bullet"}},
        {"Explosion", {"Enemy", "Bullet"}},
        {"LE_SpinAttack", characters},
        {"EnemyAttack", characters},
        {"Bullet", {"Player", "PulledPlayer", "Puppet", "Floor", "Obstacle"}},
        {"EnemyActivator", {"Player", "PulledPlayer", "Puppet"}},
        {"Enemy", {"Floor", "Obstacle", "Enemy"}},
    };
    for (const auto &[layer, partners] : rows) {
        EXPECT_EQ(matrix[layer], partners) << layer;
    }
    // The names the enemy prefabs are written with have these rows.
    for (const char *layer : {enemy::kBodyLayer, enemy::kSpinAttackLayer, enemy::kAttackLayer, enemy::kBulletLayer,
                              enemy::kActivatorLayer}) {
        EXPECT_TRUE(rows.contains(layer)) << layer;
    }

    auto lists = [&matrix](const std::string &a, const std::string &b) {
        const auto found = matrix.find(a);
        return found != matrix.end() && std::count(found->second.begin(), found->second.end(), b) > 0;
    };
    struct Pair {
        const char *a;
        const char *b;
        bool meets;
    };
    std::vector<Pair> pairs;
    for (const char *volume : {"LE_SpinAttack", "EnemyAttack"}) {
        for (const std::string &character : characters) {
            pairs.push_back({volume, character.c_str(), true});
        }
        pairs.push_back({volume, "Enemy", false});
        pairs.push_back({volume, "Bullet", false});
    }
    for (const char *other : {"Player", "PulledPlayer", "Puppet", "Floor", "Obstacle", "LightAttack", "HeavyAttack",
                              "MountedAttack", "Explosion"}) {
        pairs.push_back({"Bullet", other, true});
    }
    for (const char *other : {"Enemy", "Bullet", "LE_SpinAttack", "EnemyAttack", "EnemyActivator"}) {
        pairs.push_back({"Bullet", other, false});
    }
    for (const char *other : {"Player", "PulledPlayer", "Puppet"}) {
        pairs.push_back({"EnemyActivator", other, true});
    }
    for (const char *other : {"PuppetDashing", "Enemy", "Bullet"}) {
        pairs.push_back({"EnemyActivator", other, false});
    }
    for (const char *attack : {"LightAttack", "HeavyAttack", "MountedAttack", "Explosion"}) {
        pairs.push_back({attack, "Enemy", true});
    }
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(std::string(pair.a) + " and " + pair.b);
        EXPECT_EQ(lists(pair.a, pair.b) || lists(pair.b, pair.a), pair.meets);
        if (std::string(pair.a) != pair.b) {
            EXPECT_FALSE(lists(pair.a, pair.b) && lists(pair.b, pair.a)) << "listed both ways";
        }
    }
}

} // namespace
