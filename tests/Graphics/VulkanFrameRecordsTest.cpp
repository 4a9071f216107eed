/*
 * Checks on the CPU, without starting a device, what the renderer hands to the GPU: default record
 * contents, camera and settings conversion, the SSAO kernel, bone matrices and the instance
 * upload. The expected values are worked out by hand or by a second calculation and compared with
 * the bytes or fields produced. Much of the code under test works on static arrays and slot
 * tables, so the two fixtures and the cube-map check set those up and put them back or clear them
 * afterwards. The upload tests go one step further and put plain heap blocks where mapped buffers
 * would be.
 */
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/CameraSlot.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/MaterialNodeUniform.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/SettingsUniform.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// The 32-bit words of a record, as the GPU sees its bytes.
template <typename Record> std::vector<int32_t> Words(const Record &record) {
    // The record's size has to be a multiple of 4: the division rounds down, while the copy takes
    // every byte of the record.
    std::vector<int32_t> words(sizeof(Record) / 4);
    std::memcpy(words.data(), &record, sizeof(Record));
    return words;
}

// Copies the bits instead of converting the number, so the word 0x3F800000 comes out as 1.0. Going
// through memcpy also keeps clear of the aliasing rules that a pointer cast would break.
float AsFloat(int32_t word) {
    float value = 0.0f;
    std::memcpy(&value, &word, 4);
    return value;
}

// Gives each of the 16 elements a value of its own, so a swapped row and column is noticed.
// Numbered(1) holds 1 to 16, with 7 at row 1, column 2 and 10 at row 2, column 1.
Matrix4x4 Numbered(float base) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m.m[r][c] = base + static_cast<float>(4 * r + c);
        }
    }
    return m;
}

} // namespace

