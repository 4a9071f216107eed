#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Our own ".cft" glyph tables: per glyph a header line "%c %f %f %f %f %f" (character, offsetX, offsetY, width,
// height, advance, in bitmap pixels) followed by width x height alpha bytes, rows top to bottom. The reader splits
// the file at line feeds, so no pixel byte may be a line feed; carriage returns are kept out too, so that no tool
// that ends lines its own way can change a glyph. The content tool and the tests' fixtures are made with it.
namespace fontbaker {

struct Glyph {
    unsigned char character = ' ';
    float offsetX = 0.0f;
    // The bitmap's top edge above the baseline.
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float advance = 0.0f;
    // trunc(width) x trunc(height) bytes.
    std::vector<uint8_t> alpha;
};

// A pixel byte the reader keeps whole: 10 becomes 9 and 13 becomes 14, every other value stays.
uint8_t SafePixel(uint8_t value);

// The glyph's header line, without its line feed.
std::string HeaderLine(const Glyph &glyph);

// The bytes of a whole file. With pixelsPerLine 0 each glyph's pixels are one line; otherwise they are spread over
// lines of that many bytes. Pixel bytes pass through SafePixel.
std::vector<uint8_t> EncodeFont(const std::vector<Glyph> &glyphs, size_t pixelsPerLine = 0);

// Rasterises the characters 32 to 127 of a TrueType file at a pixel height; false with the reason when the file
// cannot be read or is no font.
bool BakeTrueType(const std::string &ttfPath, float pixelHeight, std::vector<Glyph> &glyphs, std::string &error);

// The font list: slots 0 to 15, a listed slot as "n : $(PROJECT)path", a free one as "n : 0"; CR LF.
std::string FontList(const std::vector<std::pair<int, std::string>> &listed);

// Writes bytes to path (folders are made); false when the file cannot be written.
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

} // namespace fontbaker
