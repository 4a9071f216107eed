// The characters' content as the build stages it: the player's and the puppet's rigs in the mesh list, their clips
// under the names and frame numbers the character code polls, the player's upper-body mask, their indexed tone
// sounds and the effect textures, all read back through the engine's own readers.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/OggDecoder.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StagedContent.h"
#include "tests/support/StagedContentReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kOnce = 0;
constexpr int32_t kLoop = 1;
constexpr int32_t kHold = 3;

// The clips the character code starts, with the end action it relies on and the frames it polls.
struct ExpectedClip {
    const char *name;
    int32_t mode;
    std::vector<int32_t> polled;
};

const std::vector<ExpectedClip> &PlayerClips() {
    static const std::vector<ExpectedClip> clips = {
        {PlayerClip::kIdle, kLoop, {}},
        {PlayerClip::kWalkFront, kLoop, {7, 28}},
        {PlayerClip::kWalkBack, kLoop, {5, 20}},
        {PlayerClip::kWalkLeft, kLoop, {5, 15}},
        {PlayerClip::kWalkRight, kLoop, {5, 15}},
        {PlayerClip::kPreJump, kOnce, {}},
        {PlayerClip::kJumpRising, kOnce, {}},
        {PlayerClip::kJumpHighest, kOnce, {}},
        {PlayerClip::kJumpFalling, kOnce, {}},
        {PlayerClip::kJumpLanding, kOnce, {}},
        {PlayerClip::kEntranceIdle, kLoop, {}},
        {PlayerClip::kEntranceIdleLook, kOnce, {}},
        {PlayerClip::kDeath, kHold, {}},
        {PlayerClip::kLaunchPuppet, kOnce, {}},
        {PlayerClip::kLightAttack1, kOnce, {}},
        {PlayerClip::kLightAttack1ToLightAttack2, kOnce, {}},
        {PlayerClip::kHeavyAttack, kOnce, {}},
        {PlayerClip::kCallbackPuppet, kOnce, {18}},
        {PlayerClip::kFlinch, kOnce, {}},
        {PlayerClip::kIdleToPullForward, kOnce, {}},
        {PlayerClip::kPullForward, kOnce, {}},
        {PlayerClip::kPullForwardToIdle, kOnce, {46}},
        {PlayerClip::kRiding, kLoop, {}},
        {PlayerClip::kRevivingPuppet, kLoop, {8}},
        {PlayerClip::kRevivingPuppetFast, kLoop, {8}},
    };
    return clips;
}

const std::vector<ExpectedClip> &PuppetClips() {
    static const std::vector<ExpectedClip> clips = {
        {PuppetClip::kIdleDefense, kLoop, {}},
        {PuppetClip::kMoveDefense, kLoop, {}},
        {PuppetClip::kIdleOffense, kLoop, {}},
        {PuppetClip::kMoveOffense, kLoop, {}},
        {PuppetClip::kLightAttack1, kOnce, {}},
        {PuppetClip::kLightAttack1ToLightAttack2, kOnce, {}},
        {PuppetClip::kLightAttack2EndToIdle, kOnce, {}},
        {PuppetClip::kLightAttack2ToLightAttack3, kOnce, {}},
        {PuppetClip::kLightAttack3ToLightAttack4, kOnce, {}},
        {PuppetClip::kHeavyAttack1, kOnce, {}},
        {PuppetClip::kHeavyAttack2, kOnce, {}},
        {PuppetClip::kMountedAttack, kOnce, {29}},
        {PuppetClip::kDashAttack, kOnce, {}},
        {PuppetClip::kDashAttackToIdle, kOnce, {}},
        {PuppetClip::kCharge, kOnce, {}},
        {PuppetClip::kChargeToDash, kOnce, {}},
        {PuppetClip::kWarpAway, kOnce, {}},
        {PuppetClip::kWarpBack, kOnce, {4}},
        {PuppetClip::kPullForwardStart, kOnce, {}},
        {PuppetClip::kPullForwardEnd, kOnce, {}},
        {PuppetClip::kFlinchOffense, kOnce, {}},
        {PuppetClip::kFlinchDefense, kOnce, {}},
        {PuppetClip::kDeath, kHold, {}},
        {PuppetClip::kRevive, kOnce, {}},
        {PuppetClip::kReviveExplosion, kOnce, {}},
        {PuppetClip::kEntranceIdleLook, kOnce, {}},
    };
    return clips;
}