// The instance and node records are checked word by word rather than by field, which fixes the
// position of each value as well as the value itself.
TEST(FrameRecordDefaults, RecordsStartWithTheirDefaultValues) {
    // The instance record: identity model, white base and emissive colour, tiling 1, no textures, not skinned.
    const std::vector<int32_t> instance = Words(InstanceRecord{});
    // In a 4 x 4 matrix stored as 16 words the diagonal sits at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(AsFloat(instance[i]), i % 5 == 0 ? 1.0f : 0.0f) << "model word " << i;
    }
    for (int i = 16; i < 24; ++i) {
        EXPECT_EQ(AsFloat(instance[i]), 1.0f) << "colour word " << i;
    }
    // Words 24 and 25 are the tiling, which starts at 1 so that texture coordinates are not
    // collapsed to a point; the two words after it start at 0.
    EXPECT_EQ(AsFloat(instance[24]), 1.0f);
    EXPECT_EQ(AsFloat(instance[25]), 1.0f);
    EXPECT_EQ(AsFloat(instance[26]), 0.0f);
    EXPECT_EQ(AsFloat(instance[27]), 0.0f);
    for (int i = 28; i < 34; ++i) {
        EXPECT_EQ(instance[i], -1) << "texture or bone word " << i;
    }
    // Words 34 and 35 end the record: 36 words are the 144 bytes that the upload tests use as the
    // stride.
    EXPECT_EQ(instance[34], 0);
    EXPECT_EQ(instance[35], 0);

    // Material node: words 0 to 3 zero, 4 to 11 -1, 12 zero, 13 and 14 -1, 15 zero.
    const std::vector<int32_t> node = Words(MaterialNodeData{});
    const std::vector<int32_t> nodeWords = {0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, 0};
    EXPECT_EQ(node, nodeWords);

    const SpriteDrawRecord sprite;
    EXPECT_EQ(sprite.model, Matrix4x4::Identity());
    EXPECT_EQ(sprite.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite.textureIndex, -1);
    EXPECT_EQ(sprite.sortingOrder, -1);
    EXPECT_EQ(sprite.screenSpace, 0);
    EXPECT_EQ(sprite.uvSize.x, 0.0f);
    const ParticleDrawRecord particle;
    EXPECT_EQ(particle.indexTexture, -1);
    EXPECT_EQ(particle.indexMesh, -1);
    EXPECT_EQ(particle.billboardType, 0);
    EXPECT_EQ(particle.slot, -1);
    EXPECT_EQ(PointLightRecord{}.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(PointLightRecord{}.range, 0.0f);
    const SpotLightRecord spot;
    EXPECT_EQ(spot.coneVertices.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(spot.shadowProjection, Matrix4x4::Identity());
    EXPECT_EQ(spot.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(LineDrawRecord{}.vertexBuffer.memory.category, VulkanMemoryUsage::Other);
    EXPECT_EQ(TrailDrawRecord{}.indexTexture, -1);
    const CameraSlot camera;
    EXPECT_EQ(camera.ambientColor, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(camera.aspectRatio, 1.0f);
    EXPECT_EQ(camera.viewportWidth, 1.0f);
    EXPECT_EQ(camera.framebuffers[CameraSlot::SSAOBlur], VK_NULL_HANDLE);

    // The static staging copies: identity matrices, the lights' default colour and march values.
    for (const Matrix4x4 &m : VulkanFrameRecords::CameraStaging.view) {
        EXPECT_EQ(m, Matrix4x4::Identity());
    }
    EXPECT_EQ(VulkanFrameRecords::BoneStaging.bones[4095], Matrix4x4::Identity());
    const LightsUniform lights;
    EXPECT_EQ(lights.directional.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(lights.directional.present, 0);
    EXPECT_EQ(lights.spots[127].marchFactor, 1.0f);
    EXPECT_EQ(lights.spots[127].marchExponent, 1.0f);
    EXPECT_EQ(lights.spots[127].marchCount, 0);
}

// SetCamera stores both matrices transposed and negates the [1][1] element of the projection,
// which turns the picture over for Vulkan's downward y axis. Here that element is 100 + 4 + 1 =
// 105 and has to arrive as -105.
TEST(FrameRecordDefaults, CameraValuesGoInTransposedWithTheProjectionYFlipped) {
    CameraUniform uniform;
    const Matrix4x4 view = Numbered(1.0f);
    const Matrix4x4 projection = Numbered(100.0f);
    uniform.SetCamera(2, view, projection);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(uniform.view[2].m[r][c], view.m[c][r]);
            EXPECT_EQ(uniform.projection[2].m[r][c], r == 1 && c == 1 ? -projection.m[1][1] : projection.m[c][r]);
        }
    }
    // Only the addressed camera changes; its neighbour keeps the default identity.
    EXPECT_EQ(uniform.view[1], Matrix4x4::Identity());
    // Indices just past either end have to be ignored, since a write there would land outside the
    // camera arrays or in a neighbouring entry.
    uniform.SetCamera(4, view, projection);
    uniform.SetCamera(-1, view, projection);
    EXPECT_EQ(uniform.view[3], Matrix4x4::Identity());

    CameraSlot slot;
    // Half of 1600 gives a viewport 800 wide at the full height of 900, so the aspect ratio is 800
    // / 900, about 0.889.
    slot.ratioDimensions = {0.5f, 1.0f};
    slot.SetScreenSize(1600.0f, 900.0f);
    EXPECT_FLOAT_EQ(slot.aspectRatio, 800.0f / 900.0f);
    EXPECT_EQ(slot.viewportWidth, 800.0f);
    // A camera of zero height would divide by zero; its aspect ratio becomes 0 instead, while the
    // width is still computed.
    slot.ratioDimensions = {1.0f, 0.0f};
    slot.SetScreenSize(1600.0f, 900.0f);
    EXPECT_EQ(slot.aspectRatio, 0.0f);
    EXPECT_EQ(slot.viewportWidth, 1600.0f);
}

TEST(FrameRecordDefaults, SettingsUniformFromTheGraphicsSettings) {
    GraphicsSettings settings;
    settings.ambientColor = {0.2f, 0.3f, 0.4f, 1.0f};
    settings.fogDensity = 0.125f;
    settings.gradientIndex = 5;
    settings.glowStrength = 3.0f;
    settings.ssaoBias = 0.5f;
    settings.brdfLookupTexture = 77;
    // A gamma of 0 has no inverse and falls back to 1 / 2.2. The same uniform is kept for
    // comparison below, where an explicit 2.2 must give exactly the same value and 1 must give 1.
    settings.gammaCorrection = 0.0f;
    SettingsUniform uniform = SettingsUniform::FromSettings(settings);
    EXPECT_FLOAT_EQ(uniform.inverseGamma, 1.0f / 2.2f);
    settings.gammaCorrection = 2.2f;
    EXPECT_EQ(SettingsUniform::FromSettings(settings).inverseGamma, uniform.inverseGamma);
    settings.gammaCorrection = 1.0f;
    EXPECT_EQ(SettingsUniform::FromSettings(settings).inverseGamma, 1.0f);
    EXPECT_EQ(uniform.ambientColor, settings.ambientColor);
    EXPECT_EQ(uniform.fogDensity, 0.125f);
    EXPECT_EQ(uniform.gradientIndex, 5);
    EXPECT_EQ(uniform.glowStrength, 3.0f);
    EXPECT_EQ(uniform.ssaoBias, 0.5f);
    EXPECT_EQ(uniform.brdfLookupTexture, 77);

    // Cube settings: -1 stays; a cube-map slot gives its cube index after the four skyboxes; a slot without a
    // cube map, or outside the table, gives -1 (never a skybox's place), and so does a cube map past the eight the
    // descriptor sets bind.
    const int32_t savedCube = TextureSlots[9].cubeIndex;
    const int32_t savedLastCube = TextureSlots[11].cubeIndex;
    const int32_t savedNinthCube = TextureSlots[12].cubeIndex;
    // Slot 9 with cube 2 becomes 4 + 2 = 6, and slot 11 with cube 7 becomes 11, the last index
    // allowed. Slot 12 with cube 8 would become 12 and is refused. Slot 10 is not set here and is
    // expected to hold no cube map.
    TextureSlots[9].cubeIndex = 2;
    TextureSlots[11].cubeIndex = 7;
    TextureSlots[12].cubeIndex = 8;
    const std::pair<int32_t, int32_t> cubes[] = {{-1, -1}, {9, 6}, {10, -1}, {1323, -1}, {-5, -1}, {11, 11}, {12, -1}};
    for (const auto &[slot, index] : cubes) {
        // Both settings go through the same mapping, so each slot is tried on both at once.
        settings.irradianceCubemap = slot;
        settings.hdriCubemap = slot;
        uniform = SettingsUniform::FromSettings(settings);
        EXPECT_EQ(uniform.irradianceCubemap, index) << slot;
        EXPECT_EQ(uniform.hdriCubemap, index) << slot;
    }
    // The texture slots are global, so the borrowed entries get their earlier indices back for the
    // tests that follow.
    TextureSlots[9].cubeIndex = savedCube;
    TextureSlots[11].cubeIndex = savedLastCube;
    TextureSlots[12].cubeIndex = savedNinthCube;
}

// The kernel computed independently: the generator's outputs as doubles over 2^32, the sample's direction normalised
// and scaled in double precision.
TEST(SSAOKernelTest, SamplesAndNoiseComeFromTheDefaultSeededGenerator) {
    SSAOKernel kernel;
    float noise[SSAOKernel::kNoiseTexels][4];
    SSAOKernel::Compute(kernel, noise);

    // 5489 is the seed the C++ standard gives a default-constructed mt19937, whose outputs are
    // fixed by the standard and therefore equal on every platform.
    std::mt19937 generator(5489u);
    std::vector<double> draws;
    // The order of the draws matters: 64 samples take four each, outputs 0 to 255, and the 64
    // noise texels then take two each, outputs 256 to 383.
    for (int i = 0; i < 64 * 4 + 64 * 2; ++i) {
        draws.push_back(static_cast<double>(generator()) / 4294967296.0);
    }
    const auto expectSample = [&](int i) {
        const double a = draws[4 * i];
        const double b = draws[4 * i + 1];
        const double c = draws[4 * i + 2];
        const double d = draws[4 * i + 3];
        // The first two draws are spread from [0, 1) to [-1, 1) while the third stays as it is,
        // which keeps the direction on the +z side. The fourth is a random length applied after
        // normalising.
        const double length = std::sqrt((2 * a - 1) * (2 * a - 1) + (2 * b - 1) * (2 * b - 1) + c * c);
        // The scale grows with the square of the index and gathers the early samples near the
        // centre: 0.1 for sample 0, about 0.311 for sample 31 and about 0.972 for sample 63.
        const double t = i / 64.0;
        const double scale = 0.1 + 0.9 * t * t;
        // The tolerance covers the rounding of the stored floats against this calculation in
        // doubles.
        EXPECT_NEAR(kernel.samples[i][0], (2 * a - 1) / length * d * scale, 1e-6) << "sample " << i;
        EXPECT_NEAR(kernel.samples[i][1], (2 * b - 1) / length * d * scale, 1e-6) << "sample " << i;
        EXPECT_NEAR(kernel.samples[i][2], c / length * d * scale, 1e-6) << "sample " << i;
        EXPECT_EQ(kernel.samples[i][3], 0.0f);
    };
    // First, middle and last sample: an error in the draw order or in the growth of the scale
    // would show in the later two even if the first were right.
    expectSample(0);
    expectSample(31);
    expectSample(63);
    // The first sample is the first four outputs of the seed-5489 generator: 3499211612, 581869302, 3890346734,
    // 3586334585.
    EXPECT_NEAR(draws[0], 3499211612.0 / 4294967296.0, 1e-12);
    EXPECT_NEAR(draws[3], 3586334585.0 / 4294967296.0, 1e-12);

    // Noise texel j: outputs 256 + 2j and 257 + 2j, and sample 63's z.
    for (int j : {0, 63}) {
        // For j = 63 these are draws 382 and 383, the last two of the list, so a draw too many or
        // too few anywhere before them would show here.
        EXPECT_NEAR(noise[j][0], 2 * draws[256 + 2 * j] - 1, 1e-6);
        EXPECT_NEAR(noise[j][1], 2 * draws[257 + 2 * j] - 1, 1e-6);
        EXPECT_EQ(noise[j][2], kernel.samples[63][2]);
        EXPECT_EQ(noise[j][3], 0.0f);
    }
    // Every sample lies in the unit hemisphere around +z.
    for (const auto &sample : kernel.samples) {
        EXPECT_GE(sample[2], 0.0f);
        EXPECT_LE(std::sqrt(sample[0] * sample[0] + sample[1] * sample[1] + sample[2] * sample[2]), 1.0f);
    }
    // The same on every run.
    SSAOKernel again;
    float noiseAgain[SSAOKernel::kNoiseTexels][4];
    SSAOKernel::Compute(again, noiseAgain);
    EXPECT_EQ(std::memcmp(&again, &kernel, sizeof(kernel)), 0);
    EXPECT_EQ(std::memcmp(noiseAgain, noise, sizeof(noise)), 0);
}

// Bone matrices: the shared staging copy and a mesh slot are borrowed and given back.
class BoneMatrixWriter : public testing::Test {
protected:
    static constexpr int32_t kMesh = 17;
    void SetUp() override {
        // The staging copy holds 4096 matrices of 64 bytes, 256 KiB, so the saved one lives on the
        // heap.
        saved_ = std::make_unique<BoneMatrices>(VulkanFrameRecords::BoneStaging);
        savedBind_ = MeshSlots[kMesh].bindMatrices;
        // A marker in every entry shows what was written.
        for (Matrix4x4 &m : VulkanFrameRecords::BoneStaging.bones) {
            m = Numbered(-1000.0f);
        }
        for (int i = 0; i < 30; ++i) {
            // The matrices are appended, so the tests count on the slot holding none beforehand:
            // the limit of thirty bones comes from the length of this list. Each translation
            // differs, which makes a wrong pairing of pose and bone visible.
            MeshSlots[kMesh].bindMatrices.push_back(Matrix4x4::Translation({float(i), 2.0f * float(i), 0.5f}));
        }
        for (int i = 0; i < 40; ++i) {
            // Ten poses more than there are bind matrices. A scaling and rotation does not commute
            // with the translations above, so the products also show the order of multiplication.
            pose_.push_back(Matrix4x4::Scaling({1.0f + float(i), 2.0f, 3.0f}) * Matrix4x4::Rotation(0.1f * i, 'y'));
        }
    }
    void TearDown() override {
        // Runs after each test of the fixture, also after a failed assertion, so the shared bones
        // never keep the markers.
        VulkanFrameRecords::BoneStaging = *saved_;
        MeshSlots[kMesh].bindMatrices = savedBind_;
    }
    const Matrix4x4 &Entry(size_t i) const { return VulkanFrameRecords::BoneStaging.bones[i]; }

    std::unique_ptr<BoneMatrices> saved_;
    std::vector<Matrix4x4> savedBind_;
    std::vector<Matrix4x4> pose_;
};

// The count advances by the length of the pose, not by the matrices written. Starting at 100,
// entries 100 to 129 are written, 130 to 139 are skipped but reserved, and the next pose would
// begin at 140.
TEST_F(BoneMatrixWriter, FortyPosesOnThirtyBonesWriteThirtyAndAdvanceByForty) {
    uint32_t count = 100;
    VulkanFrameRecords::WriteBoneMatrices(pose_, kMesh, count);
    EXPECT_EQ(count, 140u);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(Entry(100 + i), (pose_[i] * MeshSlots[kMesh].bindMatrices[i]).Transposed()) << i;
    }
    // The entry before the range and the first and last of the skipped ten still hold the marker,
    // so nothing was written around the thirty.
    EXPECT_EQ(Entry(99), Numbered(-1000.0f));
    EXPECT_EQ(Entry(130), Numbered(-1000.0f));
    EXPECT_EQ(Entry(139), Numbered(-1000.0f));
}

// Both mesh numbers lie just outside the slot table, one at each end. There is then no bind matrix
// to multiply with and no bone count to stop at, so all forty poses are written, merely
// transposed.
TEST_F(BoneMatrixWriter, WithoutAMeshThePoseIsWrittenAsItIs) {
    for (const int32_t mesh : {-1, VulkanMesh::kSlotCount}) {
        uint32_t count = 0;
        VulkanFrameRecords::WriteBoneMatrices(pose_, mesh, count);
        EXPECT_EQ(count, 40u);
        for (size_t i = 0; i < 40; ++i) {
            EXPECT_EQ(Entry(i), pose_[i].Transposed()) << mesh << " " << i;
        }
    }
}

TEST_F(BoneMatrixWriter, TheBonesStopAtTheEndOfTheBuffer) {
    // Six entries are left before 4096, so poses 0 to 5 are written and the other 34 are dropped.
    // The count still moves on to 4130, past the end of the buffer.
    uint32_t count = 4090;
    VulkanFrameRecords::WriteBoneMatrices(pose_, kMesh, count);
    EXPECT_EQ(count, 4130u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Entry(4090 + i), (pose_[i] * MeshSlots[kMesh].bindMatrices[i]).Transposed());
    }
    // A count already past the end writes nothing and still counts the pose.
    VulkanFrameRecords::WriteBoneMatrices(pose_, -1, count);
    EXPECT_EQ(count, 4170u);
    // An index that wrapped around to the start would have overwritten this marker.
    EXPECT_EQ(Entry(0), Numbered(-1000.0f));
    // Sixteen below 2^32, so adding 40 would wrap to 24 and let a later pose write over valid
    // bones. The count stops at the largest value instead.
    uint32_t full = 0xFFFFFFF0u;
    VulkanFrameRecords::WriteBoneMatrices(pose_, -1, full);
    EXPECT_EQ(full, 0xFFFFFFFFu);
}

