// Writes the renderer's generated textures and the UI's pictures into an asset folder (the build runs it on the
// staged folder); the UI's labels are baked from the DejaVu fonts of the TrueType folder:
//   dds_writer <asset folder> <TrueType folder>
#include "tools/dds_writer/DdsWriter.h"
#include "tools/loading_screen/LoadingScreenContent.h"
#include "tools/ui_textures/UiTextures.h"

#include <algorithm>
#include <cmath>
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

// The characters' effects. Distances in a picture are measured from its centre in units of half its width.
float FromCentre(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f - 1.0f;
    const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f;
    return std::sqrt(dx * dx + dy * dy);
}

uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The regen zone's ground ring: a soft green band near the edge, clear inside and out.
Image RegenZoneRing() {
    return Pattern(128, 128, [](uint32_t x, uint32_t y) {
        const float d = FromCentre(x, y, 128, 128);
        const float band = std::max(0.0f, 1.0f - std::fabs(d - 0.82f) / 0.12f);
        return Rgba{Byte(0.35f + 0.4f * band), 255, Byte(0.45f + 0.3f * band), Byte(band)};
    });
}

// The launch target: an orange ring with four ticks pointing at its centre and a dot there.
Image LaunchTargetMarker() {
    return Pattern(128, 128, [](uint32_t x, uint32_t y) {
        const float d = FromCentre(x, y, 128, 128);
        const bool ring = d > 0.78f && d < 0.9f;
        const bool tick = (x >= 60 && x < 68 && (y < 34 || y >= 94)) || (y >= 60 && y < 68 && (x < 34 || x >= 94));
        const bool dot = d < 0.1f;
        return ring || tick || dot ? Rgba{255, 150, 30, 255} : Rgba{255, 150, 30, 0};
    });
}

// The hand trails: bright at the hand (u = 0), fading to nothing at the trail's end, brighter along the middle.
Image HandTrailGradient() {
    return Pattern(128, 16, [](uint32_t x, uint32_t y) {
        const float along = 1.0f - static_cast<float>(x) / 127.0f;
        const float across = 1.0f - std::fabs((static_cast<float>(y) + 0.5f) / 8.0f - 1.0f);
        return Rgba{255, Byte(0.6f + 0.4f * across), Byte(0.3f + 0.5f * across), Byte(along * (0.4f + 0.6f * across))};
    });
}

// A bar sprite: a dark frame round a fill running from the first colour on the left to the second on the right.
Image Bar(Rgba left, Rgba right) {
    return Pattern(128, 16, [left, right](uint32_t x, uint32_t y) {
        if (x < 2 || x >= 126 || y < 2 || y >= 14) {
            return Rgba{30, 24, 20, 255};
        }
        const float t = static_cast<float>(x - 2) / 123.0f;
        auto mix = [t](uint8_t a, uint8_t b) { return Byte((a + (b - a) * t) / 255.0f); };
        const int shine = y < 6 ? 20 : 0;
        return Shade(Rgba{mix(left.r, right.r), mix(left.g, right.g), mix(left.b, right.b), 255}, shine);
    });
}

// A sheet of 4 x 4 cells, played row by row: in cell i the function gives the colour at a distance from the cell's
// centre (in half cells) for the cell's progress i / 15.
template <typename Cell> Image Sheet(Cell cell) {
    return Pattern(256, 256, [cell](uint32_t x, uint32_t y) {
        const uint32_t index = (y / 64) * 4 + x / 64;
        return cell(FromCentre(x % 64, y % 64, 64, 64), static_cast<float>(index) / 15.0f);
    });
}

// The puppet's sparks: a soft violet-gold glow that shrinks and dims over the sheet.
Image PuppetParticleSheet() {
    return Sheet([](float d, float t) {
        const float radius = 0.9f - 0.6f * t;
        const float glow = std::max(0.0f, 1.0f - d / radius);
        return Rgba{Byte(0.85f + 0.15f * glow), Byte(0.45f + 0.45f * glow * (1.0f - t)), Byte(0.9f - 0.4f * t),
                    Byte(glow * glow * (1.0f - 0.5f * t))};
    });
}

// The explosions: a fire ring that grows from the centre and thins out, white-hot inside, red at its edge.
Image ExplosionParticleSheet() {
    return Sheet([](float d, float t) {
        const float front = 0.15f + 0.8f * t;
        const float width = 0.35f - 0.2f * t;
        const float ring = std::max(0.0f, 1.0f - std::fabs(d - front) / width);
        const float heat = std::max(0.0f, 1.0f - d / std::max(front, 0.2f));
        return Rgba{255, Byte(0.35f + 0.6f * heat), Byte(0.1f + 0.5f * heat * heat), Byte(ring * (1.0f - 0.6f * t))};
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
    if (!listed.emplace(slot, std::pair{enginePath, colorSpace}).second) {
        std::fprintf(stderr, "dds_writer: slot %d is listed for %s and %s\n", slot, listed[slot].first.c_str(),
                     enginePath.c_str());
        return false;
    }
    const std::string path = root + "/Textures/" + name;
    if (!ddswriter::WriteFile(path, ddswriter::EncodeFile(faces, compression, mips))) {
        std::fprintf(stderr, "dds_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dds_writer <asset folder> <TrueType folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    // The UI's pictures first: a label that does not fit or a font that cannot be read stops the tool before any
    // file is written.
    std::vector<uitextures::Staged> ui;
    std::string error;
    if (!uitextures::Stage(root, uitextures::Catalogue(), argv[2], ui, error)) {
        std::fprintf(stderr, "dds_writer: %s\n", error.c_str());
        return 1;
    }
    for (const uitextures::Staged &staged : ui) {
        listed[staged.slot] = {staged.enginePath, staged.colorSpace};
    }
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
    // The loading screen of scene changes: its sheet of flat-coloured cells (tools/loading_screen).
    ok &= Write(root, loadingscreen::kSheetSlot, loadingscreen::kSheetFile, {loadingscreen::Sheet()}, Compression::DXT5,
                false);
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
    // The characters' effects and bars.
    ok &= Write(root, 40, "Characters/RegenZone_Ring.dds", {RegenZoneRing()}, Compression::DXT5, true);
    ok &= Write(root, 41, "Characters/LaunchTarget_Marker.dds", {LaunchTargetMarker()}, Compression::DXT5, true);
    ok &= Write(root, 42, "Characters/HandTrail_Gradient.dds", {HandTrailGradient()}, Compression::DXT5, false);
    ok &= Write(root, 43, "Characters/ChargeBar.dds", {Bar({250, 210, 60, 255}, {240, 110, 30, 255})},
                Compression::DXT5, false);
    ok &= Write(root, 44, "Characters/HealthBar.dds", {Bar({200, 40, 40, 255}, {60, 200, 70, 255})}, Compression::DXT5,
                false);
    ok &= Write(root, 45, "Characters/Puppet_ParticleSheet.dds", {PuppetParticleSheet()}, Compression::DXT5, false);
    ok &=
        Write(root, 46, "Characters/Explosion_ParticleSheet.dds", {ExplosionParticleSheet()}, Compression::DXT5, false);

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
