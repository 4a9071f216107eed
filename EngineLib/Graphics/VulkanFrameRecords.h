#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Graphics/BoneMatrices.h"
#include "EngineLib/Graphics/CameraSlot.h"
#include "EngineLib/Graphics/CameraUniform.h"
#include "EngineLib/Graphics/DirectionalShadowRecord.h"
#include "EngineLib/Graphics/DrawOrderEntry.h"
#include "EngineLib/Graphics/FrameRecordCounts.h"
#include "EngineLib/Graphics/InstanceGroup.h"
#include "EngineLib/Graphics/InstanceRecord.h"
#include "EngineLib/Graphics/LightsUniform.h"
#include "EngineLib/Graphics/LineDrawRecord.h"
#include "EngineLib/Graphics/ParticleDrawRecord.h"
#include "EngineLib/Graphics/PointLightRecord.h"
#include "EngineLib/Graphics/SSAOKernel.h"
#include "EngineLib/Graphics/SettingsUniform.h"
#include "EngineLib/Graphics/SpotLightRecord.h"
#include "EngineLib/Graphics/SpriteDrawRecord.h"
#include "EngineLib/Graphics/TrailDrawRecord.h"
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// The renderer's frame records: the CPU-side copies that the gather fills every frame (uniform staging copies, bone
// matrices, per-mesh instance lists, the draw records of lights, particles, sprites, lines and trails), the GPU
// buffers they are copied into for each swap-chain image, and the SSAO kernel. Everything here is sized for the real
// number of swap-chain images and never written past its capacity.
class VulkanFrameRecords {
public:
    static constexpr uint32_t kCameraSlots = CameraUniform::kCameraCount;
    static constexpr uint32_t kMaxInstances = VulkanBuffer::kInstanceCapacity;
    static constexpr uint32_t kParticleSystems = 256;
    static constexpr uint32_t kSprites = 256;
    static constexpr uint32_t kLines = 256;
    static constexpr uint32_t kTrails = 256;
    static constexpr uint32_t kPointLights = 128;
    static constexpr uint32_t kSpotLights = LightsUniform::kSpotLightCount;
    // One particle system's buffer: 256 particles of 196 bytes.
    static constexpr uint32_t kParticlesPerSystem = 256;
    static constexpr uint32_t kParticleBytes = 196;
    static constexpr uint64_t kParticleBufferBytes = uint64_t{kParticlesPerSystem} * kParticleBytes;
    // The texture slot of the SSAO noise image.
    static constexpr int32_t kNoiseTextureSlot = 1321;

    // Staging copies, written by the gather and copied into the acquired image's buffers by UploadFrame.
    static inline CameraUniform CameraStaging;
    static inline LightsUniform LightsStaging;
    static inline SettingsUniform SettingsStaging;
    static inline BoneMatrices BoneStaging;
    static inline std::array<CameraSlot, kCameraSlots> CameraSlots;
    // The directional light's shadow projection: identity until start-up computes it.
    static inline Matrix4x4 DirectionalShadowProjection;
    static inline SSAOKernel Kernel;

    // The record arrays, allocated by start-up with default records and freed by shut-down. The gather fills the
    // first Counts of each.
    static inline std::vector<DirectionalShadowRecord> DirectionalShadow;
    static inline std::vector<ParticleDrawRecord> GlowParticles;
    static inline std::vector<ParticleDrawRecord> SceneParticles;
    static inline std::vector<SpriteDrawRecord> GlowSprites;
    static inline std::vector<SpriteDrawRecord> SceneSprites;
    static inline std::vector<LineDrawRecord> Lines;
    static inline std::vector<TrailDrawRecord> Trails;
    static inline std::vector<PointLightRecord> PointLights;
    static inline std::vector<SpotLightRecord> GodRaySpotLights;
    static inline std::vector<SpotLightRecord> SpotLights;
    // The records the instance buffers are created from.
    static inline std::vector<InstanceRecord> VisibleInstanceRecords;
    static inline std::vector<InstanceRecord> ShadowCasterInstanceRecords;
    static inline FrameRecordCounts Counts;
    // Sprites and texts in drawing order: the glow list (lighting-load pass) and the scene list (lighting pass).
    static inline std::vector<DrawOrderEntry> GlowDrawOrder;
    static inline std::vector<DrawOrderEntry> SceneDrawOrder;