// The instance upload into host memory standing in for one image's mapped buffers: the upload only writes through
// the mapping, so exact-size host blocks show every write (and AddressSanitizer any write past them).
class InstanceUpload : public testing::Test {
protected:
    void SetUp() override {
        // The fixture owns these blocks; the buffers below merely borrow their addresses as mapped
        // pointers.
        visible_.reset(new InstanceRecord[VulkanFrameRecords::kMaxInstances]);
        casters_.reset(new InstanceRecord[VulkanFrameRecords::kMaxInstances]);
        // One image, index 0. The buffer and group lists are resized together because the upload
        // looks into them with the same image index.
        VulkanFrameRecords::InstanceBuffers.resize(1);
        VulkanFrameRecords::ShadowCasterInstanceBuffers.resize(1);
        VulkanFrameRecords::InstanceBuffers[0].mapped = visible_.get();
        VulkanFrameRecords::ShadowCasterInstanceBuffers[0].mapped = casters_.get();
        VulkanFrameRecords::VisibleGroups.resize(1);
        VulkanFrameRecords::ShadowCasterGroups.resize(1);
        VulkanFrameRecords::ParticleBuffers.resize(1);
    }
    // Clears the lists while the fixture's blocks still exist, as the members are freed only after
    // TearDown, so no buffer entry is left with a dangling mapping. The record arrays are freed
    // here even for tests that did not allocate them.
    void TearDown() override {
        VulkanFrameRecords::InstanceBuffers.clear();
        VulkanFrameRecords::ShadowCasterInstanceBuffers.clear();
        VulkanFrameRecords::VisibleGroups.clear();
        VulkanFrameRecords::ShadowCasterGroups.clear();
        VulkanFrameRecords::ParticleBuffers.clear();
        VulkanFrameRecords::MeshInstances.clear();
        VulkanFrameRecords::ShadowCasterInstances.clear();
        VulkanFrameRecords::FreeRecordArrays();
    }
    // The slot number serves as a label that is read back from the buffer, and it is repeated in
    // the matrix so that whole-record comparisons differ too. The albedo texture is what puts
    // instances into separate texture groups.
    static InstanceRecord Instance(int32_t slot, int32_t albedo = -1) {
        InstanceRecord record;
        record.rendererSlot = slot;
        record.albedoTexture = albedo;
        record.model.m[0][3] = static_cast<float>(slot);
        return record;
    }
    const InstanceGroup &Visible(int32_t mesh) { return VulkanFrameRecords::VisibleGroups[0][mesh]; }
    const InstanceGroup &Caster(int32_t mesh) { return VulkanFrameRecords::ShadowCasterGroups[0][mesh]; }

