/*
 * Turns a DDS file on disk into a heap-allocated record with its own pixel block, which the caller
 * gives back through Free. Load rejects bad input in stages: magic, header, FourCC, sides, mip
 * count, data size, then the file's real length. The pixel block is allocated only after all of
 * these pass, so until then a rejection has at most the record to delete. The three size helpers
 * are plain arithmetic without shared state, and Load uses them to check the header's claims
 * against the bytes present.
 */
#include "EngineLib/Graphics/ddsLoader.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>

namespace {

constexpr uint32_t kCubeMapBit = 0x200;
// The header proper; with the 4-byte magic before it, the pixel data starts at file offset 128.
constexpr size_t kHeaderBytes = 124;

// The texts the loader's two critical reports name: the loader's module and the lines its reports are known by.
constexpr ErrorLog::ReportText kAllocationReport{L"pDDSImageData", L"EngineLib\\Graphics\\ddsLoader", 93};
constexpr ErrorLog::ReportText kFormatReport{L"format is DXT1, DXT3 or DXT5", L"EngineLib\\Graphics\\ddsLoader", 119};

// Offsets count from the start of the file, so they must lie between 4 and 124: offset 12 reads
// header[8] to header[11].
uint32_t Read32(const uint8_t *header, size_t fileOffset) {
    // The header array starts after the 4-byte magic.
    const uint8_t *at = header + fileOffset - 4;
    // The bytes are joined low byte first, whatever the host's byte order: 00 04 00 00 gives 1024.
    // Each is widened before its shift, since a promoted signed int could overflow at 24 bits.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

} // namespace

// A side that is no multiple of 4 still takes a whole block: 5 x 5 in variant 0 is 2 x 2 blocks of
// 8, 32 bytes. Widening to 64 bits first keeps the + 3 and the products from wrapping.
uint64_t ddsLoader::LevelBytes(int32_t variant, uint32_t width, uint32_t height) {
    const uint64_t blockBytes = variant == 0 ? 8 : 16;
    return ((static_cast<uint64_t>(width) + 3) / 4) * ((static_cast<uint64_t>(height) + 3) / 4) * blockBytes;
}

// Sides halve per level and stop at 1. An 8 x 8 image of variant 0 with 4 levels takes 32 + 8 + 8
// + 8 = 56 bytes. The shift needs levels to be at most 32; Load checks the mip count before it
// calls this.
uint64_t ddsLoader::ChainBytes(int32_t variant, uint32_t width, uint32_t height, uint32_t levels) {
    uint64_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        bytes += LevelBytes(variant, std::max(width >> level, 1u), std::max(height >> level, 1u));
    }
    return bytes;
}

// The longer side decides: 16384 halves 14 times and gives 15 levels, 5 goes 5, 2, 1 and gives 3.
uint32_t ddsLoader::FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size /= 2) {
        ++levels;
    }
    return levels;
}

