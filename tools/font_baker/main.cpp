// Bakes the game's fonts into an asset folder (the build runs it on the staged folder):
//   font_baker <asset folder> <TrueType folder>
// DejaVuSans goes to slot 1 (the loading and debug texts), DejaVuSansMono to slot 0; the font list names both.
#include "tools/font_baker/FontBaker.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_baker <asset folder> <TrueType folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string truetype = argv[2];
    // Glyphs of 32 pixels: at text size 5 on a 1600 x 900 screen a font pixel is 0.625 screen pixels.
    const float pixelHeight = 32.0f;
    const std::vector<std::pair<int, std::string>> fonts = {{0, "DejaVuSansMono"}, {1, "DejaVuSans"}};
    std::vector<std::pair<int, std::string>> listed;
    for (const auto &[slot, name] : fonts) {
        std::vector<fontbaker::Glyph> glyphs;
        std::string error;
        if (!fontbaker::BakeTrueType(truetype + "/" + name + ".ttf", pixelHeight, glyphs, error)) {
            std::fprintf(stderr, "font_baker: %s\n", error.c_str());
            return 1;
        }
        const std::string path = root + "/Fonts/" + name + ".cft";
        if (!fontbaker::WriteFile(path, fontbaker::EncodeFont(glyphs))) {
            std::fprintf(stderr, "font_baker: cannot write %s\n", path.c_str());
            return 1;
        }
        listed.push_back({slot, "Fonts\\" + name + ".cft"});
    }
    const std::string list = fontbaker::FontList(listed);
    if (!fontbaker::WriteFile(root + "/MegaFont.mgf", std::vector<uint8_t>(list.begin(), list.end()))) {
        std::fprintf(stderr, "font_baker: cannot write the font list\n");
        return 1;
    }
    return 0;
}