    std::unique_ptr<InstanceRecord[]> visible_;
    std::unique_ptr<InstanceRecord[]> casters_;
};

TEST_F(InstanceUpload, MeshesFollowEachOtherInMeshOrder) {
    auto &meshes = VulkanFrameRecords::MeshInstances;
    for (int32_t i = 0; i < 5; ++i) {
        // Mesh 30 is filled before mesh 7, so the order found in the buffer has to come from the
        // mesh numbers and not from the order of insertion.
        meshes[30].push_back(Instance(300 + i));
    }
    meshes[7] = {Instance(70), Instance(71)};
    // A mesh that is present with an empty list still gets a group, with count 0, and takes no
    // room in the buffer.
    meshes.try_emplace(2);
    // Listed in falling slot order on purpose: any sorting of the casters would swap the two.
    VulkanFrameRecords::ShadowCasterInstances[30] = {Instance(301), Instance(300)};
    VulkanFrameRecords::UploadInstances(0);

    EXPECT_EQ(Visible(2).count, 0u);
    EXPECT_EQ(Visible(7).count, 2u);
    EXPECT_EQ(Visible(7).offset, 0u);
    EXPECT_EQ(Visible(30).count, 5u);
    EXPECT_EQ(Visible(30).offset, 2u * 144u);
    EXPECT_EQ(visible_[0].rendererSlot, 70);
    EXPECT_EQ(visible_[1].rendererSlot, 71);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::memcmp(&visible_[2 + i], &meshes[30][i], sizeof(InstanceRecord)), 0) << i;
    }
    // The shadow casters have a count of their own, in their own buffer, in list order.
    EXPECT_EQ(Caster(30).count, 2u);
    EXPECT_EQ(Caster(30).offset, 0u);
    // Shadow casters are not split by texture, so they get no texture groups and stay in one run
    // per mesh.
    EXPECT_TRUE(Caster(30).textureGroups.empty());
    EXPECT_EQ(casters_[0].rendererSlot, 301);
    EXPECT_EQ(casters_[1].rendererSlot, 300);

    // The next frame with fewer instances: counts follow, emptied lists count 0.
    meshes[7].clear();
    VulkanFrameRecords::UploadInstances(0);
    EXPECT_EQ(Visible(7).count, 0u);
    // The offsets are worked out anew on each upload: with mesh 7 empty, mesh 30 moves from byte
    // 288 to the start.
    EXPECT_EQ(Visible(30).offset, 0u);
    EXPECT_EQ(visible_[0].rendererSlot, 300);
}

