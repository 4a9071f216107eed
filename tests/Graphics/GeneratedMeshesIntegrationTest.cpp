// The meshes the build writes into the staged folder, found by the raw folder walk and filed through the engine's
// own mesh list, then read by the real reader.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StagedContent.h"
#include "tools/mesh_generator/CharacterRigs.h"
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using GeneratedMeshes = testing_support::StagedContent;

float Radius(const VulkanMesh &mesh) {
    float largest = 0.0f;
    for (const Vertex &v : mesh.vertices) {
        largest = std::max(largest, std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                              v.position[2] * v.position[2]));
    }
    return largest;
}

// The walk finds the twelve meshes and hands them to the registry before it is ready; the list names all twelve in
// slots 0 to 11, so none is filed twice, and every one reads; the first seven with the counts and bounds they were
// made with (the two characters and the three enemies have tests of their own).
TEST_F(GeneratedMeshes, TheWalkHandsThemOverAndTheListFilesEachOnceInItsSlot) {
    testing_support::CaptureOutput();
    RawFolderLoader::Init();
    ASSERT_EQ(RawFolderLoader::MeshFiles.size(), 12u);
    EXPECT_EQ(PendingMeshFiles, RawFolderLoader::MeshFiles);

    VulkanMesh::InitBuiltInMeshes();
    ASSERT_TRUE(VulkanMesh::LoadMegaMesh(AssetRoot + "MegaMesh.mgm"));
    EXPECT_TRUE(PendingMeshFiles.empty());
    EXPECT_EQ(MeshLoadQueue, (std::deque<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(MeshFreeSlots.size(), 300u - 12u - 4u) << "the built-in slots are never free";
    for (int32_t slot : MeshLoadQueue) {
        EXPECT_TRUE(MeshSlots[slot].Load()) << MeshSlots[slot].fullPath_;
    }
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "no line of a generated mesh is refused";

    struct Expected {
        const char *name;
        size_t vertices;
        size_t triangles;
        float radius; // mesh units
        size_t bones;
        size_t frames;
    };
    const Expected expected[] = {
        {"FloorTile", 24, 12, std::sqrt(500.0f * 500.0f * 2 + 20.0f * 20.0f), 0, 0},
        {"Crate", 24, 12, std::sqrt(3 * 50.0f * 50.0f), 0, 0},
        {"Pillar", 8 * 4 + 16 * 3, 16 + 16, std::sqrt(50.0f * 50.0f + 400.0f * 400.0f), 0, 0},
        {"Ramp", 3 * 4 + 2 * 3, 6 + 2, std::sqrt(100.0f * 100.0f + 200.0f * 200.0f + 200.0f * 200.0f), 0, 0},
        {"Step", 24, 12, std::sqrt(100.0f * 100.0f + 25.0f * 25.0f + 50.0f * 50.0f), 0, 0},
        {"SkinnedBar", 48, 24, std::sqrt(25.0f * 25.0f * 2 + 200.0f * 200.0f), 2, 3},
        // Eleven boxes, one on each bone but the root; the head's top corners are the farthest.
        {"TestFigure", 11 * 24, 11 * 12, std::sqrt(12.0f * 12.0f * 2 + 187.0f * 187.0f), 12, 30},
    };
    for (int32_t slot = 0; slot < 7; ++slot) {
        const VulkanMesh &mesh = MeshSlots[slot];
        const Expected &e = expected[slot];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(mesh.name_, e.name);
        EXPECT_EQ(mesh.slotIndex, slot);
        EXPECT_EQ(mesh.vertices.size(), e.vertices);
        EXPECT_EQ(mesh.indices.size(), 3 * e.triangles);
        EXPECT_NEAR(Radius(mesh), e.radius, 1e-2f);
        EXPECT_NEAR(mesh.boundingRadius, 0.01f * e.radius, 1e-4f);
        EXPECT_EQ(mesh.bones.size(), e.bones);
        EXPECT_EQ(mesh.animationFrames.size(), e.frames);
        for (const Vertex &v : mesh.vertices) {
            const float length =
                std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
            EXPECT_NEAR(length, 1.0f, 1e-4f) << "unit normals";
        }
    }

    // The skinned bar: the lower box on bone 0, the upper on bone 1; the tip's bind matrix takes the joint to the
    // origin and its rest pose brings it back, so rest frame x bind is the identity.
    const VulkanMesh &bar = MeshSlots[5];
    ASSERT_EQ(bar.bones.size(), 2u);
    EXPECT_EQ(bar.bones[0].name, "root");
    EXPECT_EQ(bar.bones[1].name, "tip");
    EXPECT_EQ(bar.bones[1].referenceIndex, 0);
    EXPECT_EQ(bar.bones[1].offset, Vector3D(0, 100, 0));
    EXPECT_EQ(bar.vertices[0].boneIds[0], 0.0f);
    EXPECT_EQ(bar.vertices[47].boneIds[0], 1.0f);
    EXPECT_EQ(bar.vertices[47].boneWeights[0], 1.0f);
    ASSERT_EQ(bar.animationFrames.size(), 3u);
    EXPECT_EQ(bar.animationFrames[0][1] * bar.bindMatrices[1], Matrix4x4());
    const Vector3D bent = (bar.animationFrames[1][1] * bar.bindMatrices[1]).TransformPoint(Vector3D(0, 200, 0));
    EXPECT_NEAR(bent.x, -100.0f * std::sin(3.1415927f / 4.0f), 1e-3f) << "bent 45 degrees about the joint";
    EXPECT_NEAR(bent.y, 100.0f + 100.0f * std::cos(3.1415927f / 4.0f), 1e-3f);
}

// The figure's clips and arm mask, written by the build with the engine's own writers, read back through the
// asset manager's readers with the generator's frame ranges, durations, end actions and uids; every clip's "meshID"
// is the slot the mesh list files the figure in, and the mask has a value and a parent per bone of that mesh.
TEST_F(GeneratedMeshes, TheFiguresClipsAndArmMaskReadBackFromTheStagedFolder) {
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    testing_support::CaptureOutput();
    RawFolderLoader::Init();
    VulkanMesh::InitBuiltInMeshes();
    ASSERT_TRUE(VulkanMesh::LoadMegaMesh(AssetRoot + "MegaMesh.mgm"));
    const std::vector<meshgen::FigureClip> made = meshgen::FigureClips();
    // The figure's clips and mask beside the characters' and the enemies'.
    std::size_t clips = made.size();
    for (const meshgen::CharacterDescription &rig :
         {meshgen::PlayerDescription(), meshgen::PuppetDescription(), meshgen::LightEnemyDescription(),
          meshgen::HeavyEnemyDescription(), meshgen::TurretDescription()}) {
        clips += rig.clips.size();
    }
    ASSERT_EQ(RawFolderLoader::AnimationFiles.size(), clips);
    ASSERT_EQ(RawFolderLoader::AvatarMaskFiles.size(), 2u);
    for (const std::string &path : RawFolderLoader::AnimationFiles) {
        std::ifstream in = Serializer::OpenFile(path);
        ASSERT_NE(Animation::Load(in), nullptr) << path;
    }
    ASSERT_NE(RawFolderLoader::AvatarMaskFiles[0].find("Figure_ArmR.ask"), std::string::npos) << "walked by name";
    std::ifstream maskFile = Serializer::OpenFile(RawFolderLoader::AvatarMaskFiles[0]);
    const AvatarMask *mask = Serializer::ReadAvatarMask(maskFile);
    VulkanMesh &figure = MeshSlots[meshgen::kTestFigureSlot];
    ASSERT_TRUE(figure.Load());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "nothing of them is refused";

    for (const meshgen::FigureClip &clip : made) {
        SCOPED_TRACE(clip.name);
        const Animation *read = AssetManager::FindAnimation(clip.name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->uid_, clip.uid);
        EXPECT_EQ(read->playMode, clip.playMode);
        EXPECT_EQ(read->startingKeyFrame, clip.firstFrame);
        EXPECT_EQ(read->endingKeyFrame, clip.lastFrame);
        EXPECT_FLOAT_EQ(read->duration, clip.duration);
        ASSERT_LT(read->meshID, MeshSlots.size());
        EXPECT_EQ(MeshSlots[read->meshID].name_, "TestFigure") << "the list files the figure in the clip's slot";
        EXPECT_LT(static_cast<size_t>(read->endingKeyFrame), figure.animationFrames.size());
    }
    ASSERT_NE(mask, nullptr);
    const meshgen::FigureMask arm = meshgen::FigureArmMask();
    EXPECT_EQ(mask->GetName(), arm.name);
    EXPECT_EQ(mask->uid_, arm.uid);
    EXPECT_EQ(mask->values_, arm.values);
    EXPECT_EQ(mask->parents_, arm.parents);
    EXPECT_EQ(mask->values_.size(), figure.bones.size());
}

} // namespace
