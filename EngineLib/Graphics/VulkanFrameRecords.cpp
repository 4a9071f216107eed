/*
 * Holds the CPU-side records of a frame and copies them into the GPU buffers of the swap-chain
 * image about to be drawn. Gathering code fills the staging structures, record arrays and per-mesh
 * instance lists; UploadFrame then writes the uniforms and calls UploadInstances, which packs the
 * instances and leaves per-image groups of counts and byte offsets for drawing. Uniform buffers
 * are mapped just for each write, while instance and particle buffers stay mapped for their whole
 * life. The per-image buffers must be created before an upload, and an image index outside their
 * range is ignored.
 */
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Core/Output.h"

#include "EngineLib/Graphics/MaterialNodeUniform.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>

namespace {

// Maps the buffer, copies bytes in from its start and unmaps; nothing for a buffer that failed.
void WriteBuffer(VulkanBuffer &buffer, const void *source, uint64_t bytes) {
    if (buffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    void *data = nullptr;
    if (buffer.Map(bytes, &data) == VK_SUCCESS) {
        std::memcpy(data, source, bytes);
        buffer.Unmap();
    }
}

// Creates a buffer that stays mapped over its whole size.
void CreateMapped(VulkanBuffer &buffer, VkBufferUsageFlags usage, uint64_t bytes) {
    // Create does not promise a value for mapped here, so it is set to null first and again after
    // a failed Map. Null is what the upload code tests before it writes.
    buffer.Create(usage, bytes);
    buffer.mapped = nullptr;
    if (buffer.buffer != VK_NULL_HANDLE && buffer.Map(bytes, &buffer.mapped) != VK_SUCCESS) {
        buffer.mapped = nullptr;
    }
}

// For buffers with a lasting mapping: the mapping ends before the memory goes, and mapped is
// cleared so that no later upload writes through a dangling pointer.
void DestroyMapped(VulkanBuffer &buffer) {
    if (buffer.mapped != nullptr) {
        buffer.Unmap();
        buffer.mapped = nullptr;
    }
    buffer.Destroy();
}

// For buffers that WriteBuffer maps and unmaps around each copy, so there is no lasting mapping to
// end here.
void DestroyAll(std::vector<VulkanBuffer> &buffers) {
    for (VulkanBuffer &buffer : buffers) {
        buffer.Destroy();
    }
    buffers.clear();
}

// The five texture slots as one key. Arrays compare element by element, so albedo decides the
// order first and roughness last.
std::array<int32_t, 5> TexturesOf(const InstanceRecord &record) {
    return {record.albedoTexture, record.normalTexture, record.emissiveTexture, record.metallicTexture,
            record.roughnessTexture};
}

// Copies one kind of instances (visible or shadow casters) into an image's mapped instance buffer, mesh by mesh,
// and records each mesh's count and offset. Visible instances are ordered by their textures inside their mesh, so
// that each run of equal textures is one draw; grouped is false for the shadow casters, which draw depth only.
// An overflow is said once, when it starts (what names the kind in the message; reported remembers it).
void UploadKind(const std::map<int32_t, std::vector<InstanceRecord>> &lists, VulkanBuffer &buffer,
                std::map<int32_t, InstanceGroup> &groups, bool grouped, const char *what, bool &reported) {
    // Entries are zeroed, not erased: a mesh that has no list this frame keeps its entry with a
    // count of 0, and last frame's instances are not drawn again.
    for (auto &entry : groups) {
        entry.second.count = 0;
        entry.second.offset = 0;
        entry.second.textureGroups.clear();
    }
    // Static so that its capacity is reused from mesh to mesh and frame to frame. This makes the
    // function unfit for calls from several threads at once.
    static std::vector<uint32_t> order;
    auto *target = static_cast<uint8_t *>(buffer.mapped);
    uint32_t running = 0;
    bool overflow = false;
    for (const auto &entry : lists) {
        const std::vector<InstanceRecord> &list = entry.second;
        InstanceGroup &group = groups[entry.first];
        // Cannot wrap below zero, because running grows only by counts already limited to the room
        // left. Once the buffer is full, room is 0 and the remaining meshes get a count of 0.
        const uint32_t room = VulkanFrameRecords::kMaxInstances - running;
        overflow = overflow || list.size() > room;
        // Without the buffer's mapping nothing goes in, and nothing is drawn from it.
        const uint32_t count = target == nullptr ? 0 : static_cast<uint32_t>(std::min<size_t>(list.size(), room));
        group.count = count;
        // A byte offset from the start of the buffer. If the first mesh takes 3 records and the
        // next takes 2, the second starts at 3 * sizeof(InstanceRecord).
        group.offset = uint64_t{running} * sizeof(InstanceRecord);
        if (count == 0) {
            continue;
        }
        // Indices are sorted in place of the records, so the gathered list stays as it was. Just
        // the first count records take part: on overflow the tail of the gathered order is
        // dropped, whatever its textures.
        order.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            order[i] = i;
        }
        if (grouped) {
            std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                const std::array<int32_t, 5> left = TexturesOf(list[a]);
                const std::array<int32_t, 5> right = TexturesOf(list[b]);
                // Equal textures fall back to the gathered order, which gives the same result
                // every time although std::sort is not stable.
                return left != right ? left < right : a < b;
            });
        }
        for (uint32_t i = 0; i < count; ++i) {
            const InstanceRecord &record = list[order[i]];
            std::memcpy(target + group.offset + uint64_t{i} * sizeof(InstanceRecord), &record, sizeof(InstanceRecord));
            if (!grouped) {
                continue;
            }
            const std::array<int32_t, 5> textures = TexturesOf(record);
            // The sort has put equal textures side by side, so comparing with the last group is
            // enough. For textures A, B, A in a mesh at offset 0, the sorted run A, A, B gives one
            // group of 2 at offset 0 and one of 1 at 2 * sizeof(InstanceRecord).
            if (group.textureGroups.empty() || group.textureGroups.back().textures != textures) {
                group.textureGroups.push_back({textures, 0, group.offset + uint64_t{i} * sizeof(InstanceRecord)});
            }
            ++group.textureGroups.back().count;
        }
        running += count;
    }
    if (overflow && !reported) {
        Output::Stream() << "More than " << VulkanFrameRecords::kMaxInstances << " " << what
                         << " in one frame: the rest are not drawn" << std::endl;
    }
    // Falls back to false in a frame where everything fits, so a later overflow is reported again.
    reported = overflow;
}

} // namespace

