/*
 * Creates Vulkan buffers in host-visible memory, fills them and tears them down. The upload
 * methods write into a temporary staging buffer, create the destination and record a one-shot
 * copy; the image copies use the record itself as the staging source. Create enters each new
 * handle in a shared set and Destroy takes it out, which tells a live record from a stale copy.
 * Buffers that frames may still read go through ReleasedBuffers and DestroyReleased instead of a
 * direct Destroy.
 */
#include "EngineLib/Graphics/VulkanBuffer.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// Buffers created and not yet destroyed, so that a stale copy of a destroyed record cannot destroy twice.
std::unordered_set<VkBuffer> &LiveBuffers() {
    // Built on the first call, so it is ready however early another file's start-up code creates a
    // buffer.
    static std::unordered_set<VkBuffer> live;
    return live;
}

// The copy regions of levels 0 to levels - 1 of each layer, layer-major, tightly packed from offset 0.
void CopyLevels(VkBuffer buffer, VkImage image, uint32_t width, uint32_t height, uint32_t levels, uint32_t layers,
                int32_t bytesPerBlock) {
    std::vector<VkBufferImageCopy> regions;
    // Running byte position in the staging buffer. With 16-byte blocks an 8 x 8 image of three
    // levels puts them at 0, 64 and 80 (2 x 2 blocks, then one block each for 4 x 4 and 2 x 2),
    // and the next layer starts at 96.
    VkDeviceSize offset = 0;
    for (uint32_t layer = 0; layer < layers; ++layer) {
        for (uint32_t level = 0; level < levels; ++level) {
            // Halving a long, narrow image brings one side to 0 before the other reaches 1, and a
            // copy extent may not be 0.
            const uint32_t levelWidth = std::max(width >> level, 1u);
            const uint32_t levelHeight = std::max(height >> level, 1u);
            VkBufferImageCopy region{};
            region.bufferOffset = offset;
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1};
            region.imageExtent = {levelWidth, levelHeight, 1};
            regions.push_back(region);
            // The extent above stays in texels, while the bytes count whole blocks: a 2-texel side
            // still takes (2 + 3) / 4 = 1 block. The cast makes the product 64 bits wide.
            offset += static_cast<VkDeviceSize>((levelWidth + 3) / 4) * ((levelHeight + 3) / 4) * bytesPerBlock;
        }
    }
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, layers};
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    // Starting from undefined lets the driver drop the old texels, which is fine because the
    // regions overwrite every level and layer in the range.
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, range,
                                      commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    vkCmdCopyBufferToImage(commandBuffer, buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           static_cast<uint32_t>(regions.size()), regions.data());
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, range, commandBuffer,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);
}

// Makes target a device buffer of the usage (and a transfer destination) holding the bytes, copied there from a
// staging buffer in a one-shot command buffer.
void UploadThroughStaging(VulkanBuffer &target, VkBufferUsageFlags usage, const void *bytes, uint64_t size) {
    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, size);
    void *data = nullptr;
    if (staging.Map(size, &data) == VK_SUCCESS) {
        std::memcpy(data, bytes, size);
        staging.Unmap();
    }

    target.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | usage, size);
    if (staging.buffer == VK_NULL_HANDLE || target.buffer == VK_NULL_HANDLE) {
        staging.Destroy();
        return;
    }

    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    VkBufferCopy region{0, 0, size};
    vkCmdCopyBuffer(commandBuffer, staging.buffer, target.buffer, 1, &region);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);

    staging.Destroy();
}

} // namespace

void VulkanBuffer::Create(VkBufferUsageFlags usage, uint64_t size) {
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(VulkanDevice::Device, &info, nullptr, &buffer) != VK_SUCCESS) {
        buffer = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create buffer!" << std::endl;
        return;
    }
    LiveBuffers().insert(buffer);
    memory.category = VulkanMemoryUsage::Buffer;

    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(VulkanDevice::Device, buffer, &requirements);
    VkMemoryAllocateInfo allocInfo{};
    allocInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocInfo.allocationSize = requirements.size;
    allocInfo.memoryTypeIndex = VulkanUtil::FindMemoryType(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VulkanUtil::AllocateMemory(allocInfo, memory);
    vkBindBufferMemory(VulkanDevice::Device, buffer, memory.handle, 0);
}

VkResult VulkanBuffer::Map(uint64_t size, void **address) {
    // Create asks for coherent memory, so writes through this address need no Flush to become
    // visible to the device.
    return vkMapMemory(VulkanDevice::Device, memory.handle, 0, size, 0, address);
}