TEST_F(InstanceUpload, InstancesOfEqualTexturesFormOneDrawInsideTheirMesh) {
    // Textures 12 and 3 alternate, so equal ones lie together only if the upload sorts them by
    // texture.
    VulkanFrameRecords::MeshInstances[4] = {Instance(1, 12), Instance(2, 3), Instance(3, 12), Instance(4, 3),
                                            Instance(5, -1)};
    // One record in an earlier mesh moves mesh 4 to byte 144, which shows that the offsets of
    // texture groups count from the start of the buffer and not from their mesh.
    VulkanFrameRecords::MeshInstances[1] = {Instance(9, 5)};
    VulkanFrameRecords::UploadInstances(0);
    const InstanceGroup &group = Visible(4);
    ASSERT_EQ(group.count, 5u);
    EXPECT_EQ(group.offset, 144u);
    ASSERT_EQ(group.textureGroups.size(), 3u);
    const int32_t albedos[] = {-1, 3, 12};
    const uint32_t counts[] = {1, 2, 2};
    // The groups start at 144, 144 + 144 = 288 and 288 + 2 * 144 = 576, and each has to begin
    // where the one before it ends.
    uint64_t offset = 144;
    for (size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(group.textureGroups[g].textures[0], albedos[g]);
        EXPECT_EQ(group.textureGroups[g].textures[1], -1);
        EXPECT_EQ(group.textureGroups[g].count, counts[g]);
        EXPECT_EQ(group.textureGroups[g].offset, offset);
        offset += counts[g] * 144u;
    }
    // Equal textures keep their list order.
    const int32_t slots[] = {9, 5, 2, 4, 1, 3};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(visible_[i].rendererSlot, slots[i]) << i;
    }
}

