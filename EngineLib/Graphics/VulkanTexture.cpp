#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/AssetListFile.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanScreen.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

constexpr size_t kLineChars = 255;
const char *const kProject = "$(PROJECT)";

// The text after the last '/' or '\' (the whole text when there is none).
std::string FileNameOf(const std::string &path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Files the pending files and empties their list: every end of the list reader does this.
bool FilePending(bool result) {
    const std::vector<std::string> pending = PendingTextureFiles;
    VulkanTexture::LoadFiles(pending);
    PendingTextureFiles.clear();
    return result;
}

// What the reader learnt of the texture list, for the write-back.
AssetListFile &TextureList() {
    static AssetListFile list("MegaTexture.mgt");
    return list;
}

// The line the writer writes for a slot.
std::string CanonicalLine(int32_t slot, int32_t colorSpace, const std::string &relative) {
    return std::to_string(slot) + " " + std::to_string(colorSpace) + " : " + relative;
}

// One line of the list (at most 255 characters, as the reader's line buffer holds); index is the line's place in
// the file, for the write-back. Returns whether a form matched.
bool ReadListLine(const std::string &line, std::size_t index) {
    int32_t slot = 0;
    int32_t second = 0;
    char path[257] = {};
    // A slot number outside the listed range never reaches the table: the slots above belong to renderer images.
    auto listed = [](int32_t number) { return number >= 0 && number < VulkanTexture::kListedSlots; };
    bool matched = false;
    if (std::sscanf(line.c_str(), "%d : %d", &slot, &second) == 2) {
        matched = true;
        if (!listed(slot)) {
            TextureList().Kept(index, "names a slot outside 0 to 511");
        } else {
            TextureList().Took(index, slot, std::to_string(slot) + " : 0");
            // A slot that already holds its file (the loading sheet is made before the list is read) is not handed
            // out: the next file filed into it would take its place.
            const VulkanTexture &held = TextureSlots[slot];
            if (held.slotIndex != slot || (held.ddsData == nullptr && held.image == VK_NULL_HANDLE)) {
                TextureFreeSlots.push_back(slot);
            }
        }
    }
    int32_t colorSpace = 0;
    bool withColorSpace = false;
    if (std::sscanf(line.c_str(), "%d : $(PROJECT)%256[^\n]", &slot, path) != 2) {
        if (std::sscanf(line.c_str(), "%d %d : $(PROJECT)%256[^\n]", &slot, &colorSpace, path) != 3) {
            return matched;
        }
        withColorSpace = true;
    }
    if (!listed(slot)) {
        TextureList().Kept(index, "names a slot outside 0 to 511");
        return true;
    }
    VulkanTexture &texture = TextureSlots[slot];
    const std::string fullPath = AssetRoot + path;
    if (withColorSpace) {
        texture.colorSpace = colorSpace;
        auto pending = std::find(PendingTextureFiles.begin(), PendingTextureFiles.end(), fullPath);
        if (pending != PendingTextureFiles.end()) {
            PendingTextureFiles.erase(pending);
        }
    }
    TextureList().Took(index, slot, CanonicalLine(slot, texture.colorSpace, std::string(kProject) + path));
    if (texture.slotIndex != slot) {
        texture.slotIndex = slot;
        texture.filePath = fullPath;
        texture.SetFilePath(fullPath);
        texture.uid_ = static_cast<uint64_t>(slot);
        TextureLoadQueue.push_back(slot);
        ++TextureLoadTotal;
    }
    return true;
}

} // namespace

VulkanTexture::VulkanTexture() : StaticAsset(0, AssetType::Texture, "") {
    memory.category = VulkanMemoryUsage::Texture;
}

void VulkanTexture::Destroy() {
    VulkanImage::Destroy();
    ddsLoader::Free(ddsData);
    ddsData = nullptr;
    if (sampler != VK_NULL_HANDLE) {
        vkDestroySampler(VulkanDevice::Device, sampler, nullptr);
        sampler = VK_NULL_HANDLE;
    }
}

