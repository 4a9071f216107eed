#pragma once
#include "EngineLib/Graphics/DDSImageData.h"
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
    // The fence of every frame slot, created signalled (each slot owns its fence).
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
    // A device-local cube-compatible image of six layers (usage transfer source and destination, sampled), and a
    // cube view of its levels 0 to mipLevels - 1 and layers 0 to 5.
    static void CreateCubeImage(VkImage &image, VulkanMemory &memory, uint32_t width, uint32_t height, VkFormat format,
                                uint32_t mipLevels);
    static void CreateCubeImageView(VkImageView &view, VkImage image, VkFormat format, uint32_t mipLevels);
    // Copies whole tiles of the source's level 0 (in shader-read layout) over the target's level 0, at every tile
    // position and every layer of the range; the target goes back to its old layout, or to shader-read when that was
    // undefined. A strip narrower than a tile keeps its contents. With an empty tile (or no source) nothing is
    // copied and only the target's transitions run. Given both formats, a source whose block size differs from the
    // target's is skipped with one line. False when nothing was copied.
    static bool TileImageIntoLayers(VkImage source, uint32_t tileWidth, uint32_t tileHeight, VkImage target,
                                    uint32_t targetWidth, uint32_t targetHeight, VkImageLayout oldLayout,
                                    int32_t baseLayer, int32_t layerCount, VkFormat sourceFormat = VK_FORMAT_UNDEFINED,
                                    VkFormat targetFormat = VK_FORMAT_UNDEFINED);
    // Bytes per texel block of a format: 8 or 16 for the block-compressed formats, the texel size otherwise; 0 for
    // formats the renderer does not use.
    static uint32_t BlockBytes(VkFormat format);

    // Uploads: each fills image, view and memory and is true on success.
    // A DDS file as a single-level texture in the sRGB format of its compression (the default texture).
    static bool CreateTextureFromFile(const std::string &path, VkImage &image, VkImageView &view, VulkanMemory &memory,
                                      int32_t *width = nullptr, int32_t *height = nullptr);
    // A loaded DDS image with all its levels, as a 2D texture (its view shows level 0) or as a cube map.
    static bool CreateTextureImage(const DDSImageData *data, VkImage &image, VkImageView &view, VulkanMemory &memory,
                                   VkFormat format);
    static bool CreateCubeTextureImage(const DDSImageData *data, VkImage &image, VkImageView &view,
                                       VulkanMemory &memory, VkFormat format);
    // 8-bit RGBA pixels (font textures); a zero side counts as 1.
    static bool CreateImageFromPixels(const uint8_t *pixels, uint32_t width, uint32_t height, VkImage &image,
                                      VkImageView &view, VulkanMemory &memory);
    // layers pictures of width x height 8-bit RGBA pixels, one after the other, as one 2D array image with a 2D
    // array view of every layer, in a single staging copy. False with a message for no pixels or no layers.
    static bool CreateImageArrayFromPixels(const uint8_t *pixels, uint32_t width, uint32_t height, uint32_t layers,
                                           VkImage &image, VkImageView &view, VulkanMemory &memory);
    // A 1 x 1 single-channel image of value 48.
    static bool CreateSinglePixelImage(VkImage &image, VkImageView &view, VulkanMemory &memory);
    // An 8 x 8 image of 64 texels of four floats.
    static bool CreateNoiseImage(const float *texels, VkImage &image, VkImageView &view, VulkanMemory &memory);

    // The access masks a transition uses for its old and new layout.
    static VkAccessFlags SourceAccessMask(VkImageLayout oldLayout);
    static VkAccessFlags DestinationAccessMask(VkImageLayout newLayout);
};