    // Per mesh index, the instances of the frame: every visible one, and those that cast shadows. Entries stay;
    // the gather empties the lists and keeps their capacity.
    static inline std::map<int32_t, std::vector<InstanceRecord>> MeshInstances;
    static inline std::map<int32_t, std::vector<InstanceRecord>> ShadowCasterInstances;

    // Per swap-chain image.
    static inline std::vector<VulkanBuffer> CameraBuffers;
    static inline std::vector<VulkanBuffer> LightsBuffers;
    static inline std::vector<VulkanBuffer> BoneBuffers;
    static inline std::vector<VulkanBuffer> SettingsBuffers;
    // Both kept mapped (VulkanBuffer::mapped) from creation to destruction.
    static inline std::vector<VulkanBuffer> InstanceBuffers;
    static inline std::vector<VulkanBuffer> ShadowCasterInstanceBuffers;
    // 256 per image, buffer s for particle-system slot s, kept mapped.
    static inline std::vector<std::vector<VulkanBuffer>> ParticleBuffers;
    // Where each mesh's instances lie in the image's instance buffers.
    static inline std::vector<std::map<int32_t, InstanceGroup>> VisibleGroups;
    static inline std::vector<std::map<int32_t, InstanceGroup>> ShadowCasterGroups;
    // Once for every image.
    static inline VulkanBuffer MaterialNodeBuffer;
    static inline VulkanBuffer KernelBuffer;

    // The orthographic projection of the directional light's shadow map (200 x 200 units, depth 0.1 to 100),
    // transposed, Y scale negated.
    static void ComputeDirectionalShadowProjection();
    // The record arrays with their default records; the counts at 0.
    static void AllocateRecordArrays();
    static void FreeRecordArrays();
    static void ResetCounts() { Counts = FrameRecordCounts{}; }

    // The camera, lights, bone and settings buffers of every image and the material node uniform.
    static void CreateUniformBuffers(uint32_t imageCount);
    static void DestroyUniformBuffers();
    // The SSAO kernel uniform, filled, and the noise image in its texture slot.
    static void CreateSSAOKernel();
    static void DestroySSAOKernel();
    // The instance and particle buffers of images 0 to imageCount - 1: those of images that are new are created,
    // those of images that are gone destroyed.
    static void ResizeInstanceBuffers(uint32_t imageCount);
    static void DestroyInstanceBuffers();

    // Writes one instance's bone matrices into the staging copy from the bone count on: transpose(pose[i] x the
    // mesh's bind matrix i) for a mesh of the table (as many as both have), transpose(pose[i]) otherwise. Entries
    // past the end of the bone matrices are not written. The bone count grows by the whole pose's size.
    static void WriteBoneMatrices(const std::vector<Matrix4x4> &pose, int32_t meshIndex, uint32_t &boneCount);
    // Copies the per-mesh instance lists of the frame into the image's instance buffers and records where each
    // mesh's instances lie; then the live particle systems' particles into the image's particle buffers. At most
    // kMaxInstances instances of each kind go into the buffers, in mesh order; the rest are not drawn.
    static void UploadInstances(uint32_t imageIndex);
    // The uniform staging copies into the image's uniform buffers, then UploadInstances.
    static void UploadFrame(uint32_t imageIndex);
    // The number of images the per-image buffers are made for.
    static uint32_t ImageCount() { return static_cast<uint32_t>(CameraBuffers.size()); }
};
