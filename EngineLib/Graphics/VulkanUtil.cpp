/*
 * Wraps the Vulkan work of choosing a device and formats, allocating and counting GPU memory,
 * running one-shot commands, and turning pixels, DDS files and SPIR-V files into images and shader
 * stages. An upload fills a staging buffer, creates an image bound to counted memory, copies the
 * bytes across between two layout changes, and makes the view last. The static handles of
 * VulkanDevice are shared throughout, so the device, queue and command pool must exist before an
 * upload starts. Failed memory allocations arrive as exceptions, whereas image and view failures
 * show as null handles or false.
 */
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/VulkanDevice.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/SpirvModuleCheck.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <set>
#include <stdexcept>
#include <unordered_set>

namespace {

// Handles of the allocations that are live, so that a stale copy of a freed record cannot free twice.
std::unordered_set<VkDeviceMemory> &LiveAllocations() {
    // Built on first use, so an allocation made during static initialisation still finds the set
    // ready. There is no lock around it: allocations and frees must not run on several threads at
    // once.
    static std::unordered_set<VkDeviceMemory> live;
    return live;
}

// Takes the raw integer because the usage table is keyed by it. A value outside the enumeration
// gives nullptr, which the caller has to test before printing.
const char *UsageLabel(int32_t category) {
    switch (static_cast<VulkanMemoryUsage>(category)) {
    case VulkanMemoryUsage::Buffer:
        return "Buffer Usage: ";
    case VulkanMemoryUsage::Texture:
        return "Texture Usage: ";
    case VulkanMemoryUsage::Camera:
        return "Camera Usage: ";
    case VulkanMemoryUsage::Material:
        return "Material Usage: ";
    case VulkanMemoryUsage::Shadow:
        return "Shadow Usage: ";
    case VulkanMemoryUsage::Other:
        return "Other Usage: ";
    }
    return nullptr;
}

} // namespace

// Bit i of typeBits says whether memory type i may back the resource, so typeBits 0b0110 allows
// types 1 and 2 only. The lowest allowed index having all the requested properties is taken; extra
// properties on that type do not rule it out. When none fits, the failure is logged and 0 is
// returned.
uint32_t VulkanUtil::FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags properties) {
    VkPhysicalDeviceMemoryProperties memoryProperties;
    vkGetPhysicalDeviceMemoryProperties(VulkanDevice::PhysicalDevice, &memoryProperties);
    for (uint32_t i = 0; i < memoryProperties.memoryTypeCount; ++i) {
        // Comparing with properties, rather than testing for non-zero, demands all the flags: a
        // host-visible type without coherence does not satisfy a request for both.
        if ((typeBits & (1u << i)) && (memoryProperties.memoryTypes[i].propertyFlags & properties) == properties) {
            return i;
        }
    }
    Output::Stream() << "Failed to find suitable memory type!" << std::endl;
    return 0;
}

// The caller sets memory.category beforehand, since the size is counted under it. On success the
// record holds the handle and size that FreeMemory needs. On failure this throws, and the image
// helpers below do not catch it, so a caller testing only their bool result does not see that
// case.
void VulkanUtil::AllocateMemory(const VkMemoryAllocateInfo &info, VulkanMemory &memory) {
    memory.size = info.allocationSize;
    // Counted before the attempt: the report printed on failure includes the failed request.
    MemoryUsageTable::Add(static_cast<int32_t>(memory.category), memory.size);
    // The handle obtained here is later passed straight to vkFreeMemory, so AllocateMemoryCall has
    // to yield one which that function accepts.
    VkResult result = AllocateMemoryCall(VulkanDevice::Device, &info, nullptr, &memory.handle);
    if (result != VK_SUCCESS) {
        // A null handle makes a later FreeMemory on this record return at once.
        memory.handle = VK_NULL_HANDLE;
        Output::Stream() << "Failed to allocate buffer memory!" << std::endl;
        PrintMemoryUsage();
        switch (result) {
        case VK_ERROR_OUT_OF_HOST_MEMORY:
            throw std::runtime_error("Out of Host Memory");
        case VK_ERROR_OUT_OF_DEVICE_MEMORY:
            throw std::runtime_error("Out of Device Memory");
        case VK_ERROR_OUT_OF_POOL_MEMORY:
            throw std::runtime_error("Out of Pool Memory");
        default:
            throw std::runtime_error("Other error");
        }
    }
    LiveAllocations().insert(memory.handle);
}

// Category and size must be unchanged since the allocation, because the same figures are taken
// back out of the table. Calling it again on the same record does nothing, as the handle has been
// cleared. The GPU must have finished with the memory by now; nothing here waits for it.
void VulkanUtil::FreeMemory(VulkanMemory &memory) {
    if (memory.handle == VK_NULL_HANDLE) {
        return;
    }
    // erase both tests and unregisters: it returns 1 for a live handle and 0 for one already freed
    // through another copy of the record. In the second case neither the table nor the driver is
    // touched.
    if (LiveAllocations().erase(memory.handle) == 0) {
        Output::Stream() << "Freeing GPU memory that is not allocated!" << std::endl;
    } else {
        MemoryUsageTable::Remove(static_cast<int32_t>(memory.category), memory.size);
        vkFreeMemory(VulkanDevice::Device, memory.handle, nullptr);
    }
    memory.handle = VK_NULL_HANDLE;
    memory.size = 0;
}