void VulkanFrameRecords::ComputeDirectionalShadowProjection() {
    DirectionalShadowProjection = Matrix4x4::Orthographic(-100.0f, 100.0f, -100.0f, 100.0f, 0.1f, 100.0f).Transposed();
    // Flips the vertical axis, since Vulkan's clip space has y pointing down. The element lies on
    // the diagonal, so the transpose above has not moved it.
    DirectionalShadowProjection.m[1][1] = -DirectionalShadowProjection.m[1][1];
}

// Gives the arrays their full fixed sizes up front with default records. How many entries are in
// use is told by the counts, not by the array sizes, so the counts are reset along with them.
void VulkanFrameRecords::AllocateRecordArrays() {
    DirectionalShadow.assign(1, DirectionalShadowRecord{});
    GlowParticles.assign(kParticleSystems, ParticleDrawRecord{});
    SceneParticles.assign(kParticleSystems, ParticleDrawRecord{});
    GlowSprites.assign(kSprites, SpriteDrawRecord{});
    SceneSprites.assign(kSprites, SpriteDrawRecord{});
    Lines.assign(kLines, LineDrawRecord{});
    Trails.assign(kTrails, TrailDrawRecord{});
    PointLights.assign(kPointLights, PointLightRecord{});
    GodRaySpotLights.assign(kSpotLights, SpotLightRecord{});
    SpotLights.assign(kSpotLights, SpotLightRecord{});
    VisibleInstanceRecords.assign(kMaxInstances, InstanceRecord{});
    ShadowCasterInstanceRecords.assign(kMaxInstances, InstanceRecord{});
    ResetCounts();
}

void VulkanFrameRecords::FreeRecordArrays() {
    // Clearing alone would keep the capacity, and these two arrays hold kMaxInstances records
    // each.
    for (auto *records : {&VisibleInstanceRecords, &ShadowCasterInstanceRecords}) {
        records->clear();
        records->shrink_to_fit();
    }
    DirectionalShadow = {};
    GlowParticles = {};
    SceneParticles = {};
    GlowSprites = {};
    SceneSprites = {};
    Lines = {};
    Trails = {};
    PointLights = {};
    GodRaySpotLights = {};
    SpotLights = {};
    GlowDrawOrder = {};
    SceneDrawOrder = {};
    MeshInstances.clear();
    ShadowCasterInstances.clear();
    ResetCounts();
}

