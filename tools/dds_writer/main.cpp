// Writes the renderer's generated textures into an asset folder (the build runs it on the staged folder):
//   dds_writer <asset folder>
#include "tools/dds_writer/DdsWriter.h"

#include <algorithm>
#include <cstdio>
#include <map>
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

// A picture whose every pixel comes from the function of its position.
template <typename Pixel> Image Pattern(uint32_t width, uint32_t height, Pixel pixel) {
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba colour = pixel(x, y);
            uint8_t *at = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            at[0] = colour.r;
            at[1] = colour.g;
            at[2] = colour.b;
            at[3] = colour.a;
        }
    }
    return image;
}

// A small hash of a position: the speckle of stone and the grain of wood.
uint8_t Noise(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 0xFF);
}

Rgba Shade(Rgba colour, int delta) {
    auto channel = [delta](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + delta, 0, 255)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

// Floor flagstones: four by four slabs of two greys in a checker, speckled, with dark joints.
Image FloorTiles() {
    return Pattern(256, 256, [](uint32_t x, uint32_t y) {
        const bool joint = x % 64 < 3 || y % 64 < 3;
        const Rgba slab = ((x / 64 + y / 64) % 2 == 0) ? Rgba{150, 146, 138, 255} : Rgba{118, 116, 112, 255};
        return joint ? Rgba{52, 50, 48, 255} : Shade(slab, Noise(x, y) / 16 - 8);
    });
}

// A wooden crate's face: horizontal planks inside a dark frame, crossed by a diagonal brace.
Image CrateFace() {
    return Pattern(128, 128, [](uint32_t x, uint32_t y) {
        const Rgba frame{84, 52, 26, 255};
        if (x < 12 || y < 12 || x >= 116 || y >= 116) {
            return Shade(frame, Noise(x, y) / 32 - 4);
        }
        const int diagonal = static_cast<int>(x) - static_cast<int>(y);
        if (diagonal > -9 && diagonal < 9) {
            return Shade(frame, 10);
        }
        const uint32_t plank = (y - 12) / 26;
        const Rgba wood = plank % 2 == 0 ? Rgba{176, 124, 70, 255} : Rgba{160, 110, 60, 255};
        const bool seam = (y - 12) % 26 < 2;
        return seam ? Rgba{96, 64, 34, 255} : Shade(wood, static_cast<int>(Noise(x / 8, y)) / 24 - 5);
    });
}

// Pillar stone: courses of blocks offset by half a block every other course, with light mortar.
Image PillarStone() {
    return Pattern(128, 256, [](uint32_t x, uint32_t y) {
        const uint32_t course = y / 32;
        const uint32_t shifted = x + (course % 2 == 0 ? 0 : 32);
        const bool mortar = y % 32 < 2 || shifted % 64 < 2;
        const Rgba stone = (course + shifted / 64) % 3 == 0 ? Rgba{190, 178, 156, 255} : Rgba{172, 162, 142, 255};
        return mortar ? Rgba{214, 208, 196, 255} : Shade(stone, Noise(x, y) / 12 - 10);
    });
}

// Lawn: blades of two greens in a fine speckle, lighter in patches.
Image LawnGrass() {
    return Pattern(128, 128, [](uint32_t x, uint32_t y) {
        const Rgba blade = Noise(x, y) % 3 == 0 ? Rgba{24, 120, 20, 255} : Rgba{32, 140, 26, 255};
        return Shade(blade, static_cast<int>(Noise(x / 16, y / 16)) / 16 - 8);
    });
}

// The texture list the engine reads: each generated texture at its own slot as "slot colour-space :
// $(PROJECT)path", the other slots of 0 to 511 free; CR LF. Scenes name textures by these slot numbers.
std::map<int, std::pair<std::string, int>> listed;

bool Write(const std::string &root, int slot, const std::string &name, const std::vector<Image> &faces,
           Compression compression, bool mips, int colorSpace = 1) {
    std::string enginePath = "Textures\\" + name;
    for (char &c : enginePath) {
        c = c == '/' ? '\\' : c;
    }
    listed[slot] = {enginePath, colorSpace};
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
        Write(root, 0, "DefaultTexture.dds",
              {ddswriter::Cells(64, 64, 8, 8, {{235, 235, 235, 255}, {200, 200, 200, 255}})}, Compression::DXT5, false);
    // A flat normal.
    ok &= Write(root, 1, "DefaultNormal.dds", {ddswriter::Solid(64, 64, {128, 128, 255, 255})}, Compression::DXT5,
                false, 0);
    // The demo level's surfaces.
    ok &= Write(root, 2, "Level/Floor_Tiles.dds", {FloorTiles()}, Compression::DXT1, true);
    ok &= Write(root, 10, "Level/Crate_Wood.dds", {CrateFace()}, Compression::DXT1, true);
    ok &= Write(root, 11, "Level/Pillar_Stone.dds", {PillarStone()}, Compression::DXT5, true);
    ok &= Write(root, 12, "Level/Lawn_Grass.dds", {LawnGrass()}, Compression::DXT1, true);
    // The loading animation's sheet sits in the slot the renderer keeps for it, and is made before the list is read,
    // in the record's own colour space (0).
    ok &= Write(root, 27, "UI/UI_loadingScreen_spritesheet.dds", {ddswriter::Cells(640, 384, 10, 6, SheetColours())},
                Compression::DXT5, false, 0);
    // The sky: six faces of their own colour as single files for a camera's skybox, and as one cube map.
    const std::vector<std::pair<std::string, Rgba>> sky = {
        {"Right", {200, 120, 90, 255}}, {"Left", {90, 120, 200, 255}},   {"Up", {150, 190, 240, 255}},
        {"Down", {70, 60, 50, 255}},    {"Front", {120, 170, 220, 255}}, {"Back", {110, 150, 200, 255}}};
    std::vector<Image> cube;
    int slot = 3;
    for (const auto &[face, colour] : sky) {
        ok &= Write(root, slot++, "Skybox/Sky_" + face + ".dds", {ddswriter::Solid(256, 256, colour)},
                    Compression::DXT5, false);
        cube.push_back(ddswriter::Solid(64, 64, colour));
    }
    ok &= Write(root, 9, "SkyCube.dds", cube, Compression::DXT5, true);

    std::string list;
    for (int entry = 0; entry < 512; ++entry) {
        const auto found = listed.find(entry);
        if (found != listed.end()) {
            list += std::to_string(entry) + " " + std::to_string(found->second.second) + " : $(PROJECT)" +
                    found->second.first + "\r\n";
        } else {
            list += std::to_string(entry) + " : 0\r\n";
        }
    }
    ok &= ddswriter::WriteFile(root + "/MegaTexture.mgt", std::vector<uint8_t>(list.begin(), list.end()));
    return ok ? 0 : 1;
}
