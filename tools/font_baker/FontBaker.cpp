/*
 * Turns a TrueType font into the bytes of a glyph table and writes files to disk. BakeTrueType
 * fills a list of glyphs, EncodeFont flattens that list into header and pixel lines, and WriteFile
 * stores the result. FontList stands apart from that path and only builds the text that assigns
 * font files to slots.
 */
#include "tools/font_baker/FontBaker.h"

#include <stb_truetype.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fontbaker {

uint8_t SafePixel(uint8_t value) {
    if (value == 10) {
        return 9;
    }
    if (value == 13) {
        return 14;
    }
    return value;
}

std::string HeaderLine(const Glyph &glyph) {
    char line[256];
    std::snprintf(line, sizeof(line), "%c %f %f %f %f %f", static_cast<char>(glyph.character),
                  static_cast<double>(glyph.offsetX), static_cast<double>(glyph.offsetY),
                  static_cast<double>(glyph.width), static_cast<double>(glyph.height),
                  static_cast<double>(glyph.advance));
    return line;
}

std::vector<uint8_t> EncodeFont(const std::vector<Glyph> &glyphs, size_t pixelsPerLine) {
    std::vector<uint8_t> bytes;
    for (const Glyph &glyph : glyphs) {
        const std::string header = HeaderLine(glyph);
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.push_back('\n');
        // A glyph without pixels, such as the space, is its header line alone; no empty pixel line
        // follows it.
        if (glyph.alpha.empty()) {
            continue;
        }
        const size_t perLine = pixelsPerLine == 0 ? glyph.alpha.size() : pixelsPerLine;
        for (size_t i = 0; i < glyph.alpha.size(); ++i) {
            bytes.push_back(SafePixel(glyph.alpha[i]));
            // The last pixel ends a line even when that line is short: six pixels at four per line
            // break after the fourth and the sixth. When the last pixel also fills its line, the
            // single test still adds only one line feed.
            if ((i + 1) % perLine == 0 || i + 1 == glyph.alpha.size()) {
                bytes.push_back('\n');
            }
        }
    }
    return bytes;
}

bool BakeTrueType(const std::string &ttfPath, float pixelHeight, std::vector<Glyph> &glyphs, std::string &error) {
    // Cleared first, so that the message below cannot report a stale error when the failed open
    // sets none.
    errno = 0;
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in.is_open()) {
        const int reason = errno;
        error = "cannot open " + ttfPath + ": " + (reason != 0 ? std::strerror(reason) : "unreadable");
        return false;
    }
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The rasteriser trusts its input: only a file that begins like a font (and holds its table directory) goes to
    // it. The baker reads installed system fonts; anything else is refused here.
    const int offset = file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
    stbtt_fontinfo font;
    if (offset < 0 || !stbtt_InitFont(&font, file.data(), offset)) {
        error = ttfPath + " is no TrueType font";
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    glyphs.clear();
    for (int c = 32; c < 128; ++c) {
        Glyph glyph;
        glyph.character = static_cast<unsigned char>(c);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        glyph.advance = std::round(static_cast<float>(advance) * scale);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
        const int width = x1 - x0;
        const int height = y1 - y0;
        // Characters without an outline have an empty box. They keep zero sizes and no pixels but
        // are still added, so the list always runs from 32 to 127.
        if (c != ' ' && width > 0 && height > 0) {
            glyph.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            stbtt_MakeCodepointBitmap(&font, glyph.alpha.data(), width, height, width, scale, scale, c);
            glyph.width = static_cast<float>(width);
            glyph.height = static_cast<float>(height);
            glyph.offsetX = static_cast<float>(x0);
            // The rasteriser's y runs downward from the baseline, so a top edge at y0 = -20
            // becomes an offset of 20 above it.
            glyph.offsetY = static_cast<float>(-y0);
        }
        glyphs.push_back(std::move(glyph));
    }
    return true;
}

std::string FontList(const std::vector<std::pair<int, std::string>> &listed) {
    std::string list;
    for (int slot = 0; slot < 16; ++slot) {
        std::string line = std::to_string(slot) + " : 0";
        // A later entry for the same slot replaces an earlier one, and a slot outside 0 to 15 is
        // never written.
        for (const auto &[listedSlot, path] : listed) {
            if (listedSlot == slot) {
                line = std::to_string(slot) + " : $(PROJECT)" + path;
            }
        }
        list += line + "\r\n";
    }
    return list;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace fontbaker
