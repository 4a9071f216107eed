#pragma once
#include "tools/dds_writer/DdsWriter.h"
#include "tools/ui_textures/Canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The pictures of the menus, the HUD, the prompts and the cutscene pages, made at build time into the staged
// folder's "Textures\UI\" and listed in the texture list at slots of their own (Assets/README.txt lists them). The
// labels are baked from DejaVu through the font baker's library.
namespace uitextures {

// The typefaces the pictures use, files of the TrueType folder.
inline const std::string kSans = "DejaVuSans";
inline const std::string kSansBold = "DejaVuSans-Bold";
// The few glyph heights the pictures' texts are set in (each is baked once): captions, headings, titles, the
// logo and the reports' numbers, and running text.
inline constexpr float kSmallText = 17.0f;
inline constexpr float kMediumText = 24.0f;
inline constexpr float kLargeText = 40.0f;
inline constexpr float kHugeText = 72.0f;
inline constexpr float kBodyText = 20.0f;

// The button labels' glyph height in pixels and their textures' height: a label is centred on a panel of
// 256 x 64 (the wide ones 384 x 64), so a button shows it whole at a scale of 4 (6) to 1.
inline constexpr float kLabelPixelHeight = 36.0f;
inline constexpr uint32_t kLabelHeight = 64;
inline constexpr uint32_t kLabelWidth = 256;
inline constexpr uint32_t kWideLabelWidth = 384;
// The free width on each side of a label's text.
inline constexpr int kLabelMargin = 14;

// The controller icon's slot: the button-scale component shows it in place of a prompt's key icon when a pad is
// connected.
inline constexpr int kControllerIconSlot = 391;

// One staged picture: its slot in the texture list, its file below "Textures/" (folders with '/'), how it is
// compressed, the list's colour space, and how it is made (false with a one-line reason).
struct Entry {
    int slot = 0;
    std::string file;
    ddswriter::Compression compression = ddswriter::Compression::DXT5;
    int colorSpace = 1;
    std::function<bool(Fonts &fonts, Image &image, std::string &error)> make;
};

// The texture's name in the engine: its file name without the extension.
std::string NameOf(const Entry &entry);

// A label texture: the text in DejaVuSans on a button panel (or, as a caption, on nothing) of the given width.
// Making it fails when the text does not fit: 'label "<text>" is too wide for texture "<name>" (...)'.
Entry Label(int slot, const std::string &file, const std::string &text, uint32_t width, bool caption = false);

// Every picture the game's UI uses, in slot order.
const std::vector<Entry> &Catalogue();

// What the texture list files for a staged picture.
struct Staged {
    int slot = 0;
    std::string enginePath; // "Textures\UI\..."
    int colorSpace = 1;
};

// Makes every entry with the fonts of the folder and, only when all of them were made, writes them below
// "<asset root>/Textures/" (each file beside its place and then moved over it). On the first failure it writes
// nothing and gives false with a one-line reason: the entry's own, or a slot or file listed twice.
bool Stage(const std::string &assetRoot, const std::vector<Entry> &entries, const std::string &fontFolder,
           std::vector<Staged> &staged, std::string &error);

} // namespace uitextures
