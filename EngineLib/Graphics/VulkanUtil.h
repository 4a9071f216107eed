#pragma once
#include "EngineLib/Graphics/QueueFamilyIndices.h"
#include "EngineLib/Graphics/SwapChainSupportDetails.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanMemory.h"

#include <vulkan/vulkan.h>

#include <functional>
#include <string>
#include <vector>

// GPU utilities shared by the renderer: memory with usage accounting, one-shot command buffers, synchronisation
// objects, device checks, files and shader stages, and the basic image operations. They work on the device's
// objects; this class owns none of them.
class VulkanUtil {
public:
    // The utility context: the device's handles, read from VulkanDevice (no copies).
    static inline VkDevice &Device = VulkanDevice::Device;
    static inline VkPhysicalDevice &PhysicalDevice = VulkanDevice::PhysicalDevice;
    static inline VkQueue &GraphicsQueue = VulkanDevice::GraphicsQueue;
    static inline VkSurfaceKHR &Surface = VulkanDevice::Surface;
    static inline VkCommandPool &CommandPool = VulkanDevice::CommandPool;

    // The device call behind AllocateMemory. Tests put a failing stand-in here, since a real device cannot be made
    // to run out of memory on demand.
    static inline PFN_vkAllocateMemory AllocateMemoryCall = vkAllocateMemory;

    // Memory.
    static uint32_t FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags properties);
    // Counts the request under memory.category, then allocates; throws std::runtime_error on failure.
    static void AllocateMemory(const VkMemoryAllocateInfo &info, VulkanMemory &memory);
    // Frees and uncounts; nothing for a null handle. A handle that is not a live allocation (a stale copy of a record
    // freed already) is refused: nothing is freed or uncounted, and the record is cleared.
    static void FreeMemory(VulkanMemory &memory);
    static void PrintMemoryUsage();

    // One-shot command buffers: submitted alone and waited for with a queue-idle wait.
    static VkCommandBuffer BeginSingleTimeCommands();
    static void EndSingleTimeCommands(VkCommandBuffer commandBuffer);

    // Synchronisation objects, one per frame in flight.
    static void CreateSemaphores(std::vector<VkSemaphore> &semaphores);
    // The renderer's in-flight fences, created signalled.
    static void CreateFences();

    // Device checks.
    static bool IsDeviceSuitable(VkPhysicalDevice device, QueueFamilyIndices &indices);
    static bool CheckDeviceExtensionSupport(VkPhysicalDevice device);
    static SwapChainSupportDetails QuerySwapChainSupport(VkPhysicalDevice device);
    static VkFormat FindSupportedFormat();
    // The family scan of the suitability test: the last graphics family and the last present-capable family seen,
    // stopping after the first family at which both are known.
    static QueueFamilyIndices FindQueueFamilies(const std::vector<VkQueueFamilyProperties> &families,
                                                const std::function<bool(uint32_t)> &canPresent);
    // The required names the offered list lacks.
    static std::vector<std::string> MissingExtensions(const std::vector<const char *> &required,
                                                      const std::vector<VkExtensionProperties> &offered);

    // Files and shader stages.
    static std::vector<char> ReadFile(const std::string &path);
    static VkPipelineShaderStageCreateInfo CreateShaderModule(const std::string &path, VkShaderStageFlagBits stage);

    // Images: a device-local 2D image with its memory, a 2D view of its first level and layer, and layout transitions
    // (in a one-shot command buffer of their own when commandBuffer is null).
    static void CreateImage(VkImage &image, VulkanMemory &memory, uint32_t width, uint32_t height, VkFormat format,
                            VkImageUsageFlags usage, uint32_t mipLevels);
    static void CreateImageView(VkImageView &view, VkImage image, VkFormat format, VkImageAspectFlags aspect);
    static void TransitionImageLayout(VkImage image, VkImageLayout oldLayout, VkImageLayout newLayout,
                                      const VkImageSubresourceRange &range, VkCommandBuffer commandBuffer,
                                      VkPipelineStageFlags sourceStage, VkPipelineStageFlags destinationStage);
    // The access masks a transition uses for its old and new layout.
    static VkAccessFlags SourceAccessMask(VkImageLayout oldLayout);
    static VkAccessFlags DestinationAccessMask(VkImageLayout newLayout);
};