VkFormat VulkanTexture::FormatFor(int32_t variant, int32_t colorSpace) {
    static constexpr VkFormat kUnorm[] = {VK_FORMAT_BC1_RGB_UNORM_BLOCK, VK_FORMAT_BC2_UNORM_BLOCK,
                                          VK_FORMAT_BC3_UNORM_BLOCK};
    static constexpr VkFormat kSrgb[] = {VK_FORMAT_BC1_RGB_SRGB_BLOCK, VK_FORMAT_BC2_SRGB_BLOCK,
                                         VK_FORMAT_BC3_SRGB_BLOCK};
    variant = std::clamp(variant, 0, 2);
    // A colour space other than 0 and 1 takes the sRGB format of the data's own block family: DXT1 blocks read as
    // DXT5 ones would be read past their end.
    return colorSpace == 0 ? kUnorm[variant] : kSrgb[variant];
}

VulkanTexture *VulkanTexture::GetSlot(int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kSlotCount)) {
        return nullptr;
    }
    return &TextureSlots[index];
}

void VulkanTexture::File(int32_t slot, const std::string &path) {
    slotIndex = slot;
    filePath = path;
    SetFilePath(path);
    uid_ = static_cast<uint64_t>(slot);
}

void VulkanTexture::Adopt(DDSImageData *data) {
    ddsData = data;
    width = data->width;
    height = data->height;
    if (data->mipCount == 0) {
        data->mipCount = 1;
    }
}

void VulkanTexture::Reload() {
    DDSImageData *data = ddsLoader::Load(fullPath_);
    if (data == nullptr) {
        return;
    }
    ddsLoader::Free(ddsData);
    Adopt(data);
    CreateImage();
}

void VulkanTexture::CreateImage() {
    if (slotIndex < 0 || ddsData == nullptr || ddsData->pixels == nullptr || ddsData->kind == 0) {
        return;
    }
    memory.category = VulkanMemoryUsage::Texture;
    if (image != VK_NULL_HANDLE) {
        // A frame still in flight may sample the old image (the loading sheet is drawn while files are filed).
        vkDeviceWaitIdle(VulkanDevice::Device);
        vkDestroyImageView(VulkanDevice::Device, view, nullptr);
        vkDestroyImage(VulkanDevice::Device, image, nullptr);
        VulkanUtil::FreeMemory(memory);
        view = VK_NULL_HANDLE;
        image = VK_NULL_HANDLE;
    }
    const bool cube = ddsData->kind == 2;
    if (sampler == VK_NULL_HANDLE) {
        const VkSamplerAddressMode address =
            cube ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
        VkSamplerCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
        info.magFilter = VK_FILTER_LINEAR;
        info.minFilter = VK_FILTER_LINEAR;
        info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
        info.addressModeU = address;
        info.addressModeV = address;
        info.addressModeW = address;
        info.mipLodBias = 0.0f;
        const VulkanDevice::Anisotropy anisotropy = VulkanDevice::SamplerAnisotropy(16.0f);
        info.anisotropyEnable = anisotropy.enable;
        info.maxAnisotropy = anisotropy.maximum;
        info.compareEnable = VK_FALSE;
        info.compareOp = VK_COMPARE_OP_ALWAYS;
        info.minLod = 0.0f;
        info.maxLod = static_cast<float>(ddsData->mipCount);
        info.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
        info.unnormalizedCoordinates = VK_FALSE;
        if (vkCreateSampler(VulkanDevice::Device, &info, nullptr, &sampler) != VK_SUCCESS) {
            sampler = VK_NULL_HANDLE;
            throw std::runtime_error("Failed to create texture sampler!");
        }
    }
    const VkFormat format = FormatFor(ddsData->variant, colorSpace);
    if (cube) {
        VulkanUtil::CreateCubeTextureImage(ddsData, image, view, memory, format);
    } else {
        VulkanUtil::CreateTextureImage(ddsData, image, view, memory, format);
    }
    delete[] ddsData->pixels;
    ddsData->pixels = nullptr;
    VulkanScreen::RebuildRequested = true;
}

