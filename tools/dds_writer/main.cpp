// Writes the renderer's generated textures into an asset folder (the build runs it on the staged folder):
//   dds_writer <asset folder>
#include "tools/dds_writer/DdsWriter.h"

#include <cstdio>
#include <string>
#include <vector>

using ddswriter::Compression;
using ddswriter::Image;
using ddswriter::Rgba;

namespace {

// The loading sprite sheet's 60 cells: every cell a colour of its own, at least 80 apart on one channel from any
// other, so that a read-back of a drawn cell tells which cell it was.
std::vector<Rgba> SheetColours() {
    std::vector<Rgba> colours;
    for (uint32_t i = 0; i < 60; ++i) {
        colours.push_back({static_cast<uint8_t>(15 + 80 * (i % 4)), static_cast<uint8_t>(15 + 80 * ((i / 4) % 4)),
                           static_cast<uint8_t>(15 + 80 * (i / 16)), 255});
    }
    return colours;
}

// The texture list the engine reads: the generated textures in the first slots as "slot colour-space :
// $(PROJECT)path", the other slots of 0 to 511 free; CR LF.
std::vector<std::pair<std::string, int>> listed;

bool Write(const std::string &root, const std::string &name, const std::vector<Image> &faces, Compression compression,
           bool mips, int colorSpace = 1) {
    std::string enginePath = "Textures\\" + name;
    for (char &c : enginePath) {
        c = c == '/' ? '\\' : c;
    }
    listed.push_back({enginePath, colorSpace});
    const std::string path = root + "/Textures/" + name;
    if (!ddswriter::WriteFile(path, ddswriter::EncodeFile(faces, compression, mips))) {
        std::fprintf(stderr, "dds_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dds_writer <asset folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;
    // A light checker, one level, the size of the default cube's faces.
    ok &=
        Write(root, "DefaultTexture.dds",
              {ddswriter::Cells(64, 64, 8, 8, {{235, 235, 235, 255}, {200, 200, 200, 255}})}, Compression::DXT5, false);
    // A flat normal.
    ok &=
        Write(root, "DefaultNormal.dds", {ddswriter::Solid(64, 64, {128, 128, 255, 255})}, Compression::DXT5, false, 0);
    ok &= Write(root, "UI/UI_loadingScreen_spritesheet.dds", {ddswriter::Cells(640, 384, 10, 6, SheetColours())},
                Compression::DXT5, false);
    // The sky: six faces of their own colour as single files for a camera's skybox, and as one cube map.
    const std::vector<std::pair<std::string, Rgba>> sky = {
        {"Right", {200, 120, 90, 255}}, {"Left", {90, 120, 200, 255}},   {"Up", {150, 190, 240, 255}},
        {"Down", {70, 60, 50, 255}},    {"Front", {120, 170, 220, 255}}, {"Back", {110, 150, 200, 255}}};
    std::vector<Image> cube;
    for (const auto &[face, colour] : sky) {
        ok &=
            Write(root, "Skybox/Sky_" + face + ".dds", {ddswriter::Solid(256, 256, colour)}, Compression::DXT5, false);
        cube.push_back(ddswriter::Solid(64, 64, colour));
    }
    ok &= Write(root, "SkyCube.dds", cube, Compression::DXT5, true);

    std::string list;
    for (size_t slot = 0; slot < 512; ++slot) {
        if (slot < listed.size()) {
            list += std::to_string(slot) + " " + std::to_string(listed[slot].second) + " : $(PROJECT)" +
                    listed[slot].first + "\r\n";
        } else {
            list += std::to_string(slot) + " : 0\r\n";
        }
    }
    ok &= ddswriter::WriteFile(root + "/MegaTexture.mgt", std::vector<uint8_t>(list.begin(), list.end()));
    return ok ? 0 : 1;
}