TEST_F(InstanceUpload, AtMost2048InstancesGoIntoTheBufferAcrossAllMeshes) {
    auto &meshes = VulkanFrameRecords::MeshInstances;
    // The limit is shared in mesh order: mesh 0 takes 2000, mesh 1 gets the 48 places left of its
    // 100, and mesh 2 gets none.
    meshes[0].assign(2000, Instance(1));
    meshes[1].assign(100, Instance(2));
    meshes[2].assign(10, Instance(3));
    // The casters have a limit of their own, so the full visible buffer takes nothing away from
    // them.
    VulkanFrameRecords::ShadowCasterInstances[5].assign(3000, Instance(4));
    testing_support::CaptureOutput();
    VulkanFrameRecords::UploadInstances(0);
    // The second upload overflows in the same way and must add no further message to the captured
    // output.
    VulkanFrameRecords::UploadInstances(0);
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(Visible(0).count, 2000u);
    EXPECT_EQ(Visible(1).count, 48u);
    EXPECT_EQ(Visible(1).offset, 2000u * 144u);
    EXPECT_EQ(Visible(2).count, 0u);
    EXPECT_EQ(visible_[2047].rendererSlot, 2);
    EXPECT_EQ(Caster(5).count, 2048u);
    EXPECT_EQ(casters_[2047].rendererSlot, 4);
    // Said once while it lasts, not every frame.
    EXPECT_EQ(output, "More than 2048 mesh instances in one frame: the rest are not drawn\n"
                      "More than 2048 shadow casters in one frame: the rest are not drawn\n");
}

