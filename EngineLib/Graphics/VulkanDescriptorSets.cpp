/*
 * Builds and hands out the descriptor sets that scene draws bind. CreatePool comes first, then
 * CreateFrameSets, which gathers the renderer's handles through TakeSources, lets
 * DescriptorSetPlan decide what each binding shows, and publishes the sets only when all of them
 * are complete. During drawing, FrameSet looks up by index, while DrawSetFor makes missing sets
 * from the stored Snapshot and otherwise falls back to DefaultDrawSet. Destroy has to precede
 * another CreatePool, which overwrites the Pool handle, and the sets are never freed one by one
 * but go with their pool.
 */
#include "EngineLib/Graphics/VulkanDescriptorSets.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanDefaultImages.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanSamplers.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"

namespace {

VkDescriptorSetLayout Layout(DescriptorLayoutId id) {
    return VulkanDescriptorLayoutTable::Layouts[static_cast<size_t>(id)];
}

// Allocates count sets of one layout; false (and nothing allocated) on failure.
bool Allocate(DescriptorLayoutId id, uint32_t count, std::vector<VkDescriptorSet> &sets) {
    sets.assign(count, VK_NULL_HANDLE);
    // Asking for no sets succeeds even without a pool; asking for some without a pool fails before
    // Vulkan is called.
    if (VulkanDescriptorSets::Pool == VK_NULL_HANDLE || count == 0) {
        sets.clear();
        return count == 0;
    }
    // Vulkan wants one layout handle per set, so the same handle is repeated count times.
    const std::vector<VkDescriptorSetLayout> layouts(count, Layout(id));
    VkDescriptorSetAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    info.descriptorPool = VulkanDescriptorSets::Pool;
    info.descriptorSetCount = count;
    info.pSetLayouts = layouts.data();
    if (vkAllocateDescriptorSets(VulkanDevice::Device, &info, sets.data()) != VK_SUCCESS) {
        sets.clear();
        return false;
    }
    return true;
}

// One update with a write per content.
void Write(VkDescriptorSet set, const std::vector<DescriptorContent> &contents) {
    // Sized up front because the writes keep pointers into these arrays; growing them inside the
    // loop would leave earlier pointers dangling.
    std::vector<VkDescriptorImageInfo> images(contents.size());
    std::vector<VkDescriptorBufferInfo> buffers(contents.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (size_t i = 0; i < contents.size(); ++i) {
        const DescriptorContent &content = contents[i];
        VkWriteDescriptorSet write{};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstSet = set;
        write.dstBinding = content.binding;
        // One descriptor per write suffices, as every row of the layout table has a count of 1.
        write.descriptorCount = 1;
        write.descriptorType = content.type;
        if (content.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
            // The layout is a promise about draw time: the image must be in the shader-read layout
            // whenever a draw samples it through this set.
            images[i] = {content.sampler, content.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            write.pImageInfo = &images[i];
        } else {
            buffers[i] = {content.buffer, 0, content.range};
            write.pBufferInfo = &buffers[i];
        }
        writes.push_back(write);
    }
    vkUpdateDescriptorSets(VulkanDevice::Device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

// An image index beyond the buffers made gives null, which Complete later turns into a refused set
// instead of an out-of-range read.
VkBuffer BufferOf(const std::vector<VulkanBuffer> &buffers, uint32_t image) {
    return image < buffers.size() ? buffers[image].buffer : VK_NULL_HANDLE;
}

// A set may only be written when every content it would be written with is there.
bool Complete(const std::vector<DescriptorContent> &contents) {
    // Null handles must not reach Write, since Vulkan does not accept them here without an
    // extension. An empty list counts as complete.
    for (const DescriptorContent &content : contents) {
        if (content.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
            if (content.view == VK_NULL_HANDLE || content.sampler == VK_NULL_HANDLE) {
                return false;
            }
        } else if (content.buffer == VK_NULL_HANDLE) {
            return false;
        }
    }
    return true;
}

} // namespace

// Copies handles only and owns nothing, so the result goes stale as soon as one of the images,
// samplers or buffers is made again. Only the camera, lights, settings and bone buffers depend on
// the image index; everything else is the same for all swap-chain images.
DescriptorSources VulkanDescriptorSets::TakeSources(uint32_t image) {
    DescriptorSources sources;
    for (uint32_t k = 0; k < kCameraSlots; ++k) {
        CameraSlotSource &camera = sources.cameras[k];
        // A slot may have no camera; it is then marked unoccupied with camera slot -1, while its
        // target and skybox views are still read, since those are stored by slot and not in the
        // camera.
        const VulkanCamera *held = VulkanSlotRegistries::Cameras.slots[k];
        camera.occupied = held != nullptr;
        camera.cameraSlot = held != nullptr ? held->slot : -1;
        for (size_t t = 0; t < camera.targets.size(); ++t) {
            camera.targets[t] = VulkanCamera::SlotTargets[k][t].view;
        }
        camera.skybox = ExtraTextureSlots[static_cast<size_t>(VulkanCamera::kFirstCubeRecord) + k].view;
    }
    sources.textures.resize(TextureSlots.size());
    for (size_t i = 0; i < TextureSlots.size(); ++i) {
        const VulkanTexture &texture = TextureSlots[i];
        // The pointer is tested before the kind is read, because a texture slot may have no DDS
        // data.
        sources.textures[i] = {texture.view, texture.sampler, texture.ddsData != nullptr && texture.ddsData->kind == 2};
    }
    const GraphicsSettings &settings = GraphicsSettings::Live();
    sources.irradianceSlot = settings.irradianceCubemap;
    sources.hdriSlot = settings.hdriCubemap;
    sources.defaultTexture = VulkanDefaultImages::DefaultTexture.view;
    sources.unusedTexture = VulkanDefaultImages::UnusedTexture.view;
    sources.defaultCube = VulkanDefaultImages::DefaultCube.view;
    sources.directionalShadow = VulkanSlotRegistries::DirectionalShadowTargets[0].image.view;
    // Keeps the order of the targets, so an index into spotShadows equals the index of the shadow
    // target.
    for (const ShadowTarget &target : VulkanSlotRegistries::SpotShadowTargets) {
        sources.spotShadows.push_back(target.image.view);
    }
    sources.textureSampler = VulkanSamplers::TextureSampler;
    sources.clampSampler = VulkanSamplers::ClampSampler;
    sources.shadowSampler = VulkanSamplers::ShadowSampler;
    sources.cameraBuffer = BufferOf(VulkanFrameRecords::CameraBuffers, image);
    sources.lightsBuffer = BufferOf(VulkanFrameRecords::LightsBuffers, image);
    sources.settingsBuffer = BufferOf(VulkanFrameRecords::SettingsBuffers, image);
    sources.boneBuffer = BufferOf(VulkanFrameRecords::BoneBuffers, image);
    sources.kernelBuffer = VulkanFrameRecords::KernelBuffer.buffer;
    return sources;
}

void VulkanDescriptorSets::CreatePool(uint32_t imageCount) {
    const uint32_t frameSets = imageCount * kCameraSlots;
    // The extra set is the default draw set. With 3 swap-chain images the pool has 3 * 4 = 12
    // frame sets and 2945 + 1 = 2946 draw sets, 2958 in all.
    const uint32_t drawSets = kDrawSetCapacity + 1;
    const std::vector<VkDescriptorPoolSize> sizes = VulkanDescriptorLayoutTable::PoolSizes(
        {{DescriptorLayoutId::Frame, frameSets}, {DescriptorLayoutId::Draw, drawSets}});
    VkDescriptorPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    info.maxSets = frameSets + drawSets;
    info.poolSizeCount = static_cast<uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    if (vkCreateDescriptorPool(VulkanDevice::Device, &info, nullptr, &Pool) != VK_SUCCESS) {
        // Later steps test Pool for null to know whether sets can be had, so a failed call must
        // not leave another value in it.
        Pool = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create descriptor pool!" << std::endl;
    }
}

void VulkanDescriptorSets::CreateFrameSets(uint32_t imageCount) {
    // Old records are dropped before anything can fail, so a failed rebuild never hands out sets
    // of an earlier pool.
    FrameSets.clear();
    FrameSetContents.clear();
    DrawSets.clear();
    DefaultDrawSet = CachedDrawSet{};
    DrawSetsExhausted = false;
    // Image 0 will do for the snapshot: draw sets contain images only, so its per-image buffers
    // are not used by them.
    Snapshot = TakeSources(0);

    // The cube indices the sets assign, which the settings uniform's cube indices read.
    const std::vector<int32_t> cubes = DescriptorSetPlan::CubeIndices(Snapshot.textures);
    for (size_t i = 0; i < TextureSlots.size() && i < cubes.size(); ++i) {
        TextureSlots[i].cubeIndex = cubes[i];
    }

    std::vector<VkDescriptorSet> sets;
    std::vector<VkDescriptorSet> fallback;
    // The pool is tested first, then the frame sets are allocated, then the default draw set; the
    // first failure stops the chain.
    if (Pool == VK_NULL_HANDLE || !Allocate(DescriptorLayoutId::Frame, imageCount * kCameraSlots, sets) ||
        !Allocate(DescriptorLayoutId::Draw, 1, fallback)) {
        Output::Stream() << "Failed to allocate descriptor sets" << std::endl;
        // Sets already allocated go back with the pool at the next rebuild; none is written or handed out.
        return;
    }
    std::vector<std::vector<DescriptorContent>> contents;
    // Image outside, camera slot inside: this order gives the index image * 4 + slot that FrameSet
    // computes.
    for (uint32_t image = 0; image < imageCount; ++image) {
        const DescriptorSources sources = TakeSources(image);
        for (uint32_t k = 0; k < kCameraSlots; ++k) {
            contents.push_back(DescriptorSetPlan::FrameSet(sources, static_cast<int32_t>(k)));
        }
    }
    std::vector<DescriptorContent> defaults = DescriptorSetPlan::DrawSet(Snapshot, DrawSetKey{});
    // All contents are checked before the first write, so one missing handle leaves every set
    // unwritten and the published records empty.
    for (const std::vector<DescriptorContent> &set : contents) {
        if (!Complete(set)) {
            Output::Stream() << "Failed to allocate descriptor sets" << std::endl;
            return;
        }
    }
    if (!Complete(defaults)) {
        Output::Stream() << "Failed to allocate descriptor sets" << std::endl;
        return;
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        Write(sets[i], contents[i]);
    }
    Write(fallback[0], defaults);
    // Published last. After any early return above, FrameSets is empty and the default set is
    // null, which makes FrameSet and DrawSetFor return null.
    FrameSets = std::move(sets);
    FrameSetContents = std::move(contents);
    DefaultDrawSet = {fallback[0], std::move(defaults)};
}

VkDescriptorSet VulkanDescriptorSets::FrameSet(uint32_t image, int32_t cameraSlot) {
    if (cameraSlot < 0 || cameraSlot >= static_cast<int32_t>(kCameraSlots)) {
        return VK_NULL_HANDLE;
    }
    // Image 2 with camera slot 1 gives 2 * 4 + 1 = 9. The slot was checked first, since slot 4 of
    // image 0 would otherwise land on slot 0 of image 1.
    const size_t index = static_cast<size_t>(image) * kCameraSlots + static_cast<size_t>(cameraSlot);
    return index < FrameSets.size() ? FrameSets[index] : VK_NULL_HANDLE;
}

VkDescriptorSet VulkanDescriptorSets::DrawSetFor(const DrawSetKey &key) {
    const auto found = DrawSets.find(key);
    if (found != DrawSets.end()) {
        return found->second.set;
    }
    // Without a default set CreateFrameSets has not succeeded, so the snapshot cannot be relied on
    // and nothing is made.
    if (DefaultDrawSet.set == VK_NULL_HANDLE) {
        return VK_NULL_HANDLE;
    }
    std::vector<VkDescriptorSet> made;
    std::vector<DescriptorContent> contents = DescriptorSetPlan::DrawSet(Snapshot, key);
    // Allocation is tried last, so no set is taken from the pool for a full cache or for contents
    // with a missing handle.
    if (DrawSets.size() >= kDrawSetCapacity || !Complete(contents) || !Allocate(DescriptorLayoutId::Draw, 1, made)) {
        if (!DrawSetsExhausted) {
            Output::Stream() << "Out of draw descriptor sets: drawing with the default textures" << std::endl;
            DrawSetsExhausted = true;
        }
        // The fallback is not stored under the key, so DrawSets holds only sets written for their
        // own key, and the next call with this key tries again.
        return DefaultDrawSet.set;
    }
    // Written before it is cached or returned, and before any command buffer can bind it.
    Write(made[0], contents);
    DrawSets[key] = {made[0], std::move(contents)};
    return made[0];
}

void VulkanDescriptorSets::Destroy() {
    if (Pool != VK_NULL_HANDLE && VulkanDevice::Device != VK_NULL_HANDLE) {
        vkDestroyDescriptorPool(VulkanDevice::Device, Pool, nullptr);
    }
    Pool = VK_NULL_HANDLE;
    // Destroying the pool freed its sets, so the records naming them have to go as well.
    Reset();
}

// Leaves Pool untouched: clearing it here would lose the handle Destroy needs.
void VulkanDescriptorSets::Reset() {
    FrameSets.clear();
    FrameSetContents.clear();
    DrawSets.clear();
    DefaultDrawSet = CachedDrawSet{};
    Snapshot = DescriptorSources{};
    DrawSetsExhausted = false;
}

// Constructed during static initialisation, which passes Reset on under the renderer stage; no
// other code has to name this object.
const StateReset kDescriptorSetsReset(ResetStage::Renderer, "VulkanDescriptorSets", &VulkanDescriptorSets::Reset);