// The clip names the character code tests but never starts: the pack makes none of them.
const char *const kUnmadeClips[] = {PlayerClip::kPlayerIdle,
                                    PlayerClip::kSlowCallback,
                                    PlayerClip::kSlowCallbackHopOn,
                                    PlayerClip::kLightAttack1EndToIdle,
                                    PlayerClip::kLightAttack2EndToIdle,
                                    PuppetClip::kLightAttack1ToIdle,
                                    PuppetClip::kIdleToPullback,
                                    PuppetClip::kPullback,
                                    PuppetClip::kPullbackToIdle};

struct Rig {
    const char *mesh;
    const std::vector<ExpectedClip> &clips;
};

using testing_support::FilesBelow;

class CharacterContent : public testing_support::StagedContent {
protected:
    void SetUp() override {
        StagedContent::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }

    // The walk, the mesh list, every clip and mask of the staged folder, and the two characters' meshes, with
    // what the readers printed.
    std::string LoadCharacters() {
        std::string printed = testing_support::ReadStagedMeshListAndClips();
        testing_support::CaptureOutput();
        for (const std::string &path : RawFolderLoader::AvatarMaskFiles) {
            std::ifstream in = Serializer::OpenFile(path);
            const AvatarMask *mask = Serializer::ReadAvatarMask(in);
            EXPECT_NE(mask, nullptr) << path;
            if (mask != nullptr && mask->GetName() == PlayerMask::kUpperBody) {
                upperBody_ = mask;
            }
        }
        for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
            VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
            if (mesh.fullPath_.find("Characters") != std::string::npos) {
                EXPECT_TRUE(mesh.Load()) << mesh.fullPath_;
            }
        }
        return printed + testing_support::TakeCapturedOutput();
    }

    // The slot the mesh list files the named mesh in; -1 when it files none of that name.
    static int32_t SlotOf(const std::string &name) {
        for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
            if (MeshSlots[static_cast<size_t>(slot)].name_ == name) {
                return slot;
            }
        }
        return -1;
    }

    const AvatarMask *upperBody_ = nullptr;
};

// Where a vertex of the mesh is in a frame of its table: its bones' frame-times-bind matrices, weighted.
Vector3D Skinned(const VulkanMesh &mesh, const Vertex &vertex, size_t frame) {
    Vector3D sum(0.0f, 0.0f, 0.0f);
    const Vector3D rest(vertex.position[0], vertex.position[1], vertex.position[2]);
    for (int k = 0; k < 4; ++k) {
        const float weight = vertex.boneWeights[k];
        if (weight <= 0.0f) {
            continue;
        }
        const size_t bone = static_cast<size_t>(vertex.boneIds[k]);
        sum = sum + (mesh.animationFrames[frame][bone] * mesh.bindMatrices[bone]).TransformPoint(rest) * weight;
    }
    return sum;
}

