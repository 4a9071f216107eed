#pragma once
#include <cstdint>

// A DDS file as read by ddsLoader::Load: the header values the renderer uses and the compressed data after the
// header. The record and its pixel block are separate heap blocks; ddsLoader::Free releases both.
struct DDSImageData {
    int32_t width = 0;
    int32_t height = 0;
    // 3 for DXT1, 4 for DXT3 and DXT5.
    int32_t format = 0;
    // 0 DXT1, 1 DXT3, 2 DXT5.
    int32_t variant = 0;
    // The header's mip map count as stored (0 when the file gives none).
    int32_t mipCount = 0;
    int32_t reserved = 0;
    // The bytes after the header; null once the GPU image has been built.
    uint8_t *pixels = nullptr;
    // 1 a 2D texture, 2 a cube map.
    int32_t kind = 0;
    // The bytes the pixel block holds: what the file gave of its data size (or of its whole mip chain, when that is
    // larger), zero-filled up to at least the whole chain.
    uint64_t size = 0;
};
