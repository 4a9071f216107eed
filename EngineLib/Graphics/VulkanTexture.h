#pragma once
#include "EngineLib/Graphics/DDSImageData.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Objects/StaticAsset.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A texture slot: a GPU image with its view and sampler, the DDS data it is built from and the file it came from.
// Slots 0 to 511 hold DDS files named by the texture list; the slots above hold images the renderer makes itself.
// A filled slot's uid is its slot number and its name the file name without extension.
class VulkanTexture : public VulkanImage, public StaticAsset {
public:
    static constexpr int32_t kSlotCount = 1323;
    static constexpr int32_t kListedSlots = 512;
    static constexpr int32_t kExtraSlots = 12;
    // DDS files read per call of StreamQueued.
    static constexpr int32_t kStreamBatch = 10;

    int32_t slotIndex = -1;
    int32_t cubeIndex = -1;
    std::string filePath;
    // 0 the UNORM formats, 1 the sRGB formats; any other value the sRGB format of the data's own compression.
    int32_t colorSpace = 0;
    DDSImageData *ddsData = nullptr;
    VkSampler sampler = VK_NULL_HANDLE;

    VulkanTexture();
    // The image, the DDS data (pixels, then record) and the sampler, each when present.
    void Destroy() override;

    // Re-reads the slot's DDS file and rebuilds its GPU objects; nothing changes when the file does not load.
    void Reload();
    // Builds (or rebuilds) the image, view and sampler from the DDS data, then frees the pixels and asks for the
    // rebuild that writes the new view into the descriptor sets. Nothing for an empty slot or one without data.
    void CreateImage();

    // The format of a compression variant (0 DXT1, 1 DXT3, 2 DXT5) in a colour space.
    static VkFormat FormatFor(int32_t variant, int32_t colorSpace);
    // The slot record, or null for an index outside 0 to 1322.
    static VulkanTexture *GetSlot(int32_t index);

    // Reads the texture list into the slot table and queues the listed slots, then files the pending files.
    static bool LoadMegaTexture(const std::string &path);
    // Writes slots 0 to 511 back as the texture list (".mgt" appended when missing), CR LF.
    static void SaveMegaTexture(const std::string &path);
    // Reads the DDS data of at most 10 queued slots.
    static void StreamQueued();
    // Files each path once the registry is ready; before that the list waits as the pending files.
    static void LoadFiles(const std::vector<std::string> &paths);
    // Files one DDS path: reloads the listed slot of the same file name, or fills the free slot at the front.
    static void LoadFile(const std::string &path);

private:
    // Takes the slot's file: slot number, path, name and uid.
    void File(int32_t slot, const std::string &path);
    // Adopts loaded data: width and height from it, a mip count of 0 raised to 1.
    void Adopt(DDSImageData *data);
};

inline std::vector<VulkanTexture> TextureSlots(VulkanTexture::kSlotCount);
// Records 8 to 11 hold the skybox cubes of camera slots 0 to 3.
inline std::vector<VulkanTexture> ExtraTextureSlots(VulkanTexture::kExtraSlots);
inline VulkanTexture NoneTexture;
inline std::deque<int32_t> TextureFreeSlots;
inline std::deque<int32_t> TextureLoadQueue;
inline int32_t TextureLoadTotal = 0;
inline int32_t TextureLoadDone = 0;
inline std::vector<std::string> PendingTextureFiles;
inline bool TextureRegistryReady = false;
