/*
 * Builds a complete frame descriptor set without the renderer's own frame resources. Create makes
 * the pool, the set, one shared buffer and two tiny images, then walks the layout table's rows to
 * write a descriptor for each binding. Write replaces the start of the shared buffer, and Destroy
 * releases everything. The device, the layouts and the sampler come from the renderer's globals,
 * so it must be running from Create until Destroy.
 */
#include "tests/support/TestFrameSet.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace testing_support {

// A false return leaves the objects made so far in the members, where Destroy can release them.
bool TestFrameSet::Create(float fill) {
    const VkDevice device = VulkanCore::Device;
    // The pool is sized from the same layout table that drives the writes below, for exactly one
    // set.
    const std::vector<VkDescriptorPoolSize> sizes =
        VulkanDescriptorLayoutTable::PoolSizes({{DescriptorLayoutId::Frame, 1}});
    VkDescriptorPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    if (vkCreateDescriptorPool(device, &poolInfo, nullptr, &pool_) != VK_SUCCESS) {
        return false;
    }
    const VkDescriptorSetLayout layout =
        VulkanCore::DescriptorSetLayouts[static_cast<size_t>(DescriptorLayoutId::Frame)];
    VkDescriptorSetAllocateInfo allocInfo{};
    allocInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocInfo.descriptorPool = pool_;
    allocInfo.descriptorSetCount = 1;
    allocInfo.pSetLayouts = &layout;
    if (vkAllocateDescriptorSets(device, &allocInfo, &set) != VK_SUCCESS) {
        return false;
    }
    uniforms_.Create(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, kBufferBytes);
    void *mapped = nullptr;
    if (uniforms_.buffer == VK_NULL_HANDLE || uniforms_.Map(kBufferBytes, &mapped) != VK_SUCCESS) {
        return false;
    }
    // The fill covers the whole buffer: 262144 bytes are 65536 floats.
    std::fill_n(static_cast<float *>(mapped), kBufferBytes / sizeof(float), fill);
    uniforms_.Unmap();
    if (!VulkanUtil::CreateSinglePixelImage(flat_.image, flat_.view, flat_.memory)) {
        return false;
    }
    VulkanUtil::CreateCubeImage(cube_.image, cube_.memory, 1, 1, VK_FORMAT_B8G8R8A8_UNORM, 1);
    VulkanUtil::CreateCubeImageView(cube_.view, cube_.image, VK_FORMAT_B8G8R8A8_UNORM, 1);
    // The range covers one mip level and all six faces, so the whole cube is in the layout that
    // its descriptors name.
    VulkanUtil::TransitionImageLayout(cube_.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                      {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 6}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);

    const DescriptorLayoutRow &row = *VulkanDescriptorLayoutTable::Find(DescriptorLayoutId::Frame);
    std::vector<VkDescriptorBufferInfo> bufferInfos;
    std::vector<VkDescriptorImageInfo> imageInfos;
    // The writes keep pointers into these two vectors. Reserving room for every binding prevents a
    // reallocation that would leave earlier pointers dangling before vkUpdateDescriptorSets reads
    // them.
    bufferInfos.reserve(row.bindings.size());
    imageInfos.reserve(row.bindings.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (const DescriptorBindingRow &binding : row.bindings) {
        VkWriteDescriptorSet write{};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstSet = set;
        write.dstBinding = binding.binding;
        write.descriptorCount = 1;
        write.descriptorType = binding.type;
        if (binding.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
            // Bindings 8, 21 and 22 take the cube view, since a view's type must fit the sampler
            // the shader declares. A new cube binding in the layout has to be added here too.
            const bool isCube = binding.binding == 8 || binding.binding == 21 || binding.binding == 22;
            imageInfos.push_back({VulkanCore::TextureSampler, isCube ? cube_.view : flat_.view,
                                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
            write.pImageInfo = &imageInfos.back();
        } else {
            // Each buffer binding starts at offset 0 and differs only in its range, so the
            // bindings overlap and bytes put in by Write show through all of them.
            bufferInfos.push_back({uniforms_.buffer, 0, binding.bytes});
            write.pBufferInfo = &bufferInfos.back();
        }
        writes.push_back(write);
    }
    vkUpdateDescriptorSets(device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    return true;
}

// The size may be at most kBufferBytes. Bytes beyond it keep their earlier contents, and a failed
// map leaves the buffer unchanged.
void TestFrameSet::Write(const void *bytes, uint64_t size) {
    void *mapped = nullptr;
    if (uniforms_.Map(size, &mapped) == VK_SUCCESS) {
        std::memcpy(mapped, bytes, size);
        uniforms_.Unmap();
    }
}

void TestFrameSet::Destroy() {
    uniforms_.Destroy();
    flat_.Destroy();
    cube_.Destroy();
    if (pool_ != VK_NULL_HANDLE) {
        // Destroying the pool also frees the set allocated from it, so the set's handle is only
        // reset below. With both handles null, Create can be called again.
        vkDestroyDescriptorPool(VulkanCore::Device, pool_, nullptr);
        pool_ = VK_NULL_HANDLE;
    }
    set = VK_NULL_HANDLE;
}

} // namespace testing_support
