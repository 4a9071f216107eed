#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Our own DDS files: RGBA pictures compressed to DXT1, DXT3 or DXT5 blocks, with mip chains and cube maps (six
// faces, face-major, each with its chain), behind a 128-byte header of our own. The content tool and the tests'
// fixtures are made with it.
namespace ddswriter {

enum class Compression : uint32_t { DXT1, DXT3, DXT5 };

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture, rows top to bottom, four bytes per pixel.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

Image Solid(uint32_t width, uint32_t height, Rgba colour);
// A picture of columns x rows cells, cell i (row-major from the top left) in colours[i % colours.size()].
Image Cells(uint32_t width, uint32_t height, uint32_t columns, uint32_t rows, const std::vector<Rgba> &colours);
// The next level of a chain: half the size (at least 1), each pixel the mean of the pixels it covers.
Image HalfSize(const Image &image);

uint32_t BlockBytes(Compression compression);
// The bytes of one level: ceil(w / 4) x ceil(h / 4) blocks.
uint64_t LevelBytes(Compression compression, uint32_t width, uint32_t height);
// The number of levels of a full chain down to 1 x 1.
uint32_t FullChainLevels(uint32_t width, uint32_t height);
// Compresses a picture into blocks; edge blocks repeat the last row and column.
std::vector<uint8_t> Compress(const Image &image, Compression compression);

// The header fields the engine reads, written as given (tests make broken headers with it).
struct Header {
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linearSize = 0;
    uint32_t mipCount = 0;
    std::string fourCC = "DXT5";
    uint32_t caps2 = 0;
};
// The magic and the 124-byte header: 128 bytes.
std::vector<uint8_t> HeaderBytes(const Header &header);

// A whole file: one face (a 2D texture) or six (a cube map) of one size, each with its full chain when mips is set.
// The linear size is the top level's bytes, and the data is padded with zeros to at least what the engine reads:
// top level x faces, doubled with mips.
std::vector<uint8_t> EncodeFile(const std::vector<Image> &faces, Compression compression, bool mips);

// Writes bytes to path (folders are made) through a file beside it that is then moved over it; false when the file
// cannot be written, and then nothing is left of the attempt.
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

} // namespace ddswriter