DDSImageData *ddsLoader::Load(const std::string &path) {
    std::ifstream file(platform::ToOsPath(path), std::ios::binary);
    if (!file.is_open()) {
        Output::Stream() << "Failed to open " << path << std::endl;
        return nullptr;
    }
    char magic[4] = {};
    if (!file.read(magic, 4) || std::memcmp(magic, "DDS ", 4) != 0) {
        Output::Stream() << path << "is not a dds file" << std::endl;
        return nullptr;
    }
    uint8_t header[kHeaderBytes];
    if (!file.read(reinterpret_cast<char *>(header), kHeaderBytes)) {
        Output::Stream() << path << " has a truncated header" << std::endl;
        return nullptr;
    }

    DDSImageData *data = new (std::nothrow) DDSImageData();
    if (data == nullptr) {
        ErrorLog::Critical(false, "malloc returned nullptr", kAllocationReport);
        return nullptr;
    }
    // The FourCC sits at file offset 84. The variant chosen here also sets the block size in
    // LevelBytes; DXT3 and DXT5 share format 4 and are told apart by the variant alone.
    if (std::memcmp(&header[84 - 4], "DXT1", 4) == 0) {
        data->format = 3;
        data->variant = 0;
    } else if (std::memcmp(&header[84 - 4], "DXT3", 4) == 0) {
        data->format = 4;
        data->variant = 1;
    } else if (std::memcmp(&header[84 - 4], "DXT5", 4) == 0) {
        data->format = 4;
        data->variant = 2;
    } else {
        const std::string message = path + " format is not dxt1, dxt3 or dxt5";
        ErrorLog::Critical(false, message.c_str(), kFormatReport);
        delete data;
        return nullptr;
    }

    // The DDS header stores height before width.
    const uint32_t height = Read32(header, 12);
    const uint32_t width = Read32(header, 16);
    const uint32_t linearSize = Read32(header, 20);
    const uint32_t mipCount = Read32(header, 28);
    const bool cube = (Read32(header, 112) & kCubeMapBit) != 0;
    // Sizes the device and the uploads can take: sides 1 to 16384, mips no more than the size's chain.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        Output::Stream() << path << " has an invalid size: " << width << " x " << height << std::endl;
        delete data;
        return nullptr;
    }
    // A mip count of 0 still means one level for the size arithmetic; the record keeps the raw 0.
    const uint32_t levels = std::max(mipCount, 1u);
    if (mipCount > static_cast<uint32_t>(kMaxMipCount) || levels > FullChainLevels(width, height)) {
        Output::Stream() << path << " has an invalid mip count: " << mipCount << std::endl;
        delete data;
        return nullptr;
    }
    const uint64_t faces = cube ? 6 : 1;
    // Without a linear size, one byte per texel is assumed. Doubling leaves room for the smaller
    // levels, which add about a third. A 1024 x 1024 cube with mips and no linear size gives
    // 1048576 x 6 x 2 = 12582912 bytes.
    uint64_t size = linearSize != 0 ? linearSize : static_cast<uint64_t>(width) * height;
    size *= faces * (mipCount >= 2 ? 2 : 1);
    if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        Output::Stream() << path << " has an invalid data size: " << size << std::endl;
        delete data;
        return nullptr;
    }
    file.seekg(0, std::ios::end);
    // A failed tellg returns -1; the clamp to 128 turns that into 0 available bytes instead of a
    // huge unsigned number.
    const uint64_t available = static_cast<uint64_t>(std::max<std::streamoff>(file.tellg(), 128)) - 128;
    const uint64_t topLevel = LevelBytes(data->variant, width, height) * faces;
    if (available < topLevel) {
        Output::Stream() << path << " is shorter than its top level: " << available << " of " << topLevel << " bytes"
                         << std::endl;
        delete data;
        return nullptr;
    }
    // The block holds what the data size asks for and the file has, and at least the whole chain, so that no level
    // of a small image reads past it; a header claiming more than the file holds allocates nothing for it.
    const uint64_t chain = ChainBytes(data->variant, width, height, levels) * faces;
    // For a 4 x 4 DXT1 image with 3 levels and linear size 8, size is 16 and chain is 24. If the
    // file holds only 8 bytes of data, 8 are read into a block of 24 and the other 16 become
    // zeros.
    const uint64_t read = std::min(std::max(size, chain), available);
    const uint64_t blockSize = std::max(read, chain);
    uint8_t *pixels = new (std::nothrow) uint8_t[blockSize];
    if (pixels == nullptr) {
        Output::Stream() << path << " is too large to load" << std::endl;
        delete data;
        return nullptr;
    }
    // What the file does not hold of the block reads as zeros, never as whatever the memory held.
    std::memset(pixels + read, 0, blockSize - read);
    // The length check left the position at the end of the file, so it must go back to the data
    // before reading.
    file.seekg(128);
    file.read(reinterpret_cast<char *>(pixels), static_cast<std::streamsize>(read));

    data->width = static_cast<int32_t>(width);
    data->height = static_cast<int32_t>(height);
    data->mipCount = static_cast<int32_t>(mipCount);
    data->reserved = 0;
    data->kind = cube ? 2 : 1;
    data->pixels = pixels;
    // The allocated length, zero-filled tail included, not the header's figure.
    data->size = blockSize;
    return data;
}

void ddsLoader::Free(DDSImageData *data) {
    if (data == nullptr) {
        return;
    }
    delete[] data->pixels;
    delete data;
}