void VulkanBuffer::Unmap() {
    vkUnmapMemory(VulkanDevice::Device, memory.handle);
}

VkResult VulkanBuffer::Flush() {
    VkMappedMemoryRange range{};
    range.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
    range.memory = memory.handle;
    range.offset = 0;
    range.size = VK_WHOLE_SIZE;
    return vkFlushMappedMemoryRanges(VulkanDevice::Device, 1, &range);
}

void VulkanBuffer::Destroy() {
    if (buffer == VK_NULL_HANDLE) {
        return;
    }
    // Removing the handle doubles as the test: a copy of a record destroyed earlier finds nothing
    // to erase and skips vkDestroyBuffer.
    if (LiveBuffers().erase(buffer) == 0) {
        Output::Stream() << "Destroying a GPU buffer that does not exist!" << std::endl;
        // The memory of a stale record was freed with its buffer; FreeMemory refuses it as well.
    } else {
        vkDestroyBuffer(VulkanDevice::Device, buffer, nullptr);
    }
    VulkanUtil::FreeMemory(memory);
    // Makes a second Destroy on this record do nothing; other copies keep the old handle and rely
    // on the live set.
    buffer = VK_NULL_HANDLE;
}

void VulkanBuffer::CopyToImageMips(VkImage image, uint32_t width, uint32_t height, uint32_t levels,
                                   int32_t bytesPerBlock) {
    CopyLevels(buffer, image, width, height, levels, 1, bytesPerBlock);
}

void VulkanBuffer::CopyToCubeImage(VkImage image, uint32_t width, uint32_t height, uint32_t levels,
                                   int32_t bytesPerBlock) {
    CopyLevels(buffer, image, width, height, levels, 6, bytesPerBlock);
}

void VulkanBuffer::UploadIndices(const std::vector<uint32_t> &indices) {
    const uint64_t size = indices.size() * sizeof(uint32_t);
    // True only for an empty list, since one index already takes 4 bytes; Vulkan does not allow a
    // buffer of size 0.
    if (size < sizeof(uint32_t)) {
        return;
    }
    UploadThroughStaging(*this, VK_BUFFER_USAGE_INDEX_BUFFER_BIT, indices.data(), size);
}

void VulkanBuffer::UploadVertices(const std::vector<Vertex> &vertices) {
    if (vertices.empty()) {
        return;
    }
    UploadVertices(vertices.data(), static_cast<int>(vertices.size()));
}

void VulkanBuffer::UploadVertices(const Vertex *vertices, int count) {
    if (count < 1) {
        return;
    }
    // Widened before multiplying, so a large count does not wrap; three vertices give 276 bytes.
    const uint64_t size = static_cast<uint64_t>(count) * sizeof(Vertex);
    UploadThroughStaging(*this, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, vertices, size);
}

void VulkanBuffer::CreateInstanceBuffer(const InstanceRecord *source) {
    static_assert(kInstanceBufferBytes == 294912, "an instance buffer holds 2048 records of 144 bytes");
    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, kInstanceBufferBytes);
    void *data = nullptr;
    // The tests run left to right, so Map is not reached without a source and a staging buffer.
    // The memcpy below reads the full 294912 bytes, so source must hold all 2048 records, however
    // few are in use.
    const bool staged =
        source != nullptr && staging.buffer != VK_NULL_HANDLE && staging.Map(kInstanceBufferBytes, &data) == VK_SUCCESS;
    if (staged) {
        std::memcpy(data, source, kInstanceBufferBytes);
        staging.Unmap();
    }

    // Runs whether or not staging worked, so a null source still yields a buffer, with contents
    // undefined until something writes them.
    Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, kInstanceBufferBytes);
    if (staged && buffer != VK_NULL_HANDLE) {
        VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
        VkBufferCopy region{0, 0, kInstanceBufferBytes};
        vkCmdCopyBuffer(commandBuffer, staging.buffer, buffer, 1, &region);
        VulkanUtil::EndSingleTimeCommands(commandBuffer);
    }
    staging.Destroy();
}

void VulkanBuffer::DestroyReleased() {
    // A released buffer may still be read by a submitted frame: it waits until every frame slot has completed the
    // submissions made before its release. With no frame pending it goes at once.
    for (const VulkanBuffer &released : ReleasedBuffers) {
        VulkanFrame::ReleaseBuffer(released);
    }
    ReleasedBuffers.clear();
    // Called even when the list was empty, since buffers from earlier calls may still be waiting
    // in the queue.
    VulkanFrame::CollectReleased();
}
