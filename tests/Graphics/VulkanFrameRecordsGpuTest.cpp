/*
 * Starts the renderer without a window, checks the per-image buffers, then shuts it down and
 * compares the memory table and the validation error count with readings taken before the start.
 * In between it follows two paths of data: instance lists that UploadInstances writes into one
 * image's mapped buffer, and staging records that DrawFrame copies into the buffers of the image
 * it drew. The counters, staging records and texture slots are global, hence the readings before
 * Init and the resets before Shutdown.
 */
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Table = std::vector<std::pair<int32_t, MemoryUsageTable::Entry>>;

// Compares position by position, so both tables must list their categories in the same order. Only
// the key, the bytes and the allocation count decide.
bool SameCounts(const Table &a, const Table &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || a[i].second.bytes != b[i].second.bytes ||
            a[i].second.allocations != b[i].second.allocations) {
            return false;
        }
    }
    return true;
}

// Reads a buffer's bytes back through a mapping of its own.
std::vector<uint8_t> ReadBack(VulkanBuffer &buffer, uint64_t bytes) {
    std::vector<uint8_t> data(bytes);
    void *mapped = nullptr;
    // When the mapping fails the vector keeps its full size and its zeros, so a caller's memcmp
    // still reads valid memory.
    if (buffer.Map(bytes, &mapped) == VK_SUCCESS) {
        std::memcpy(data.data(), mapped, bytes);
        buffer.Unmap();
    }
    return data;
}

} // namespace