TEST_F(CharacterContent, EveryFileOfThePackLoadsThroughTheEnginesReadersWithoutAMessage) {
    const std::string output = LoadCharacters();
    EXPECT_EQ(output, "") << "no clip, mask or mesh line is refused";
    for (const char *name : {"Player", "Puppet"}) {
        SCOPED_TRACE(name);
        const int32_t slot = SlotOf(name);
        ASSERT_GE(slot, 0) << "the mesh list files the rig";
        const VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        EXPECT_FALSE(mesh.vertices.empty());
        EXPECT_FALSE(mesh.animationFrames.empty());
        for (const std::vector<Matrix4x4> &frame : mesh.animationFrames) {
            ASSERT_EQ(frame.size(), mesh.bones.size()) << "a matrix per bone in every frame";
        }
    }
    ASSERT_EQ(SlotOf("Player"), 7);
    ASSERT_EQ(SlotOf("Puppet"), 8);
    EXPECT_GE(MeshSlots[7].bones.size(), 18u);
    EXPECT_LE(MeshSlots[7].bones.size(), 22u);
    EXPECT_GE(MeshSlots[8].bones.size(), 22u);
    EXPECT_LE(MeshSlots[8].bones.size(), 26u);
    EXPECT_EQ(MeshSlots[7].bones[0].name, "root");
    EXPECT_EQ(MeshSlots[8].bones[0].name, "root");
    bool seat = false;
    for (const MeshBone &bone : MeshSlots[8].bones) {
        seat = seat || bone.name == PuppetChild::kSeatBone;
    }
    EXPECT_TRUE(seat) << "the puppet carries the seat bone the player rides under";

    const std::vector<fs::path> textures = FilesBelow(stagedAssets_ / "Textures" / "Characters", ".dds");
    EXPECT_EQ(textures.size(), 7u);
    for (const fs::path &path : textures) {
        testing_support::CaptureOutput();
        DDSImageData *data = ddsLoader::Load(path.string());
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        ASSERT_NE(data, nullptr) << path;
        EXPECT_GT(data->width, 0) << path;
        ddsLoader::Free(data);
    }
    const std::vector<fs::path> sounds = FilesBelow(stagedAssets_ / "Sounds" / "Characters", ".ogg");
    EXPECT_EQ(sounds.size(), 27u + 18u);
    for (const fs::path &path : sounds) {
        audio::PcmData pcm;
        std::string error;
        EXPECT_TRUE(audio::DecodeOggFile(path, pcm, error)) << path << ": " << error;
        EXPECT_GT(pcm.FrameCount(), 0u) << path;
    }
}

// Every listed clip is found by name, plays its rig's slot with the end action the code relies on, lies inside
// that rig's frame table and runs past every frame the code polls; the names the code tests but never starts
// are not made.
TEST_F(CharacterContent, EveryClipResolvesOnItsRigsFrameTableAndRunsPastItsPolledFrames) {
    LoadCharacters();
    std::set<std::string> listed;
    for (const Rig &rig : {Rig{"Player", PlayerClips()}, Rig{"Puppet", PuppetClips()}}) {
        const int32_t slot = SlotOf(rig.mesh);
        ASSERT_GE(slot, 0) << rig.mesh;
        const VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        for (const ExpectedClip &expected : rig.clips) {
            SCOPED_TRACE(expected.name);
            listed.insert(expected.name);
            const Animation *clip = AssetManager::FindAnimation(expected.name);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->meshID, static_cast<uint32_t>(slot));
            EXPECT_EQ(clip->playMode, expected.mode);
            EXPECT_GT(clip->duration, 0.0f);
            EXPECT_GE(clip->startingKeyFrame, 0);
            EXPECT_LT(clip->startingKeyFrame, clip->endingKeyFrame);
            EXPECT_LT(static_cast<size_t>(clip->endingKeyFrame), mesh.animationFrames.size())
                << "inside the frame table";
            const int32_t frames = clip->endingKeyFrame - clip->startingKeyFrame;
            for (int32_t polled : expected.polled) {
                EXPECT_LT(polled, frames) << "the clip reaches polled frame " << polled;
            }
        }
    }
    for (const char *name : kUnmadeClips) {
        EXPECT_EQ(AssetManager::FindAnimation(name), nullptr) << name;
    }
    // Nothing of the two prefixes beyond the listed clips.
    for (const auto &[uid, clip] : AssetManager::AnimationMap) {
        const std::string name = clip->GetName();
        if (name.rfind("MC_", 0) == 0 || name.rfind("Puppet_", 0) == 0) {
            EXPECT_TRUE(listed.contains(name)) << name << " is not a listed clip";
        }
    }
    EXPECT_EQ(listed.size(), 25u + 26u);
}

