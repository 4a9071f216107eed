#pragma once
#include "EngineLib/Graphics/DDSImageData.h"

#include <cstdint>
#include <string>

// Reads DXT1, DXT3 and DXT5 DDS files, 2D textures and cube maps, with or without mip chains.
class ddsLoader {
public:
    static constexpr int32_t kMaxSide = 16384;
    static constexpr int32_t kMaxMipCount = 15;

    // A new record, or null with a message for a file that does not open, is no DDS file, or whose header or data
    // cannot be used. A FourCC other than DXT1, DXT3 and DXT5 is a critical error that ends the process.
    static DDSImageData *Load(const std::string &path);
    // Frees the pixel block, then the record; nothing for null.
    static void Free(DDSImageData *data);

    // Bytes of one level of a variant: ceil(w / 4) x ceil(h / 4) blocks of 8 (DXT1) or 16 bytes.
    static uint64_t LevelBytes(int32_t variant, uint32_t width, uint32_t height);
    // Bytes of the levels 0 to levels - 1 of one face.
    static uint64_t ChainBytes(int32_t variant, uint32_t width, uint32_t height, uint32_t levels);
    // The levels a full chain of the size has, down to 1 x 1.
    static uint32_t FullChainLevels(uint32_t width, uint32_t height);
};
