/*
 * Builds DDS textures in memory and puts finished bytes on disk. Solid and Cells make test
 * pictures. EncodeFile takes the size, level count and format from the first face, writes the
 * header with HeaderBytes, then for each face alternates Compress and HalfSize, so a face's whole
 * chain lies before the next face. The functions share no state; WriteFile takes any bytes,
 * whether or not they came from EncodeFile.
 */
#include "tools/dds_writer/DdsWriter.h"

#include <stb_dxt.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ddswriter {

namespace {

// 0x200 marks a cube map and 0xFE00 covers that bit together with the six face bits, 0x400 to
// 0x8000.
constexpr uint32_t kCubeFlags = 0x200 | 0xFE00;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsMipMap = 0x400000;

// Stores the low byte first whatever the host's byte order: 124 becomes 7C 00 00 00. The vector
// must already reach offset + 4, as nothing is grown here.
void Put32(std::vector<uint8_t> &bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// DXT3's alpha: sixteen explicit 4-bit values, two per byte, low nibble first.
void ExplicitAlpha(uint8_t *dest, const uint8_t *block) {
    for (int i = 0; i < 8; ++i) {
        // Dropping the low four bits takes alpha 255 to 15, 128 to 8 and anything below 16 to 0.
        const uint8_t low = block[(2 * i) * 4 + 3] >> 4;
        const uint8_t high = block[(2 * i + 1) * 4 + 3] >> 4;
        dest[i] = static_cast<uint8_t>(low | (high << 4));
    }
}

} // namespace

Image Solid(uint32_t width, uint32_t height, Rgba colour) {
    return Cells(width, height, 1, 1, {colour});
}

Image Cells(uint32_t width, uint32_t height, uint32_t columns, uint32_t rows, const std::vector<Rgba> &colours) {
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    columns = std::max(columns, 1u);
    rows = std::max(rows, 1u);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Multiplying before dividing keeps the integer scaling exact. In a 640 x 384 picture
            // of 10 x 6 cells, pixel (70, 130) gives row 2 and column 1, so cell 21.
            const uint32_t cell = (y * rows / height) * columns + x * columns / width;
            // The list must not be empty, since its size is the divisor.
            const Rgba &colour = colours[cell % colours.size()];
            uint8_t *pixel = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = colour.a;
        }
    }
    return image;
}

Image HalfSize(const Image &image) {
    Image half{std::max(image.width / 2, 1u), std::max(image.height / 2, 1u), {}};
    half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
    // Both sides must be at least 1. The step is 1 for a side of 1 and 3 for a side of 3; a side
    // of 5 becomes 2 with step 2, so its last column or row is not read.
    const uint32_t stepX = image.width / half.width;
    const uint32_t stepY = image.height / half.height;
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < stepY; ++dy) {
                    for (uint32_t dx = 0; dx < stepX; ++dx) {
                        const size_t at = (static_cast<size_t>(y * stepY + dy) * image.width + x * stepX + dx) * 4;
                        sum += image.rgba[at + channel];
                    }
                }
                // Adding half the pixel count rounds to nearest: 10, 10, 11 and 11 sum to 42, and
                // (42 + 2) / 4 is 11.
                half.rgba[(static_cast<size_t>(y) * half.width + x) * 4 + channel] =
                    static_cast<uint8_t>((sum + stepX * stepY / 2) / (stepX * stepY));
            }
        }
    }
    return half;
}

uint32_t BlockBytes(Compression compression) {
    return compression == Compression::DXT1 ? 8 : 16;
}

uint64_t LevelBytes(Compression compression, uint32_t width, uint32_t height) {
    // Partial blocks count whole, so a 1 x 1 DXT5 level still takes 16 bytes; 64 x 64 takes 4096.
    return static_cast<uint64_t>((width + 3) / 4) * ((height + 3) / 4) * BlockBytes(compression);
}

uint32_t FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // The longer side decides: 128 x 256 has 9 levels, the short side staying at 1 for the last
    // one.
    for (uint32_t size = std::max(width, height); size > 1; size /= 2) {
        ++levels;
    }
    return levels;
}

