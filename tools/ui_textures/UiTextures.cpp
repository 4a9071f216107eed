/*
 * Collects the entries of all the picture groups into one list sorted by slot, and turns such a
 * list into texture files. An entry carries its own make function, so Stage treats labels, pages
 * and prompt sheets alike. Stage works in two passes: the first checks for duplicates, draws and
 * encodes everything in memory, and the second writes the files and records their engine paths.
 */
#include "tools/ui_textures/UiTextures.h"

#include "tools/ui_textures/Pictures.h"
#include "tools/ui_textures/PromptSheets.h"

#include <algorithm>
#include <map>
#include <set>

namespace uitextures {

namespace {

// The button panel: a dark slate plate with a lighter rim, both well below the label's brightness, so that a
// label's lit pixels are its glyphs alone.
void Panel(Canvas &canvas) {
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    // The plate goes first so that the rim is drawn over its edge.
    canvas.FillRoundedRect(1.0f, 1.0f, w - 1.0f, h - 1.0f, 12.0f, {28, 32, 46, 230});
    canvas.StrokeRoundedRect(1.0f, 1.0f, w - 1.0f, h - 1.0f, 12.0f, 3.0f, {84, 96, 128, 255});
}

} // namespace

// Cuts at the first dot after the last slash: "UI/Prompts/Prompt_KB_Pull.dds" gives
// "Prompt_KB_Pull". A name without a dot is returned whole.
std::string NameOf(const Entry &entry) {
    const size_t slash = entry.file.find_last_of('/');
    std::string name = slash == std::string::npos ? entry.file : entry.file.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

Entry Label(int slot, const std::string &file, const std::string &text, uint32_t width, bool caption) {
    Entry entry{slot, file, ddswriter::Compression::DXT5, 1, nullptr};
    const std::string name = NameOf(entry);
    // Captured by value, because the closure runs long after Label's arguments are gone.
    entry.make = [text, width, caption, name](Fonts &fonts, Image &image, std::string &error) {
        const Face *face = fonts.Get(kSans, kLabelPixelHeight, error);
        if (face == nullptr) {
            return false;
        }
        // A 256-wide label has 228 pixels for its text and a 384-wide one 356; a text of exactly
        // that width still fits.
        const int room = static_cast<int>(width) - 2 * kLabelMargin;
        const int used = face->Width(text);
        if (used > room) {
            error = "label \"" + text + "\" is too wide for texture \"" + name + "\" (" + std::to_string(used) +
                    " px, room for " + std::to_string(room) + ")";
            return false;
        }
        Canvas canvas(width, kLabelHeight, {28, 32, 46, 0});
        if (!caption) {
            Panel(canvas);
        }
        // The baseline puts the capitals' middle on the panel's middle.
        const int baseline = static_cast<int>(kLabelHeight) / 2 + static_cast<int>(kLabelPixelHeight * 0.36f);
        // The baseline comes to 44: half of 64 is 32, and 36 * 0.36 = 12.96 is cut to 12.
        canvas.CentredText(*face, text, static_cast<int>(width) / 2, baseline, {255, 255, 255, 255});
        image = canvas.Take();
        return true;
    };
    return entry;
}

const std::vector<Entry> &Catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> all;
        for (std::vector<Entry> part : {LabelEntries(), MenuEntries(), HudEntries(), ReportEntries(), PageEntries(),
                                        CutsceneEntries(), PromptSheetEntries()}) {
            all.insert(all.end(), part.begin(), part.end());
        }
        // Entries that share a slot stay in the list, in no particular order; Stage is what
        // rejects them.
        std::sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) { return a.slot < b.slot; });
        return all;
    }();
    return entries;
}

bool Stage(const std::string &assetRoot, const std::vector<Entry> &entries, const std::string &fontFolder,
           std::vector<Staged> &staged, std::string &error) {
    // One Fonts serves all entries, so pictures that use the same face and height share it.
    Fonts fonts(fontFolder);
    std::map<int, std::string> slots;
    std::set<std::string> files;
    std::vector<std::vector<uint8_t>> bytes;
    for (const Entry &entry : entries) {
        // On a duplicate, emplace leaves the first file in the map, so the message can name both
        // files.
        if (!slots.emplace(entry.slot, entry.file).second) {
            error = "slot " + std::to_string(entry.slot) + " is listed for " + slots[entry.slot] + " and " + entry.file;
            return false;
        }
        if (!files.insert(entry.file).second) {
            error = "the texture " + entry.file + " is listed twice";
            return false;
        }
        Image image;
        if (!entry.make(fonts, image, error)) {
            return false;
        }
        // One element per entry, in the same order, because the writing loop below pairs the two
        // lists by index.
        bytes.push_back(ddswriter::EncodeFile({image}, entry.compression, false));
    }
    // Only now, with every picture made, does anything reach the folder.
    staged.clear();
    // The caller's list was left alone until here, so a picture that fails to be made does not
    // disturb it. A failed write returns at once, with staged holding just the files written
    // before it.
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = assetRoot + "/Textures/" + entries[i].file;
        if (!ddswriter::WriteFile(path, bytes[i])) {
            error = "cannot write " + path;
            return false;
        }
        std::string enginePath = "Textures\\" + entries[i].file;
        // Entries use forward slashes while the texture list uses backslashes, so the folder
        // separators inside the file name are converted too.
        std::replace(enginePath.begin(), enginePath.end(), '/', '\\');
        staged.push_back({entries[i].slot, enginePath, entries[i].colorSpace});
    }
    return true;
}

} // namespace uitextures