// Skinned on the CPU from the loaded mesh, every clip moves some vertex of its rig by more than a few centimetres
// between its frames: no clip shows a still figure.
TEST_F(CharacterContent, EveryClipMovesItsRigsSilhouette) {
    LoadCharacters();
    for (const Rig &rig : {Rig{"Player", PlayerClips()}, Rig{"Puppet", PuppetClips()}}) {
        const int32_t slot = SlotOf(rig.mesh);
        ASSERT_GE(slot, 0) << rig.mesh;
        const VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        for (const ExpectedClip &expected : rig.clips) {
            SCOPED_TRACE(expected.name);
            const Animation *clip = AssetManager::FindAnimation(expected.name);
            ASSERT_NE(clip, nullptr);
            ASSERT_LT(static_cast<size_t>(clip->endingKeyFrame), mesh.animationFrames.size());
            float largest = 0.0f;
            for (int32_t f = clip->startingKeyFrame + 1; f <= clip->endingKeyFrame; ++f) {
                for (size_t v = 0; v < mesh.vertices.size(); v += 4) {
                    const Vector3D first = Skinned(mesh, mesh.vertices[v], static_cast<size_t>(clip->startingKeyFrame));
                    const Vector3D now = Skinned(mesh, mesh.vertices[v], static_cast<size_t>(f));
                    largest = std::max(largest, (now - first).Length());
                }
            }
            EXPECT_GT(largest, 5.0f) << "mesh units (centimetres)";
        }
    }
}

// The upper-body mask has one value per bone of the player's rig, set exactly for the spine and arm bones, and
// every parent it names is a bone of that rig.
TEST_F(CharacterContent, TheUpperBodyMaskSelectsTheSpineAndArmBonesOfThePlayersRig) {
    LoadCharacters();
    ASSERT_NE(upperBody_, nullptr);
    const int32_t slot = SlotOf("Player");
    ASSERT_GE(slot, 0);
    const VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
    ASSERT_EQ(upperBody_->values_.size(), mesh.bones.size());
    ASSERT_EQ(upperBody_->parents_.size(), mesh.bones.size());
    int32_t selected = 0;
    for (size_t i = 0; i < mesh.bones.size(); ++i) {
        const std::string &name = mesh.bones[i].name;
        SCOPED_TRACE(name);
        const bool upper = name.rfind("spine", 0) == 0 || name.find("arm") != std::string::npos ||
                           name.rfind("hand", 0) == 0 || name.rfind("shoulder", 0) == 0;
        EXPECT_EQ(upperBody_->values_[i] != 0, upper);
        selected += upper ? 1 : 0;
        EXPECT_GE(upperBody_->parents_[i], 0);
        EXPECT_LT(upperBody_->parents_[i], static_cast<int32_t>(mesh.bones.size()));
        EXPECT_EQ(upperBody_->parents_[i], mesh.bones[i].referenceIndex) << "a bone follows its own parent";
    }
    EXPECT_GE(selected, 9) << "three spine bones and at least three bones per arm";
    // The legs, pelvis, root and head are left to the base layer.
    EXPECT_LT(selected, static_cast<int32_t>(mesh.bones.size()) - 6);
}