// Can be called again when the number of swap-chain images changes, because the old buffers are
// destroyed first. Camera, lights, bones and settings get one buffer per image; the material node
// buffer is a single one shared by all images.
void VulkanFrameRecords::CreateUniformBuffers(uint32_t imageCount) {
    DestroyUniformBuffers();
    CameraBuffers.resize(imageCount);
    LightsBuffers.resize(imageCount);
    BoneBuffers.resize(imageCount);
    SettingsBuffers.resize(imageCount);
    for (uint32_t i = 0; i < imageCount; ++i) {
        CameraBuffers[i].Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, sizeof(CameraUniform));
        LightsBuffers[i].Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, sizeof(LightsUniform));
        BoneBuffers[i].Create(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, sizeof(BoneMatrices));
        SettingsBuffers[i].Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, sizeof(SettingsUniform));
    }
    MaterialNodeBuffer.Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, sizeof(MaterialNodeUniform));
    // Default node records until a preview writes its graph's.
    static const MaterialNodeUniform kDefaultNodes;
    WriteBuffer(MaterialNodeBuffer, &kDefaultNodes, sizeof(kDefaultNodes));
}

void VulkanFrameRecords::DestroyUniformBuffers() {
    DestroyAll(CameraBuffers);
    DestroyAll(LightsBuffers);
    DestroyAll(BoneBuffers);
    DestroyAll(SettingsBuffers);
    MaterialNodeBuffer.Destroy();
}

void VulkanFrameRecords::CreateSSAOKernel() {
    DestroySSAOKernel();
    KernelBuffer.Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, sizeof(SSAOKernel));
    // Compute fills the kernel and the noise together. The noise is needed just until the image is
    // made from it, so it lives on the stack, while the kernel stays in Kernel.
    float noise[SSAOKernel::kNoiseTexels][4];
    SSAOKernel::Compute(Kernel, noise);
    WriteBuffer(KernelBuffer, &Kernel, sizeof(Kernel));
    VulkanTexture &slot = TextureSlots[kNoiseTextureSlot];
    // The slot's size and index are set only once the image exists, so a failure does not mark the
    // slot as filled.
    if (VulkanUtil::CreateNoiseImage(&noise[0][0], slot.image, slot.view, slot.memory)) {
        slot.width = 8;
        slot.height = 8;
        slot.slotIndex = kNoiseTextureSlot;
    }
}

void VulkanFrameRecords::DestroySSAOKernel() {
    KernelBuffer.Destroy();
    // The noise image is the renderer's own: only the image goes, whatever else the slot record holds.
    TextureSlots[kNoiseTextureSlot].VulkanImage::Destroy();
}

// Grows or shrinks the per-image buffers to imageCount and leaves those of the images that remain,
// with their mappings, untouched. Going from 3 images to 2 destroys index 2; going from 2 to 3
// creates only index 2. A count of 0 frees everything.
void VulkanFrameRecords::ResizeInstanceBuffers(uint32_t imageCount) {
    const uint32_t before = static_cast<uint32_t>(InstanceBuffers.size());
    // The surplus buffers are released before the resize below drops the entries that hold their
    // handles.
    for (uint32_t i = imageCount; i < before; ++i) {
        DestroyMapped(InstanceBuffers[i]);
        DestroyMapped(ShadowCasterInstanceBuffers[i]);
        for (VulkanBuffer &buffer : ParticleBuffers[i]) {
            DestroyMapped(buffer);
        }
    }
    InstanceBuffers.resize(imageCount);
    ShadowCasterInstanceBuffers.resize(imageCount);
    ParticleBuffers.resize(imageCount);
    VisibleGroups.resize(imageCount);
    ShadowCasterGroups.resize(imageCount);
    // Without the record arrays the buffers start from default records all the same.
    std::vector<InstanceRecord> defaults;
    // Picks the initial contents of an instance buffer, which is created from kMaxInstances
    // records: a shorter array would be read past its end. The default records are built at most
    // once per call and shared by the buffers that need them.
    const auto sourceOf = [&](const std::vector<InstanceRecord> &records) {
        if (records.size() >= kMaxInstances) {
            return records.data();
        }
        if (defaults.empty()) {
            defaults.assign(kMaxInstances, InstanceRecord{});
        }
        return static_cast<const InstanceRecord *>(defaults.data());
    };
    for (uint32_t i = before; i < imageCount; ++i) {
        for (auto [buffer, records] : {std::pair{&InstanceBuffers[i], &VisibleInstanceRecords},
                                       std::pair{&ShadowCasterInstanceBuffers[i], &ShadowCasterInstanceRecords}}) {
            buffer->CreateInstanceBuffer(sourceOf(*records));
            buffer->mapped = nullptr;
            if (buffer->buffer != VK_NULL_HANDLE &&
                buffer->Map(VulkanBuffer::kInstanceBufferBytes, &buffer->mapped) != VK_SUCCESS) {
                buffer->mapped = nullptr;
            }
        }
        ParticleBuffers[i].resize(kParticleSystems);
        for (VulkanBuffer &buffer : ParticleBuffers[i]) {
            CreateMapped(buffer, VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                         kParticleBufferBytes);
        }
    }
}