// Headless: three offscreen images, so three of every per-image buffer; everything they take is given back at
// shut-down, and the validation layer sees nothing wrong.
TEST(VulkanFrameRecords, PerImageBuffersLiveFromStartUpToShutDown) {
    // Without the validation layer the error counter would have nothing to count, and the
    // comparison at the end would prove nothing.
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const Table baseline = MemoryUsageTable::Entries();
    // Read before Init so that the growth can be checked as a difference: with three images at
    // least 3 * (4 + 2 + 256) + 2 = 788 new allocations.
    const MemoryUsageTable::Entry buffersBefore = MemoryUsageTable::Get(0);

    testing_support::CaptureOutput();
    const bool initialised = VulkanCore::Init();
    testing_support::TakeCapturedOutput();
    ASSERT_TRUE(initialised);
    ASSERT_TRUE(VulkanCore::Headless());
    const uint32_t images = static_cast<uint32_t>(VulkanCore::SwapChainImages.size());
    ASSERT_EQ(images, VulkanCore::kOffscreenImageCount);
    ASSERT_EQ(images, 3u);
    EXPECT_EQ(VulkanFrameRecords::ImageCount(), images);
    for (const auto *list : {&VulkanFrameRecords::CameraBuffers, &VulkanFrameRecords::LightsBuffers,
                             &VulkanFrameRecords::BoneBuffers, &VulkanFrameRecords::SettingsBuffers,
                             &VulkanFrameRecords::InstanceBuffers, &VulkanFrameRecords::ShadowCasterInstanceBuffers}) {
        ASSERT_EQ(list->size(), images);
        for (const VulkanBuffer &buffer : *list) {
            EXPECT_NE(buffer.buffer, VK_NULL_HANDLE);
        }
    }
    // The sizes are lower bounds because Vulkan may require more memory than a buffer's own size.
    // 262144 is 4096 bone matrices of 64 bytes, and 294912 is 2048 instance records of 144 bytes.
    EXPECT_GE(VulkanFrameRecords::CameraBuffers[0].memory.size, 512u);
    EXPECT_GE(VulkanFrameRecords::LightsBuffers[0].memory.size, 18624u);
    EXPECT_GE(VulkanFrameRecords::BoneBuffers[0].memory.size, 262144u);
    EXPECT_GE(VulkanFrameRecords::SettingsBuffers[0].memory.size, 76u);
    EXPECT_GE(VulkanFrameRecords::InstanceBuffers[0].memory.size, 294912u);
    ASSERT_EQ(VulkanFrameRecords::ParticleBuffers.size(), images);
    for (const std::vector<VulkanBuffer> &particles : VulkanFrameRecords::ParticleBuffers) {
        ASSERT_EQ(particles.size(), 256u);
        for (const VulkanBuffer &buffer : particles) {
            EXPECT_NE(buffer.mapped, nullptr);
        }
    }
    EXPECT_NE(VulkanFrameRecords::MaterialNodeBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanFrameRecords::GlowParticles.size(), 256u);
    EXPECT_EQ(VulkanFrameRecords::SpotLights.size(), 128u);
    // 4 uniforms per image, 2 instance buffers and 256 particle buffers per image, the node uniform and the kernel.
    EXPECT_GE(MemoryUsageTable::Get(0).allocations, buffersBefore.allocations + images * (4 + 2 + 256) + 2);

    // The kernel buffer holds the kernel; the noise image is in its texture slot.
    const std::vector<uint8_t> kernel = ReadBack(VulkanFrameRecords::KernelBuffer, sizeof(SSAOKernel));
    EXPECT_EQ(std::memcmp(kernel.data(), &VulkanFrameRecords::Kernel, sizeof(SSAOKernel)), 0);
    // A non-zero value rules out that the buffer and the kernel agree merely because both are
    // still zero.
    EXPECT_NE(VulkanFrameRecords::Kernel.samples[0][2], 0.0f);
    EXPECT_NE(TextureSlots[VulkanFrameRecords::kNoiseTextureSlot].view, VK_NULL_HANDLE);

    // The instance buffers were filled on the GPU from the default records.
    const auto *initial = static_cast<const InstanceRecord *>(VulkanFrameRecords::InstanceBuffers[2].mapped);
    ASSERT_NE(initial, nullptr);
    const InstanceRecord defaults;
    EXPECT_EQ(std::memcmp(&initial[0], &defaults, sizeof(InstanceRecord)), 0);
    EXPECT_EQ(std::memcmp(&initial[2047], &defaults, sizeof(InstanceRecord)), 0);

    // An upload of two meshes' instances into image 1, read back through the mapping.
    std::vector<InstanceRecord> written;
    // All seven share one albedo texture, so grouping by texture keeps their list order and the
    // buffer can be compared with this list in one piece.
    for (int32_t i = 0; i < 7; ++i) {
        InstanceRecord record;
        record.model = Matrix4x4::Translation({float(i), 2.0f, 3.0f}).Transposed();
        record.baseColour = {1.0f, 1.0f, 1.0f, 0.1f * float(i)};
        record.albedoTexture = 4;
        record.boneOffset = i == 3 ? 64 : -1;
        record.rendererSlot = 100 + i;
        written.push_back(record);
    }
    // Records 0 to 3 go to mesh 3 and records 4 to 6 to mesh 12. Meshes are laid out in ascending
    // order, so mesh 12 begins at 4 * 144 = 576 bytes.
    VulkanFrameRecords::MeshInstances[3].assign(written.begin(), written.begin() + 4);
    VulkanFrameRecords::MeshInstances[12].assign(written.begin() + 4, written.end());
    VulkanCore::UploadInstances(1);
    const auto *uploaded = static_cast<const InstanceRecord *>(VulkanFrameRecords::InstanceBuffers[1].mapped);
    EXPECT_EQ(std::memcmp(uploaded, written.data(), written.size() * sizeof(InstanceRecord)), 0);
    EXPECT_EQ(VulkanFrameRecords::VisibleGroups[1][12].offset, 4u * sizeof(InstanceRecord));
    EXPECT_EQ(VulkanFrameRecords::VisibleGroups[1][12].count, 3u);
    // The other images' buffers are untouched.
    EXPECT_EQ(std::memcmp(&initial[0], &defaults, sizeof(InstanceRecord)), 0);

    // A drawn frame copies the staging records into the buffers of its image.
    Matrix4x4 view = Matrix4x4::Translation({1.0f, 2.0f, 3.0f});
    VulkanFrameRecords::CameraStaging.SetCamera(1, view, Matrix4x4::Scaling({2.0f, 2.0f, 1.0f}));
    VulkanFrameRecords::SettingsStaging.fogDensity = 0.75f;
    VulkanCore::DrawFrame();
    // The index must not be negative before the cast below, which would turn -1 into a huge
    // unsigned index.
    ASSERT_GE(VulkanCore::LastDrawnImage, 0);
    // Submitted work may still be running on the GPU here; waiting for the device makes the
    // buffers' contents final before they are read.
    vkDeviceWaitIdle(VulkanCore::Device);
    const uint32_t drawn = static_cast<uint32_t>(VulkanCore::LastDrawnImage);
    const std::vector<uint8_t> camera = ReadBack(VulkanFrameRecords::CameraBuffers[drawn], sizeof(CameraUniform));
    EXPECT_EQ(std::memcmp(camera.data(), &VulkanFrameRecords::CameraStaging, sizeof(CameraUniform)), 0);
    const std::vector<uint8_t> settings = ReadBack(VulkanFrameRecords::SettingsBuffers[drawn], sizeof(SettingsUniform));
    float fogDensity = 0.0f;
    // Reading at byte 32 by hand pins the place of the fog density in the uniform, which a
    // comparison through the struct would not show.
    std::memcpy(&fogDensity, settings.data() + 32, 4);
    EXPECT_EQ(fogDensity, 0.75f);
    // The staging records are static and outlive Shutdown, and another test expects the camera
    // copy to hold identity matrices.
    VulkanFrameRecords::CameraStaging = CameraUniform{};
    VulkanFrameRecords::SettingsStaging = SettingsUniform{};

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanFrameRecords::ImageCount(), 0u);
    EXPECT_TRUE(VulkanFrameRecords::InstanceBuffers.empty());
    EXPECT_TRUE(VulkanFrameRecords::ParticleBuffers.empty());
    EXPECT_TRUE(VulkanFrameRecords::MeshInstances.empty());
    EXPECT_EQ(VulkanFrameRecords::KernelBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(TextureSlots[VulkanFrameRecords::kNoiseTextureSlot].image, VK_NULL_HANDLE);
    EXPECT_TRUE(SameCounts(MemoryUsageTable::Entries(), baseline)) << "the memory categories are not back at baseline";
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
