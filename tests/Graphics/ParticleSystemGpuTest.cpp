// The particle system on the device: its instance buffer, the pool's way through the gather into the frame's
// per-slot buffers, and the pixels its particles leave (and stop leaving) in a real 320 x 180 frame.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EffectSceneGpuTest.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::LitImage;

VkResult VKAPI_CALL OutOfDeviceMemory(VkDevice, const VkMemoryAllocateInfo *, const VkAllocationCallbacks *,
                                      VkDeviceMemory *) {
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

class ParticleSystemGpuTest : public testing_support::EffectSceneGpuTest {
protected:
    void TearDown() override {
        VulkanUtil::AllocateMemoryCall = vkAllocateMemory;
        EffectSceneGpuTest::TearDown();
    }

    // Three white particles of size 0.4 spawned in a ball of radius 1 at the origin, living 0.25 s; the next spawn
    // event is far away, so the system keeps playing after they died. The instance buffer is made by the
    // registration when makeBuffer is set.
    ParticleSystem *Sparks(bool makeBuffer = true) {
        ParticleSystem *system = scene_->Object("Sparks", {0.0f, 0.0f, 0.0f})->AddComponent<ParticleSystem>();
        system->spawnAmount = 3;
        system->spawnInterval = 1000.0f;
        system->spawnRadius = 1.0f;
        system->lifetime = Vector2D(0.25f, 0.25f);
        system->startSize = Vector2D(0.4f, 0.4f);
        system->endSize = Vector2D(0.4f, 0.4f);
        const bool created = VulkanCore::GraphicsResourcesCreated;
        VulkanCore::GraphicsResourcesCreated = makeBuffer;
        system->OnLoad();
        VulkanCore::GraphicsResourcesCreated = created;
        system->OnInit();
        system->Play();
        return system;
    }
    std::vector<Vector3D> LivePositions(const ParticleSystem &system) const {
        std::vector<Vector3D> positions;
        for (const uint32_t index : system.liveIndices) {
            positions.push_back(system.particles[index].position);
        }
        return positions;
    }
    float LuminanceAt(const LitImage &image, const Vector3D &world) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, 1);
    }
    static std::vector<uint8_t> Bytes(const void *memory) {
        const auto *first = static_cast<const uint8_t *>(memory);
        return std::vector<uint8_t>(first, first + ParticleSystem::kInstanceBytes);
    }
};