TEST_F(InstanceUpload, LiveParticleSystemsFillTheBufferOfTheirSlot) {
    // The particle lists have to be allocated before entries can be assigned by index below.
    VulkanFrameRecords::AllocateRecordArrays();
    std::vector<std::vector<uint8_t>> memory(VulkanFrameRecords::kParticleSystems,
                                             std::vector<uint8_t>(VulkanFrameRecords::kParticleBufferBytes, 0xEE));
    // Each system has a buffer of its own, pre-filled with 0xEE, so a block that was not written
    // can be told from one that received zeros.
    VulkanFrameRecords::ParticleBuffers[0].resize(VulkanFrameRecords::kParticleSystems);
    for (size_t s = 0; s < memory.size(); ++s) {
        VulkanFrameRecords::ParticleBuffers[0][s].mapped = memory[s].data();
    }
    // Two real pools: one with a live particle, and one whose particles have all died (its records hidden by
    // their life). Both are copied, so the dead one's buffer drops whatever older records it held.
    const auto alive = std::make_unique<ParticleSystem>();
    const auto drained = std::make_unique<ParticleSystem>();
    alive->particles[3].lifeLeft = 0.5f;
    alive->particles[3].position = Vector3D(1.0f, 2.0f, 3.0f);
    drained->particles[0].position = Vector3D(-4.0f, 0.0f, 0.0f);
    const auto bytes = [](const std::unique_ptr<ParticleSystem> &system) {
        const auto *first = reinterpret_cast<const uint8_t *>(system->particles.data());
        // Comparing this vector with a whole buffer also requires that a pool's instance bytes and
        // the particle buffer have the same length.
        return std::vector<uint8_t>(first, first + ParticleSystem::kInstanceBytes);
    };
    // Slot 5 (emissive) and slot 200 hold the live pool, slot 6 the drained one; -1 and 256 are no slots, and a
    // record without a mapping (slot 7) copies nothing.
    VulkanFrameRecords::GlowParticles[0] = {Matrix4x4(), -1, -1, 0, 5, alive->particles.data()};
    VulkanFrameRecords::GlowParticles[1] = {Matrix4x4(), -1, -1, 0, -1, alive->particles.data()};
    VulkanFrameRecords::GlowParticles[2] = {Matrix4x4(), -1, -1, 0, 7, nullptr};
    VulkanFrameRecords::SceneParticles[0] = {Matrix4x4(), -1, -1, 0, 6, drained->particles.data()};
    VulkanFrameRecords::SceneParticles[1] = {Matrix4x4(), -1, -1, 0, 256, alive->particles.data()};
    VulkanFrameRecords::SceneParticles[2] = {Matrix4x4(), -1, -1, 0, 200, alive->particles.data()};
    // The counts, not the length of the lists, decide how many records are uploaded. With two
    // scene records the third, for slot 200, is left out until the count is raised below.
    VulkanFrameRecords::Counts.glowParticles = 3;
    VulkanFrameRecords::Counts.sceneParticles = 2;
    VulkanFrameRecords::UploadInstances(0);
    const std::vector<uint8_t> untouched(VulkanFrameRecords::kParticleBufferBytes, 0xEE);
    EXPECT_EQ(memory[5], bytes(alive));
    EXPECT_EQ(memory[6], bytes(drained)) << "a pool without live particles is copied too";
    EXPECT_EQ(memory[7], untouched);
    // Beyond the gathered count: not uploaded.
    EXPECT_EQ(memory[200], untouched);
    VulkanFrameRecords::Counts.sceneParticles = 3;
    VulkanFrameRecords::UploadInstances(0);
    EXPECT_EQ(memory[200], bytes(alive));
}

TEST_F(InstanceUpload, ABufferWithoutItsMappingGetsNothingToDraw) {
    // Takes the mapping away from the casters alone; the visible instances of the same mesh must
    // still arrive, while the caster group counts 0 so that no draw reads an unfilled buffer.
    VulkanFrameRecords::ShadowCasterInstanceBuffers[0].mapped = nullptr;
    VulkanFrameRecords::MeshInstances[1] = {Instance(1)};
    VulkanFrameRecords::ShadowCasterInstances[1] = {Instance(1)};
    VulkanFrameRecords::UploadInstances(0);
    EXPECT_EQ(Visible(1).count, 1u);
    EXPECT_EQ(Caster(1).count, 0u);
    // An image without buffers is left alone.
    VulkanFrameRecords::UploadInstances(1);
    // Index 1 is past the single image set up here; the call must return without growing the
    // lists.
    EXPECT_EQ(VulkanFrameRecords::VisibleGroups.size(), 1u);
}