void VulkanFrameRecords::DestroyInstanceBuffers() {
    ResizeInstanceBuffers(0);
    InstanceBuffers.shrink_to_fit();
    ShadowCasterInstanceBuffers.shrink_to_fit();
    ParticleBuffers.shrink_to_fit();
}

// Appends one skinned mesh's pose to the staging array, starting at boneCount, and advances
// boneCount for the next mesh. With a valid mesh index each pose matrix is multiplied by its bind
// matrix; otherwise the pose is used alone. Entries are stored transposed.
void VulkanFrameRecords::WriteBoneMatrices(const std::vector<Matrix4x4> &pose, int32_t meshIndex, uint32_t &boneCount) {
    const std::vector<Matrix4x4> *bind = nullptr;
    if (meshIndex >= 0 && static_cast<size_t>(meshIndex) < MeshSlots.size()) {
        bind = &MeshSlots[static_cast<size_t>(meshIndex)].bindMatrices;
    }
    const size_t written = bind != nullptr ? std::min(pose.size(), bind->size()) : pose.size();
    for (size_t i = 0; i < written; ++i) {
        // Computed in 64 bits so that a large boneCount cannot wrap round to a low entry and
        // overwrite another mesh's bones.
        const uint64_t entry = uint64_t{boneCount} + i;
        if (entry >= BoneMatrices::kCount) {
            break;
        }
        BoneStaging.bones[entry] = bind != nullptr ? (pose[i] * (*bind)[i]).Transposed() : pose[i].Transposed();
    }
    // Advances by the whole pose, even where fewer matrices were written. From boneCount 10, a
    // pose of 4 with 3 bind matrices writes entries 10 to 12 and leaves boneCount at 14. The sum
    // is capped at the 32-bit maximum.
    const uint64_t grown = uint64_t{boneCount} + pose.size();
    boneCount = static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max()));
}

void VulkanFrameRecords::UploadInstances(uint32_t imageIndex) {
    // ResizeInstanceBuffers gives the instance buffers, particle buffers and groups the same
    // length, so this one check covers them all.
    if (imageIndex >= InstanceBuffers.size()) {
        return;
    }
    // Each kind remembers its own overflow, so a report about one does not silence the other.
    static bool visibleOverflow = false;
    static bool casterOverflow = false;
    UploadKind(MeshInstances, InstanceBuffers[imageIndex], VisibleGroups[imageIndex], true, "mesh instances",
               visibleOverflow);
    UploadKind(ShadowCasterInstances, ShadowCasterInstanceBuffers[imageIndex], ShadowCasterGroups[imageIndex], false,
               "shadow casters", casterOverflow);

    // Every gathered system's pool, live particles or not: a pool whose particles all died still holds their
    // records, hidden by their life, and the slot's buffer must not keep older records drawn.
    std::vector<VulkanBuffer> &particleBuffers = ParticleBuffers[imageIndex];
    const auto upload = [&](const std::vector<ParticleDrawRecord> &records, uint32_t count) {
        // Stops at the shorter of the count and the array, so a count that ran past the array's
        // capacity reads nothing beyond it.
        for (uint32_t i = 0; i < count && i < records.size(); ++i) {
            const int32_t slot = records[i].slot;
            if (slot < 0 || static_cast<size_t>(slot) >= particleBuffers.size()) {
                continue;
            }
            const void *particles = records[i].instances;
            if (particles != nullptr && particleBuffers[static_cast<size_t>(slot)].mapped != nullptr) {
                // Copies the full buffer size whatever number of particles is alive, so instances
                // must point to at least kParticleBufferBytes of readable memory.
                std::memcpy(particleBuffers[static_cast<size_t>(slot)].mapped, particles, kParticleBufferBytes);
            }
        }
    };
    upload(GlowParticles, Counts.glowParticles);
    upload(SceneParticles, Counts.sceneParticles);
}

// Runs after the frame's data is gathered and before the GPU reads this image's buffers. They are
// overwritten in place, so earlier work that used the same image must have finished.
void VulkanFrameRecords::UploadFrame(uint32_t imageIndex) {
    if (imageIndex >= ImageCount()) {
        return;
    }
    WriteBuffer(CameraBuffers[imageIndex], &CameraStaging, sizeof(CameraStaging));
    WriteBuffer(LightsBuffers[imageIndex], &LightsStaging, sizeof(LightsStaging));
    WriteBuffer(SettingsBuffers[imageIndex], &SettingsStaging, sizeof(SettingsStaging));
    WriteBuffer(BoneBuffers[imageIndex], &BoneStaging, sizeof(BoneStaging));
    UploadInstances(imageIndex);
}