// The registration makes the instance buffer once the graphics resources exist; each step publishes the pool into
// it, and a frame copies it into the slot's buffer of the image it draws: after a frame per image every image's
// buffer holds the pool, and after the next step one more frame brings the new pool into one of them.
TEST_F(ParticleSystemGpuTest, AfterAFrameTheSlotsImageBufferEqualsThePool) {
    ParticleSystem *system = Sparks();
    ASSERT_GE(system->slot, 0);
    ASSERT_NE(system->instanceMapping, nullptr);
    EXPECT_EQ(Bytes(system->instanceMapping), Bytes(system->particles.data())) << "made from the pool";
    system->OnUpdate();
    ASSERT_EQ(system->liveIndices.size(), 3u);
    EXPECT_EQ(Bytes(system->instanceMapping), Bytes(system->particles.data())) << "published by the step";

    const size_t slot = static_cast<size_t>(system->slot);
    const size_t images = VulkanFrameRecords::ParticleBuffers.size();
    ASSERT_GT(images, 0u);
    const auto matching = [&] {
        size_t count = 0;
        for (const std::vector<VulkanBuffer> &buffers : VulkanFrameRecords::ParticleBuffers) {
            if (buffers[slot].mapped != nullptr && Bytes(buffers[slot].mapped) == Bytes(system->particles.data())) {
                ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(matching(), 0u) << "nothing copied before a frame";
    GatherAndDrawFrames(static_cast<int>(images) + 2);
    EXPECT_EQ(matching(), images);
    system->OnUpdate();
    EXPECT_EQ(matching(), 0u) << "the step changed the pool";
    GatherAndDrawFrames(1);
    EXPECT_EQ(matching(), 1u) << "the drawn image's buffer";
}

// A system registered before the renderer's graphics resources exist gets its buffer when they are created; one
// registered afterwards gets it as it registers.
TEST_F(ParticleSystemGpuTest, TheGraphicsResourcesBringTheBuffersOfSystemsRegisteredBefore) {
    ASSERT_FALSE(VulkanCore::GraphicsResourcesCreated);
    ParticleSystem *before = Sparks(false);
    ASSERT_GE(before->slot, 0);
    EXPECT_EQ(before->instanceMapping, nullptr);
    testing_support::CaptureOutput();
    VulkanCore::CreateGraphicsResources();
    testing_support::TakeCapturedOutput();
    ASSERT_TRUE(VulkanCore::GraphicsResourcesCreated);
    ASSERT_NE(before->instanceMapping, nullptr);
    EXPECT_EQ(Bytes(before->instanceMapping), Bytes(before->particles.data()));

    ParticleSystem *after = scene_->Object("Later", {0.0f, 0.0f, 0.0f})->AddComponent<ParticleSystem>();
    after->OnLoad();
    ASSERT_GE(after->slot, 0);
    EXPECT_NE(after->instanceMapping, nullptr);
}

// A playing system lights the pixel of each live particle; once all have died while it still plays, the next
// frame leaves those pixels dark (the slot's buffer takes the pool of dead records, not the old live ones).
TEST_F(ParticleSystemGpuTest, LiveParticlesLightTheirPixelsAndDeadOnesNoLonger) {
    ParticleSystem *system = Sparks();
    ASSERT_NE(system->instanceMapping, nullptr);
    system->OnUpdate();
    const std::vector<Vector3D> positions = LivePositions(*system);
    ASSERT_EQ(positions.size(), 3u);
    GatherAndDrawFrames(3);
    const LitImage lit = scene_->ReadLitImage();
    for (const Vector3D &p : positions) {
        EXPECT_GT(LuminanceAt(lit, p), 150.0f) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_LT(LuminanceAt(lit, {2.6f, 0.0f, 0.0f}), 2.0f) << "nothing beyond the ball";

    system->OnUpdate();
    system->OnUpdate();
    system->OnUpdate();
    ASSERT_TRUE(system->liveIndices.empty());
    ASSERT_TRUE(system->playing) << "the system still plays, waiting for its next spawn event";
    GatherAndDrawFrames(1);
    const LitImage dark = scene_->ReadLitImage();
    for (const Vector3D &p : positions) {
        EXPECT_LT(LuminanceAt(dark, p), 2.0f) << p.x << " " << p.y << " " << p.z;
    }
}

// A hidden system (playing cleared by a caller) is not drawn although its particles live on.
TEST_F(ParticleSystemGpuTest, AHiddenSystemLightsNothing) {
    ParticleSystem *system = Sparks();
    system->OnUpdate();
    const std::vector<Vector3D> positions = LivePositions(*system);
    ASSERT_EQ(positions.size(), 3u);
    system->playing = false;
    system->OnUpdate();
    ASSERT_EQ(system->liveIndices.size(), 3u);
    GatherAndDrawFrames(3);
    EXPECT_EQ(VulkanFrameRecords::Counts.sceneParticles, 0u);
    const LitImage image = scene_->ReadLitImage();
    for (const Vector3D &p : positions) {
        EXPECT_LT(LuminanceAt(image, p), 2.0f);
    }
}

// A failed allocation leaves the instance buffer unmade with the buffer message; the system is passed over by the
// gather and draws nothing, and the rest of the frame goes on.
TEST_F(ParticleSystemGpuTest, AFailedInstanceBufferIsReportedAndTheSystemIsNotDrawn) {
    ParticleSystem *system = Sparks(false);
    ASSERT_GE(system->slot, 0);
    VulkanUtil::AllocateMemoryCall = OutOfDeviceMemory;
    testing_support::CaptureOutput();
    system->CreateInstanceBuffer();
    const std::string output = testing_support::TakeCapturedOutput();
    VulkanUtil::AllocateMemoryCall = vkAllocateMemory;
    EXPECT_NE(output.find("Failed to create buffer!"), std::string::npos) << output;
    EXPECT_EQ(system->instanceMapping, nullptr);
    EXPECT_EQ(system->instanceBuffer.buffer, VK_NULL_HANDLE);

    system->OnUpdate();
    const std::vector<Vector3D> positions = LivePositions(*system);
    ASSERT_EQ(positions.size(), 3u);
    GatherAndDrawFrames(3);
    EXPECT_EQ(VulkanFrameRecords::Counts.sceneParticles, 0u);
    const LitImage image = scene_->ReadLitImage();
    for (const Vector3D &p : positions) {
        EXPECT_LT(LuminanceAt(image, p), 2.0f);
    }

    // Made again once memory is there, the system is drawn.
    system->CreateInstanceBuffer();
    ASSERT_NE(system->instanceMapping, nullptr);
    system->OnUpdate();
    GatherAndDrawFrames(3);
    EXPECT_EQ(VulkanFrameRecords::Counts.sceneParticles, 1u);
    const LitImage drawn = scene_->ReadLitImage();
    EXPECT_GT(LuminanceAt(drawn, positions[0]), 150.0f);
}

} // namespace