void VulkanUtil::PrintMemoryUsage() {
    uint64_t totalBytes = 0;
    uint64_t totalAllocations = 0;
    // Right alignment stays set on the stream, while each setw applies only to the next item
    // written and so has to be repeated.
    Output::Stream() << std::right;
    for (const auto &[category, entry] : MemoryUsageTable::Entries()) {
        totalBytes += entry.bytes;
        totalAllocations += entry.allocations;
        const char *label = UsageLabel(category);
        // A category without a label gets no row, but its bytes and allocations are already in the
        // totals. The total can therefore exceed the sum of the printed rows.
        if (label == nullptr) {
            continue;
        }
        Output::Stream() << std::setw(20) << label << std::setw(20) << entry.bytes << std::setw(20)
                         << ", Allocation: " << std::setw(5) << entry.allocations << std::endl;
    }
    Output::Stream() << std::setw(20) << "Total Usage: " << std::setw(20) << totalBytes << std::setw(20)
                     << ", Total Allocation: " << std::setw(5) << totalAllocations << std::endl;
}

// Returns a primary command buffer that is already recording. Each one must be handed to
// EndSingleTimeCommands, which submits it and gives it back to the pool. Vulkan requires access to
// a command pool to be synchronised, so two threads must not do this at the same time.
VkCommandBuffer VulkanUtil::BeginSingleTimeCommands() {
    VkCommandBufferAllocateInfo allocInfo{};
    allocInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocInfo.commandPool = VulkanDevice::CommandPool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = 1;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    vkAllocateCommandBuffers(VulkanDevice::Device, &allocInfo, &commandBuffer);

    VkCommandBufferBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // Promises the driver a single submission, which holds because EndSingleTimeCommands frees the
    // buffer straight after it has run.
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);
    return commandBuffer;
}

// Blocks until the work has run. Callers rely on this: once it returns they may destroy the
// staging buffer the commands read from, or record a next step that needs the result.
void VulkanUtil::EndSingleTimeCommands(VkCommandBuffer commandBuffer) {
    vkEndCommandBuffer(commandBuffer);
    VkSubmitInfo submitInfo{};
    submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submitInfo.commandBufferCount = 1;
    submitInfo.pCommandBuffers = &commandBuffer;
    vkQueueSubmit(VulkanDevice::GraphicsQueue, 1, &submitInfo, VK_NULL_HANDLE);
    // No fence is passed to the submission, so the whole queue is drained instead, including work
    // submitted earlier by others. Without the wait, the command buffer would be freed while
    // possibly still executing, which Vulkan forbids.
    vkQueueWaitIdle(VulkanDevice::GraphicsQueue);
    vkFreeCommandBuffers(VulkanDevice::Device, VulkanDevice::CommandPool, 1, &commandBuffer);
}

// Makes one semaphore per frame slot. Existing elements are overwritten without being destroyed,
// so the vector must not hold live semaphores on entry.
void VulkanUtil::CreateSemaphores(std::vector<VkSemaphore> &semaphores) {
    semaphores.resize(VulkanFrame::kSlotCount);
    VkSemaphoreCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    for (VkSemaphore &semaphore : semaphores) {
        if (vkCreateSemaphore(VulkanDevice::Device, &info, nullptr, &semaphore) != VK_SUCCESS) {
            // A failed slot is left null and the loop goes on, so the vector keeps its full length
            // and the caller can find the gap by testing the handles.
            semaphore = VK_NULL_HANDLE;
            Output::Stream() << "Failed to create semaphore!" << std::endl;
        }
    }
}

void VulkanUtil::CreateFences() {
    for (VulkanFrame &frame : VulkanFrame::All()) {
        frame.CreateFence();
    }
}

// Picks the families by index. Until the indices are complete, a later match replaces an earlier
// one, which favours one family serving both purposes. If family 0 has graphics only and family 1
// has graphics and presentation, graphicsFamily goes from 0 to 1 and presentFamily becomes 1. The
// result may be incomplete, so the caller checks IsComplete.
QueueFamilyIndices VulkanUtil::FindQueueFamilies(const std::vector<VkQueueFamilyProperties> &families,
                                                 const std::function<bool(uint32_t)> &canPresent) {
    QueueFamilyIndices indices;
    for (uint32_t i = 0; i < families.size(); ++i) {
        if (families[i].queueCount > 0 && (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)) {
            indices.graphicsFamily = i;
        }
        if (families[i].queueCount > 0 && canPresent(i)) {
            indices.presentFamily = i;
        }
        if (indices.IsComplete()) {
            break;
        }
    }
    return indices;
}

// Starts from all the required names and strikes out those offered, leaving the missing ones
// sorted and without duplicates. The names are held as std::string so that they are compared by
// text; as bare pointers, two equal names could count as different. An empty result means full
// support.
std::vector<std::string> VulkanUtil::MissingExtensions(const std::vector<const char *> &required,
                                                       const std::vector<VkExtensionProperties> &offered) {
    std::set<std::string> missing(required.begin(), required.end());
    for (const VkExtensionProperties &extension : offered) {
        missing.erase(extension.extensionName);
    }
    return {missing.begin(), missing.end()};
}