bool VulkanTexture::LoadMegaTexture(const std::string &path) {
    AssetListFile &list = TextureList();
    if (path.find(".mgt") == std::string::npos) {
        Output::Stream() << "Invalid path to mega texture" << std::endl;
        list.Refused();
        return FilePending(false);
    }
    switch (list.Open(path)) {
    case AssetListFile::State::Missing:
        Output::Stream() << "Mega texture does not exist" << std::endl;
        return FilePending(false);
    case AssetListFile::State::Unreadable:
    case AssetListFile::State::Empty:
        // The free slots stay as the start-up made them, so the files found are still filed.
        return FilePending(false);
    default:
        break;
    }
    // The start-up's queues come back if the file turns out to hold no line of the list.
    const std::deque<int32_t> startFree = TextureFreeSlots;
    TextureFreeSlots.clear();
    TextureLoadQueue.clear();
    for (std::size_t index = 0; index < list.LineCount(); ++index) {
        const std::string &line = list.Line(index);
        // The reader's line buffer holds 255 characters: a longer line is read as several.
        bool matched = false;
        size_t at = 0;
        do {
            matched = ReadListLine(line.substr(at, kLineChars), index) || matched;
            at += kLineChars;
        } while (at < line.size());
        if (!matched) {
            int32_t slot = 0;
            if (std::sscanf(line.c_str(), "%d", &slot) == 1 && slot >= 0 && slot < kListedSlots) {
                list.Damaged(index, slot);
            } else {
                list.Kept(index, "is no line of the list");
            }
        }
    }
    list.FinishRead();
    if (list.state() == AssetListFile::State::Unreadable) {
        TextureFreeSlots = startFree;
        return FilePending(false);
    }
    return FilePending(true);
}

void VulkanTexture::SaveMegaTexture(const std::string &path) {
    const AssetListFile &list = TextureList();
    if (!list.MayWrite()) {
        return; // a list that could not be read is left as it is
    }
    const std::string target = path.find(".mgt") == std::string::npos ? path + ".mgt" : path;
    std::string text;
    for (int32_t slot = 0; slot < kListedSlots; ++slot) {
        const VulkanTexture &texture = TextureSlots[slot];
        if (texture.slotIndex < 0) {
            text += list.LineFor(slot, std::to_string(slot) + " : 0", true) + "\n";
            continue;
        }
        std::string relative = texture.filePath;
        const size_t root = AssetRoot.empty() ? std::string::npos : relative.find(AssetRoot);
        if (root != std::string::npos) {
            relative.replace(root, AssetRoot.size(), kProject);
        }
        text += list.LineFor(slot, CanonicalLine(slot, texture.colorSpace, relative), false) + "\n";
    }
    text += list.KeptLines();
    platform::WriteCrLfFile(platform::ToOsPath(target), text);
}

void VulkanTexture::StreamQueued() {
    const int32_t count = std::min(TextureLoadTotal - TextureLoadDone, kStreamBatch);
    for (int32_t i = 0; i < count; ++i) {
        if (TextureLoadQueue.empty()) {
            // The counters cannot be met any more: count the rest as done.
            TextureLoadDone = TextureLoadTotal;
            return;
        }
        const int32_t slot = TextureLoadQueue.front();
        TextureLoadQueue.pop_front();
        VulkanTexture &texture = TextureSlots[slot];
        // A listed file that does not load keeps its slot: the slot draws the default texture, and no other file is
        // filed into it, so the list keeps the entry for the next run.
        if (DDSImageData *data = ddsLoader::Load(texture.fullPath_)) {
            ddsLoader::Free(texture.ddsData);
            texture.Adopt(data);
        }
        ++TextureLoadDone;
    }
}

void VulkanTexture::LoadFiles(const std::vector<std::string> &paths) {
    if (!TextureRegistryReady) {
        PendingTextureFiles = paths;
        return;
    }
    for (const std::string &path : paths) {
        LoadFile(path);
    }
}

void VulkanTexture::LoadFile(const std::string &path) {
    if (TextureFreeSlots.empty()) {
        return;
    }
    const std::string name = FileNameOf(path);
    for (int32_t slot = 0; slot < kListedSlots; ++slot) {
        if (FileNameOf(TextureSlots[slot].fullPath_) == name && !TextureSlots[slot].fullPath_.empty()) {
            TextureSlots[slot].Reload();
            return;
        }
    }
    const int32_t slot = TextureFreeSlots.front();
    if (slot < 0 || slot >= kListedSlots) {
        return;
    }
    VulkanTexture &texture = TextureSlots[slot];
    // The slot always takes the path it is filed with: a file that failed to load before leaves no stale path.
    texture.File(slot, path);
    if (DDSImageData *data = ddsLoader::Load(texture.fullPath_)) {
        ddsLoader::Free(texture.ddsData);
        texture.Adopt(data);
        TextureFreeSlots.pop_front();
    }
}