std::vector<uint8_t> Compress(const Image &image, Compression compression) {
    std::vector<uint8_t> out;
    uint8_t block[64];
    uint8_t encoded[16];
    for (uint32_t by = 0; by < (image.height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (image.width + 3) / 4; ++bx) {
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = std::min(bx * 4 + i % 4, image.width - 1);
                const uint32_t y = std::min(by * 4 + i / 4, image.height - 1);
                std::copy_n(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4], 4, &block[i * 4]);
            }
            switch (compression) {
            case Compression::DXT1:
                stb_compress_dxt_block(encoded, block, 0, STB_DXT_HIGHQUAL);
                // Without alpha the compressor fills 8 bytes, so the rest of the buffer is left
                // out.
                out.insert(out.end(), encoded, encoded + 8);
                break;
            case Compression::DXT3:
                // A DXT3 block holds its 8 alpha bytes first and the colour block after them.
                ExplicitAlpha(encoded, block);
                stb_compress_dxt_block(encoded + 8, block, 0, STB_DXT_HIGHQUAL);
                out.insert(out.end(), encoded, encoded + 16);
                break;
            case Compression::DXT5:
                stb_compress_dxt_block(encoded, block, 1, STB_DXT_HIGHQUAL);
                out.insert(out.end(), encoded, encoded + 16);
                break;
            }
        }
    }
    return out;
}

std::vector<uint8_t> HeaderBytes(const Header &header) {
    std::vector<uint8_t> bytes(128, 0);
    bytes[0] = 'D';
    bytes[1] = 'D';
    bytes[2] = 'S';
    bytes[3] = ' ';
    Put32(bytes, 4, 124);
    // Flags: caps, height, width, pixel format, linear size, and the mip count when there are levels.
    Put32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (header.mipCount > 1 ? 0x20000 : 0));
    Put32(bytes, 12, header.height);
    Put32(bytes, 16, header.width);
    Put32(bytes, 20, header.linearSize);
    Put32(bytes, 28, header.mipCount);
    Put32(bytes, 76, 32);
    Put32(bytes, 80, 0x4); // the FourCC field is set
    // A shorter code leaves zero bytes behind it and a longer one is cut at four.
    for (size_t i = 0; i < 4 && i < header.fourCC.size(); ++i) {
        bytes[84 + i] = static_cast<uint8_t>(header.fourCC[i]);
    }
    const bool cube = (header.caps2 & 0x200) != 0;
    Put32(bytes, 108,
          kCapsTexture | (header.mipCount > 1 || cube ? kCapsComplex : 0) | (header.mipCount > 1 ? kCapsMipMap : 0));
    Put32(bytes, 112, header.caps2);
    return bytes;
}

std::vector<uint8_t> EncodeFile(const std::vector<Image> &faces, Compression compression, bool mips) {
    const Image &top = faces.front();
    const uint32_t levels = mips ? FullChainLevels(top.width, top.height) : 1;
    Header header;
    header.width = top.width;
    header.height = top.height;
    header.linearSize = static_cast<uint32_t>(LevelBytes(compression, top.width, top.height));
    header.mipCount = levels;
    header.fourCC = compression == Compression::DXT1 ? "DXT1" : compression == Compression::DXT3 ? "DXT3" : "DXT5";
    header.caps2 = faces.size() == 6 ? kCubeFlags : 0;
    std::vector<uint8_t> bytes = HeaderBytes(header);
    for (const Image &face : faces) {
        Image level = face;
        for (uint32_t i = 0; i < levels; ++i) {
            const std::vector<uint8_t> blocks = Compress(level, compression);
            bytes.insert(bytes.end(), blocks.begin(), blocks.end());
            level = HalfSize(level);
        }
    }
    // A 64 x 64 DXT5 cube with mips has 5488 bytes per face, 32928 in all, but 4096 x 6 x 2 =
    // 49152 are wanted, so 16224 zeros follow. Longer data is not cut.
    const uint64_t read = static_cast<uint64_t>(header.linearSize) * faces.size() * (levels >= 2 ? 2 : 1);
    if (bytes.size() < 128 + read) {
        bytes.resize(128 + read, 0);
    }
    return bytes;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    const std::filesystem::path target(path);
    std::error_code error;
    // A bare file name has no folder to make. If making one fails, the stream below fails to open
    // and reports it.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    // Written beside its place and moved over it, so that no reader ever finds a file cut short.
    std::filesystem::path partial = target;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test so that an error in the final flush counts too.
        file.close();
        if (!file) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

} // namespace ddswriter