bool VulkanUtil::CheckDeviceExtensionSupport(VkPhysicalDevice device) {
    uint32_t count = 0;
    // The first call only fetches the count, and the second fills an array of that size. The
    // queries below follow the same two-step pattern.
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> offered(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, offered.data());
    return MissingExtensions(VulkanDevice::DeviceExtensions, offered).empty();
}

// Needs a real surface, so IsDeviceSuitable skips it when running headless. An empty format or
// present mode list is returned as it is and judged by the caller.
SwapChainSupportDetails VulkanUtil::QuerySwapChainSupport(VkPhysicalDevice device) {
    SwapChainSupportDetails details;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device, VulkanDevice::Surface, &details.capabilities);
    uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(device, VulkanDevice::Surface, &count, nullptr);
    details.formats.resize(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device, VulkanDevice::Surface, &count, details.formats.data());
    count = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device, VulkanDevice::Surface, &count, nullptr);
    details.presentModes.resize(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device, VulkanDevice::Surface, &count, details.presentModes.data());
    return details;
}

// Besides giving the verdict, this writes the queue families found into indices, even when the
// answer is false. The caller should therefore use indices only after a true result.
bool VulkanUtil::IsDeviceSuitable(VkPhysicalDevice device, QueueFamilyIndices &indices) {
    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(device, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(device, &familyCount, families.data());

    // Without a surface (the headless backend) frames go to offscreen images: the graphics family serves as the
    // present family and no swap chain is needed.
    const bool headless = VulkanDevice::Surface == VK_NULL_HANDLE;
    indices = FindQueueFamilies(families, [&](uint32_t family) {
        if (headless) {
            return (families[family].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0;
        }
        // Starts as false so that a failed query counts as no presentation support.
        VkBool32 supported = VK_FALSE;
        vkGetPhysicalDeviceSurfaceSupportKHR(device, family, VulkanDevice::Surface, &supported);
        return supported == VK_TRUE;
    });

    const bool extensionsSupported = CheckDeviceExtensionSupport(device);
    bool swapChainAdequate = false;
    // The swap chain is examined only when the required device extensions are present; otherwise
    // swapChainAdequate stays false and the device is refused anyway.
    if (extensionsSupported) {
        if (headless) {
            swapChainAdequate = true;
        } else {
            SwapChainSupportDetails support = QuerySwapChainSupport(device);
            swapChainAdequate = !support.formats.empty() && !support.presentModes.empty();
        }
    }
    // Anisotropic sampling is an optional Vulkan feature, and a device without it is refused even
    // if everything else fits.
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(device, &features);
    return indices.IsComplete() && extensionsSupported && swapChainAdequate && features.samplerAnisotropy;
}

// Tries the depth formats in order of preference and returns the first one usable as a depth
// attachment with optimal tiling. The first candidate has no stencil part while the other two do,
// so a caller must not assume stencil. VulkanDevice::PhysicalDevice must be chosen beforehand.
VkFormat VulkanUtil::FindSupportedFormat() {
    for (VkFormat format : {VK_FORMAT_D32_SFLOAT, VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_D24_UNORM_S8_UINT}) {
        VkFormatProperties properties;
        vkGetPhysicalDeviceFormatProperties(VulkanDevice::PhysicalDevice, format, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            return format;
        }
    }
    throw std::runtime_error("Failed to find supported format");
}

// Opens the file positioned at its end, so that tellg gives the size, then rewinds and reads it in
// one go. A file that cannot be opened gives an empty vector, as does an empty file; only the
// first is logged.
std::vector<char> VulkanUtil::ReadFile(const std::string &path) {
    std::ifstream file(platform::ToOsPath(path), std::ios::ate | std::ios::binary);
    if (!file.is_open()) {
        Output::Stream() << "Failed to open file!" << std::endl;
        return {};
    }
    const std::streamoff size = file.tellg();
    // tellg returns -1 on failure, which becomes an empty buffer here instead of a huge unsigned
    // size.
    std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0, 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Returns a stage description for pipeline creation. The module in it belongs to the caller, who
// destroys it once the pipelines are built. If ErrorLog::Critical returns, each failure path gives
// a zeroed structure whose module is VK_NULL_HANDLE.
VkPipelineShaderStageCreateInfo VulkanUtil::CreateShaderModule(const std::string &path, VkShaderStageFlagBits stage) {
    // A shader the device cannot be given ends the start-up with the report naming the file: a driver handed a
    // damaged module may crash without a word.
    std::ifstream file(platform::ToOsPath(path), std::ios::ate | std::ios::binary);
    if (!file.is_open()) {
        ErrorLog::Critical(false, ("Failed to create shader module: " + path + " could not be opened").c_str(),
                           {L"file.is_open()"});
        return {};
    }
    const std::streamoff size = file.tellg();
    std::vector<char> code(size > 0 ? static_cast<size_t>(size) : 0, 0);
    file.seekg(0);
    file.read(code.data(), static_cast<std::streamsize>(code.size()));
    // SPIR-V is a stream of 32-bit words: a file whose size is not a multiple of 4 is not a module.
    if (code.empty() || code.size() % 4 != 0 || !file) {
        // The reasons are tested in the same order as the condition. A file of 1022 bytes leaves a
        // remainder of 2 and is refused for its size; a read that stopped short is reported only
        // if the size itself was valid.
        const std::string why = code.empty()           ? "it is empty"
                                : code.size() % 4 != 0 ? "its size is not a multiple of 4"
                                                       : "it could not be read";
        ErrorLog::Critical(false, ("Failed to create shader module: " + path + ": " + why).c_str(),
                           {L"!code.empty() && code.size() % 4 == 0 && file"});
        return {};
    }
    // Vulkan wants pCode aligned to 4 bytes, which a char buffer does not promise, so the bytes
    // are copied into real 32-bit words. The same words feed the module check.
    std::vector<uint32_t> words(code.size() / 4);
    std::copy(code.begin(), code.end(), reinterpret_cast<char *>(words.data()));
    const std::string problem = SpirvModuleCheck::Problem(words);
    if (!problem.empty()) {
        ErrorLog::Critical(false, ("Failed to create shader module: " + path + ": " + problem).c_str(),
                           {L"SpirvModuleCheck::Problem(words).empty()"});
        return {};
    }
    VkShaderModuleCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // codeSize is in bytes although pCode points to words: 256 words are passed as 1024. The words
    // need to live only until vkCreateShaderModule returns.
    info.codeSize = code.size();
    info.pCode = words.data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(VulkanDevice::Device, &info, nullptr, &module) != VK_SUCCESS) {
        ErrorLog::Critical(false, ("Failed to create shader module: " + path).c_str(),
                           {L"vkCreateShaderModule(VulkanDevice::Device, &info, nullptr, &module) == VK_SUCCESS"});
        return {};
    }
    VkPipelineShaderStageCreateInfo stageInfo{};
    stageInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stageInfo.stage = stage;
    stageInfo.module = module;
    // Pipeline creation looks up this entry point, so shaders loaded here must name theirs main.
    // The literal outlives the returned structure, which keeps the pointer valid.
    stageInfo.pName = "main";
    return stageInfo;
}

namespace {

// A 2D image of optimal tiling and one sample, exclusive, in the undefined layout, bound to device-local memory
// counted under memory's category. When the image cannot be made it is VK_NULL_HANDLE and false comes back.
bool CreateDeviceImage(VkImageCreateFlags flags, VkFormat format, uint32_t width, uint32_t height, uint32_t mipLevels,
                       uint32_t layers, VkImageUsageFlags usage, VkImage &image, VulkanMemory &memory) {
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.flags = flags;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {width, height, 1};
    info.mipLevels = mipLevels;
    info.arrayLayers = layers;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(VulkanDevice::Device, &info, nullptr, &image) != VK_SUCCESS) {
        image = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create image!" << std::endl;
        return false;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(VulkanDevice::Device, image, &requirements);
    VkMemoryAllocateInfo allocInfo{};
    allocInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    // The size comes from the driver, not from width times height, because alignment and optimal
    // tiling can make an image larger than its texels.
    allocInfo.allocationSize = requirements.size;
    allocInfo.memoryTypeIndex =
        VulkanUtil::FindMemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    VulkanUtil::AllocateMemory(allocInfo, memory);
    if (vkBindImageMemory(VulkanDevice::Device, image, memory.handle, 0) != VK_SUCCESS) {
        Output::Stream() << "Failed to bind memory to image!" << std::endl;
    }
    return true;
}

// A view of the range of the image; VK_NULL_HANDLE and false when it cannot be made.
bool CreateView(VkImageView &view, VkImage image, VkImageViewType type, VkFormat format,
                const VkImageSubresourceRange &range) {
    VkImageViewCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    info.image = image;
    info.viewType = type;
    info.format = format;
    info.subresourceRange = range;
    if (vkCreateImageView(VulkanDevice::Device, &info, nullptr, &view) != VK_SUCCESS) {
        view = VK_NULL_HANDLE;
        Output::Stream() << "Failed to create image view!" << std::endl;
        return false;
    }
    return true;
}

} // namespace

// The helper's bool is dropped here, so callers detect failure by testing image for
// VK_NULL_HANDLE, as the upload functions below do.
void VulkanUtil::CreateImage(VkImage &image, VulkanMemory &memory, uint32_t width, uint32_t height, VkFormat format,
                             VkImageUsageFlags usage, uint32_t mipLevels) {
    CreateDeviceImage(0, format, width, height, mipLevels, 1, usage, image, memory);
}

// The view covers level 0 of layer 0 alone, whatever the image contains. Views of cubes and arrays
// are made with their own ranges.
void VulkanUtil::CreateImageView(VkImageView &view, VkImage image, VkFormat format, VkImageAspectFlags aspect) {
    CreateView(view, image, VK_IMAGE_VIEW_TYPE_2D, format, {aspect, 0, 1, 0, 1});
}

// Names the accesses that may still be pending on an image in the given layout, for a barrier to
// wait on. Layouts not listed, such as undefined, give 0 because there is nothing to make
// available.
VkAccessFlags VulkanUtil::SourceAccessMask(VkImageLayout oldLayout) {
    switch (oldLayout) {
    case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
        return VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    case VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL:
        return VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
        return VK_ACCESS_SHADER_READ_BIT;
    case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
        return VK_ACCESS_TRANSFER_READ_BIT;
    case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
        return VK_ACCESS_TRANSFER_WRITE_BIT;
    case VK_IMAGE_LAYOUT_PREINITIALIZED:
        return VK_ACCESS_HOST_WRITE_BIT;
    default:
        return 0;
    }
}

VkAccessFlags VulkanUtil::DestinationAccessMask(VkImageLayout newLayout) {
    // The layout's source access, except that a transition into the preinitialised layout waits on nothing.
    return newLayout == VK_IMAGE_LAYOUT_PREINITIALIZED ? 0 : SourceAccessMask(newLayout);
}

// With a null command buffer this records, submits and waits on its own, so the new layout is in
// force on return. With a given one it only records, and the change takes effect when the caller
// submits, in recording order. oldLayout must be the image's actual layout, or undefined if its
// contents may be thrown away.
void VulkanUtil::TransitionImageLayout(VkImage image, VkImageLayout oldLayout, VkImageLayout newLayout,
                                       const VkImageSubresourceRange &range, VkCommandBuffer commandBuffer,
                                       VkPipelineStageFlags sourceStage, VkPipelineStageFlags destinationStage) {
    const bool ownCommands = commandBuffer == VK_NULL_HANDLE;
    if (ownCommands) {
        commandBuffer = BeginSingleTimeCommands();
    }
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.oldLayout = oldLayout;
    barrier.newLayout = newLayout;
    // Both indices are ignored because the image stays with one queue family; only layout and
    // access change.
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    barrier.srcAccessMask = SourceAccessMask(oldLayout);
    // Going from undefined to shader-read would give a source mask of 0, so host and transfer
    // writes are named instead. Coming from transfer destination, the mask is already the transfer
    // write and is left alone.
    if (newLayout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL && barrier.srcAccessMask == 0) {
        barrier.srcAccessMask = VK_ACCESS_HOST_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    }
    barrier.dstAccessMask = DestinationAccessMask(newLayout);
    vkCmdPipelineBarrier(commandBuffer, sourceStage, destinationStage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    if (ownCommands) {
        EndSingleTimeCommands(commandBuffer);
    }
}

namespace {

// Destination for the upload itself, source for later copies, and sampled for shaders. Vulkan
// fixes an image's usage at creation, so a use missing here cannot be added afterwards.
constexpr VkImageUsageFlags kUploadUsage =
    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;

// Gives the smallest power of two not below value: 300 becomes 512, 256 stays 256, and 0 becomes
// 1. The callers pass 32-bit sides, so the 64-bit shift cannot run out of bits.
uint64_t NextPowerOfTwo(uint64_t value) {
    uint64_t power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

// A staging buffer of size bytes holding the first copied bytes of data; the rest is zero. False (and nothing left
// to destroy) when the buffer cannot be made or mapped.
bool Stage(VulkanBuffer &staging, uint64_t size, const void *data, uint64_t copied) {
    staging.Create(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, size);
    if (staging.buffer == VK_NULL_HANDLE) {
        return false;
    }
    void *mapped = nullptr;
    if (staging.Map(size, &mapped) != VK_SUCCESS) {
        staging.Destroy();
        return false;
    }
    // Clamped so that the copy stays inside the mapping and size - copied below cannot wrap
    // around. With size 1024 and 1000 bytes of data, the last 24 bytes are zeroed.
    copied = std::min(copied, size);
    std::memcpy(mapped, data, copied);
    std::memset(static_cast<uint8_t *>(mapped) + copied, 0, size - copied);
    staging.Unmap();
    return true;
}

// One level of one layer through a staging buffer: undefined to transfer destination, the copy, then shader-read,
// each in a one-shot command buffer of its own.
bool UploadSingleLevel(const void *data, uint64_t copied, uint64_t stagingSize, uint32_t width, uint32_t height,
                       VkFormat format, VkImageUsageFlags usage, VkImage &image, VkImageView &view,
                       VulkanMemory &memory) {
    // Staging comes before the image, so a failure at this point leaves nothing to undo. The
    // caller's data is not needed once Stage has returned.
    VulkanBuffer staging;
    if (!Stage(staging, std::max<uint64_t>(stagingSize, 1), data, copied)) {
        return false;
    }
    // Vulkan refuses an image with a zero side, so an empty source becomes a single texel wide or
    // high. The staging size passed in has to cover these raised sides.
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    VulkanUtil::CreateImage(image, memory, width, height, format, usage, 1);
    if (image == VK_NULL_HANDLE) {
        staging.Destroy();
        return false;
    }
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, range,
                                      VK_NULL_HANDLE, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, range, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    // Allowed at once because each of the three steps above has waited for the queue to go idle.
    staging.Destroy();
    VulkanUtil::CreateImageView(view, image, format, VK_IMAGE_ASPECT_COLOR_BIT);
    // When only the view fails, image and memory are already filled in and remain the caller's to
    // release.
    return view != VK_NULL_HANDLE;
}

// The mip-chain upload of a 2D texture (faces 1) or a cube map (faces 6).
bool UploadChain(const DDSImageData *data, uint32_t faces, VkImage &image, VkImageView &view, VulkanMemory &memory,
                 VkFormat format) {
    if (data == nullptr || data->pixels == nullptr || data->width <= 0 || data->height <= 0) {
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(data->width);
    const uint32_t height = static_cast<uint32_t>(data->height);
    const uint32_t levels = static_cast<uint32_t>(std::max(data->mipCount, 1));
    // Variant 0 packs 4x4 texels into 8 bytes, half a byte per texel, which explains the divisions
    // by 2 below. The other variants use 16 bytes per block, one byte per texel.
    const bool dxt1 = data->variant == 0;
    const uint64_t doubled = levels >= 2 ? 2 : 1;
    // The top level x faces, doubled with mips, and the staging buffer sized the same way with its sides rounded up
    // to powers of two; never less than the whole chain, so that the last regions of a small image stay inside.
    const uint64_t topLevel = static_cast<uint64_t>(width) * height / (dxt1 ? 2 : 1);
    const uint64_t copied = topLevel * faces * doubled;
    const uint64_t rounded = NextPowerOfTwo(width) * NextPowerOfTwo(height) / (dxt1 ? 2 : 1) * faces * doubled;
    // The doubled estimate can fall short for small images. A 4x4 DXT1 texture with 3 levels gives
    // 4 * 4 / 2 * 2 = 16 bytes, but each level still fills a whole 8-byte block, 24 in all, so the
    // chain size wins. For 100x60 with one level, the rounded size of 128 * 64 / 2 = 4096 bytes
    // wins instead.
    const uint64_t chain = ddsLoader::ChainBytes(data->variant, width, height, levels) * faces;
    const uint64_t stagingSize = std::max(rounded, chain);
    VulkanBuffer staging;
    // The byte count is capped by data->size so that a file shorter than its header suggests is
    // not read past its end; Stage zeroes whatever remains.
    if (!Stage(staging, stagingSize, data->pixels, std::min(std::max(copied, chain), data->size))) {
        return false;
    }
    const int32_t bytesPerBlock = dxt1 ? 8 : 16;
    if (faces == 6) {
        VulkanUtil::CreateCubeImage(image, memory, width, height, format, levels);
    } else {
        // Also a transfer source: a camera's skybox copies its face textures into its cube.
        VulkanUtil::CreateImage(
            image, memory, width, height, format,
            VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, levels);
    }
    if (image == VK_NULL_HANDLE) {
        staging.Destroy();
        return false;
    }
    // In both branches the staging buffer is destroyed right after the copy call, so that call
    // must not return before the GPU has finished reading.
    if (faces == 6) {
        staging.CopyToCubeImage(image, width, height, levels, bytesPerBlock);
        staging.Destroy();
        VulkanUtil::CreateCubeImageView(view, image, format, levels);
    } else {
        staging.CopyToImageMips(image, width, height, levels, bytesPerBlock);
        staging.Destroy();
        VulkanUtil::CreateImageView(view, image, format, VK_IMAGE_ASPECT_COLOR_BIT);
    }
    return view != VK_NULL_HANDLE;
}

} // namespace

// The cube-compatible flag is what later permits a cube view on this six-layer image. Vulkan
// demands square faces for it, so width and height must be equal.
void VulkanUtil::CreateCubeImage(VkImage &image, VulkanMemory &memory, uint32_t width, uint32_t height, VkFormat format,
                                 uint32_t mipLevels) {
    CreateDeviceImage(VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, format, width, height, mipLevels, 6, kUploadUsage, image,
                      memory);
}

// Covers all six layers and mipLevels levels from the top; mipLevels must not exceed what the
// image was created with.
void VulkanUtil::CreateCubeImageView(VkImageView &view, VkImage image, VkFormat format, uint32_t mipLevels) {
    CreateView(view, image, VK_IMAGE_VIEW_TYPE_CUBE, format, {VK_IMAGE_ASPECT_COLOR_BIT, 0, mipLevels, 0, 6});
}

// Gives the size of one copy unit: a 4x4 block for the BC formats, a single texel for the others.
// Formats not listed give 0, which a caller should read as unknown.
uint32_t VulkanUtil::BlockBytes(VkFormat format) {
    switch (format) {
    case VK_FORMAT_BC1_RGB_UNORM_BLOCK:
    case VK_FORMAT_BC1_RGB_SRGB_BLOCK:
    case VK_FORMAT_BC1_RGBA_UNORM_BLOCK:
    case VK_FORMAT_BC1_RGBA_SRGB_BLOCK:
        return 8;
    case VK_FORMAT_BC2_UNORM_BLOCK:
    case VK_FORMAT_BC2_SRGB_BLOCK:
    case VK_FORMAT_BC3_UNORM_BLOCK:
    case VK_FORMAT_BC3_SRGB_BLOCK:
    case VK_FORMAT_R32G32B32A32_SFLOAT:
        return 16;
    case VK_FORMAT_R8G8B8A8_UNORM:
    case VK_FORMAT_R8G8B8A8_SRGB:
    case VK_FORMAT_B8G8R8A8_UNORM:
    case VK_FORMAT_B8G8R8A8_SRGB:
        return 4;
    case VK_FORMAT_R8_UNORM:
        return 1;
    default:
        return 0;
    }
}

// Repeats the source's top level across each of the chosen target layers, starting from the upper
// left corner. The source must be in the shader-read layout and is put back into it. A false
// result has two forms: the early checks leave the target untouched, while a run without copies
// has still taken it through its layouts.
bool VulkanUtil::TileImageIntoLayers(VkImage source, uint32_t tileWidth, uint32_t tileHeight, VkImage target,
                                     uint32_t targetWidth, uint32_t targetHeight, VkImageLayout oldLayout,
                                     int32_t baseLayer, int32_t layerCount, VkFormat sourceFormat,
                                     VkFormat targetFormat) {
    if (target == VK_NULL_HANDLE || baseLayer < 0 || layerCount <= 0) {
        return false;
    }
    // Vulkan copies between images only when their blocks are equally large, so an 8-byte BC1
    // source cannot go into a 16-byte BC3 cube. An undefined format on either side skips the
    // comparison.
    if (sourceFormat != VK_FORMAT_UNDEFINED && targetFormat != VK_FORMAT_UNDEFINED &&
        BlockBytes(sourceFormat) != BlockBytes(targetFormat)) {
        Output::Stream() << "Skipping a face whose block size differs from the cube's" << std::endl;
        return false;
    }
    const VkPipelineStageFlags all = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    const VkImageSubresourceRange targetRange{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, static_cast<uint32_t>(baseLayer),
                                              static_cast<uint32_t>(layerCount)};
    const VkImageSubresourceRange sourceRange{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // An empty tile (a source that failed to load) divides nothing: the target only gets its layouts.
    const bool copies = source != VK_NULL_HANDLE && tileWidth != 0 && tileHeight != 0;
    TransitionImageLayout(target, oldLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, targetRange, VK_NULL_HANDLE, all,
                          all);
    uint32_t copied = 0;
    if (copies) {
        TransitionImageLayout(source, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                              sourceRange, VK_NULL_HANDLE, all, all);
        // Only whole tiles are placed. A 256-wide tile in a 600-wide target gives 2 columns and
        // leaves the last 88 texels unwritten; a tile wider than the target gives 0 columns and no
        // copy.
        const uint32_t columns = targetWidth / tileWidth;
        const uint32_t rows = targetHeight / tileHeight;
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t column = 0; column < columns; ++column) {
                for (int32_t layer = 0; layer < layerCount; ++layer) {
                    VkImageCopy region{};
                    region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                    region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, static_cast<uint32_t>(baseLayer + layer), 1};
                    region.dstOffset = {static_cast<int32_t>(column * tileWidth),
                                        static_cast<int32_t>(row * tileHeight), 0};
                    region.extent = {tileWidth, tileHeight, 1};
                    // Each tile is submitted and waited for separately, so the cost grows with
                    // columns * rows * layers: a 256x256 tile in six 512x512 layers takes 2 * 2 *
                    // 6 = 24 submissions.
                    VkCommandBuffer commandBuffer = BeginSingleTimeCommands();
                    vkCmdCopyImage(commandBuffer, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
                    EndSingleTimeCommands(commandBuffer);
                    ++copied;
                }
            }
        }
        TransitionImageLayout(source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                              sourceRange, VK_NULL_HANDLE, all, all);
    }
    // Vulkan does not allow a transition into the undefined layout, so a fresh target ends as
    // shader-read. Any other target returns to the layout it came in with.
    const VkImageLayout finalLayout =
        oldLayout == VK_IMAGE_LAYOUT_UNDEFINED ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : oldLayout;
    TransitionImageLayout(target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, finalLayout, targetRange, VK_NULL_HANDLE, all,
                          all);
    return copied > 0;
}

// Loads a DDS file and uploads its top level only; further mip levels in the file are not used.
// The loaded data is released on each path that returns after a successful load, and the caller
// owns the image, view and memory.
bool VulkanUtil::CreateTextureFromFile(const std::string &path, VkImage &image, VkImageView &view, VulkanMemory &memory,
                                       int32_t *width, int32_t *height) {
    DDSImageData *data = ddsLoader::Load(path);
    if (data == nullptr) {
        return false;
    }
    // The sizes are written before the pixels are checked, so they can be set even though the
    // result is false. Either pointer may be null when the caller does not need it.
    if (width != nullptr) {
        *width = data->width;
    }
    if (height != nullptr) {
        *height = data->height;
    }
    if (data->pixels == nullptr) {
        Output::Stream() << "Invalid texture path!" << std::endl;
        ddsLoader::Free(data);
        return false;
    }
    // The top level in the sRGB format of the file's own compression: DXT1 blocks are never read as DXT5 ones.
    static constexpr VkFormat kFormats[] = {VK_FORMAT_BC1_RGB_SRGB_BLOCK, VK_FORMAT_BC2_SRGB_BLOCK,
                                            VK_FORMAT_BC3_SRGB_BLOCK};
    const uint32_t w = static_cast<uint32_t>(data->width);
    const uint32_t h = static_cast<uint32_t>(data->height);
    const uint64_t level = ddsLoader::LevelBytes(data->variant, w, h);
    // One byte per texel with the sides rounded up: 300x200 gives 512 * 256 = 131072. A 1x1 image
    // would get a single byte, yet its block takes 8 or 16, so the level size is the lower bound.
    const uint64_t stagingSize = std::max(NextPowerOfTwo(w) * NextPowerOfTwo(h), level);
    const bool made = UploadSingleLevel(
        data->pixels, std::min(level, data->size), stagingSize, w, h, kFormats[data->variant],
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, image, view,
        memory);
    // The pixels were copied into the staging buffer during the upload, so the file data can go
    // whether or not it succeeded.
    ddsLoader::Free(data);
    return made;
}

// Uploads the whole mip chain. Block size is derived from data->variant and not from format, so
// the caller has to pass a format that matches the variant.
bool VulkanUtil::CreateTextureImage(const DDSImageData *data, VkImage &image, VkImageView &view, VulkanMemory &memory,
                                    VkFormat format) {
    return UploadChain(data, 1, image, view, memory, format);
}

// As for the 2D texture, but data must hold six faces, and the view exposes all the levels.
bool VulkanUtil::CreateCubeTextureImage(const DDSImageData *data, VkImage &image, VkImageView &view,
                                        VulkanMemory &memory, VkFormat format) {
    return UploadChain(data, 6, image, view, memory, format);
}

// Expects tightly packed rows of 4 bytes per texel, width * height * 4 in total.
bool VulkanUtil::CreateImageFromPixels(const uint8_t *pixels, uint32_t width, uint32_t height, VkImage &image,
                                       VkImageView &view, VulkanMemory &memory) {
    if (pixels == nullptr) {
        Output::Stream() << "Cannot create texture from empty buffer!\n";
        return false;
    }
    const uint64_t bytes = static_cast<uint64_t>(width) * height * 4;
    // Uses the same raised sides as the upload: a 0x0 request copies nothing but still stages 4
    // zero bytes, giving one transparent black texel.
    const uint64_t stagingSize = static_cast<uint64_t>(std::max(width, 1u)) * std::max(height, 1u) * 4;
    // Also a transfer source, as every uploaded image is: it can be copied and read back.
    return UploadSingleLevel(pixels, bytes, stagingSize, width, height, VK_FORMAT_R8G8B8A8_UNORM, kUploadUsage, image,
                             view, memory);
}

// Expects the layers one after another without padding. A zero width, height or layer count is
// refused here, not raised to 1 as in the single-image upload.
bool VulkanUtil::CreateImageArrayFromPixels(const uint8_t *pixels, uint32_t width, uint32_t height, uint32_t layers,
                                            VkImage &image, VkImageView &view, VulkanMemory &memory) {
    if (pixels == nullptr || layers == 0 || width == 0 || height == 0) {
        Output::Stream() << "Cannot create texture from empty buffer!" << std::endl;
        return false;
    }
    // Widened to 64 bits before multiplying, so large arrays do not wrap: 4096 * 4096 * 4 bytes
    // for 64 layers is 4 GiB, just beyond 32 bits.
    const uint64_t bytes = static_cast<uint64_t>(width) * height * 4 * layers;
    VulkanBuffer staging;
    if (!Stage(staging, bytes, pixels, bytes)) {
        return false;
    }
    const VkFormat format = VK_FORMAT_R8G8B8A8_UNORM;
    if (!CreateDeviceImage(0, format, width, height, 1, layers, kUploadUsage, image, memory)) {
        staging.Destroy();
        return false;
    }

    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, layers};
    // Passing this buffer to both transitions puts the barriers and the copy into one submission
    // with one wait. The order of recording matters, as the barriers separate the copy from what
    // comes before and after it.
    VkCommandBuffer commandBuffer = BeginSingleTimeCommands();
    TransitionImageLayout(image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, range, commandBuffer,
                          VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    // The layers follow each other tightly in the staging buffer: one region covers them all.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, layers};
    region.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    TransitionImageLayout(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, range,
                          commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    EndSingleTimeCommands(commandBuffer);
    staging.Destroy();

    // The view is of array type even for a single layer, so shaders must declare an array sampler
    // for it.
    return CreateView(view, image, VK_IMAGE_VIEW_TYPE_2D_ARRAY, format, range);
}

// One texel of one byte, so data, staging size and both sides are all 1. Value 48 in this
// normalised format is sampled as 48 / 255, about 0.19, in the red channel.
bool VulkanUtil::CreateSinglePixelImage(VkImage &image, VkImageView &view, VulkanMemory &memory) {
    const uint8_t value = 48;
    return UploadSingleLevel(&value, 1, 1, 1, 1, VK_FORMAT_R8_UNORM, kUploadUsage, image, view, memory);
}

// texels must point to at least 256 floats: 8 * 8 texels of four 4-byte floats make the 1024 bytes
// copied below, and the length cannot be checked here.
bool VulkanUtil::CreateNoiseImage(const float *texels, VkImage &image, VkImageView &view, VulkanMemory &memory) {
    if (texels == nullptr) {
        return false;
    }
    return UploadSingleLevel(texels, 1024, 1024, 8, 8, VK_FORMAT_R32G32B32A32_SFLOAT,
                             VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                 VK_IMAGE_USAGE_SAMPLED_BIT,
                             image, view, memory);
}