// Each character sound is mono, and its pitch tells its index: 25 Hz apart from 200 Hz for the player's table and
// from 900 Hz for the puppet's; the files cover exactly the table's indices, and exactly the looping entries begin
// "L_".
TEST_F(CharacterContent, EachSoundIsAMonoToneTellingItsIndexAndOnlyTheLoopsAreLoopFiles) {
    struct Table {
        const char *folder;
        int base;
        int count;
        std::set<int> loops;
    };
    for (const Table &table : {Table{"Player", 200, 27, {4, 21}}, Table{"Puppet", 900, 18, {13}}}) {
        SCOPED_TRACE(table.folder);
        std::map<int, std::string> byIndex;
        std::set<int> loops;
        for (const fs::path &path : FilesBelow(stagedAssets_ / "Sounds" / "Characters" / table.folder, ".ogg")) {
            std::string stem = path.stem().string();
            const bool loop = stem.rfind("L_", 0) == 0;
            if (loop) {
                stem = stem.substr(2);
            }
            ASSERT_GE(stem.size(), 3u) << path;
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(stem[0])) &&
                        std::isdigit(static_cast<unsigned char>(stem[1])) && stem[2] == '_')
                << path << " begins with its two-digit index";
            const int index = std::stoi(stem.substr(0, 2));
            EXPECT_TRUE(byIndex.emplace(index, path.filename().string()).second) << "index " << index << " twice";
            if (loop) {
                loops.insert(index);
            }

            testing_support::Tone tone;
            std::string error;
            ASSERT_TRUE(testing_support::ReadTone(path, tone, error)) << path << ": " << error;
            EXPECT_EQ(tone.channels, 1) << path;
            EXPECT_NEAR(tone.frequency, static_cast<float>(table.base + 25 * index), 5.0f) << path;
        }
        ASSERT_EQ(byIndex.size(), static_cast<size_t>(table.count));
        EXPECT_EQ(byIndex.begin()->first, 0);
        EXPECT_EQ(byIndex.rbegin()->first, table.count - 1) << "indices 0 to count - 1, each once";
        EXPECT_EQ(loops, table.loops);
    }
}

// The staged collision matrix reads without a refused line; the demo's rows stay, the player's, the pulled
// player's and the puppet's layers meet the ground layers, the puppet's and the enemies' bodies meet, the hitboxes
// and explosions meet the enemies and the bullets, the no-send-out zones meet both of the puppet's tags, the hazards
// every character, the checkpoint the player and the exit walk's volumes the player and the puppet.
TEST_F(CharacterContent, TheCollisionMatrixGivesTheCharactersLayersTheirPartners) {
    std::string output;
    std::map<std::string, std::vector<std::string>> matrix =
        testing_support::ReadCollisionMatrix(stagedAssets_, output);
    EXPECT_EQ(output, "");
    using Names = std::vector<std::string>;
    const Names ground = {"Floor", "Obstacle", "FloorProp", "None"};
    EXPECT_EQ(matrix["Player"], (Names{"Floor", "Props", "Obstacle", "FloorProp", "None"}));
    EXPECT_EQ(matrix["Props"], (Names{"Floor", "Props"}));
    EXPECT_EQ(matrix["PulledPlayer"], ground);
    // The puppet walks and dashes into the enemies' bodies, which stand on the ground and push one another.
    const Names groundAndEnemies = {"Floor", "Obstacle", "FloorProp", "None", "Enemy"};
    for (const char *layer : {"Puppet", "PuppetDashing"}) {
        EXPECT_EQ(matrix[layer], groundAndEnemies) << layer;
    }
    EXPECT_EQ(matrix["Enemy"], (Names{"Floor", "Obstacle", "Enemy"}));
    // Each kind of the puppet's attacks on a layer of its own, which bullets meet too.
    for (const char *attack : {"LightAttack", "HeavyAttack", "MountedAttack", "Explosion"}) {
        EXPECT_EQ(matrix[attack], (Names{"Enemy", "Bullet"})) << attack;
    }
    EXPECT_EQ(matrix["NoSendOutZone"], (Names{"Puppet", "PuppetDashing"}));
    // The hazard volumes catch every character; the checkpoint only the player, walking or pulled.
    EXPECT_EQ(matrix["Hazard"], (Names{"Player", "PulledPlayer", "Puppet", "PuppetDashing", "Enemy"}));
    EXPECT_EQ(matrix["Checkpoint"], (Names{"Player", "PulledPlayer"}));
    // The HUD's prompt volumes show for every kind of the characters.
    EXPECT_EQ(matrix["Prompt"], (Names{"Player", "PulledPlayer", "Puppet", "PuppetDashing"}));
    // The exit walk's volumes: its start meets the player or the puppet back with him, its end the walking puppet.
    EXPECT_EQ(matrix["Cinematic"], (Names{"Player", "PulledPlayer", "Puppet"}));
    // With the enemies' four layers (EnemyContentIntegrationTest), no other layer.
    EXPECT_EQ(matrix.size(), 19u) << "no other layer";
}

} // namespace
