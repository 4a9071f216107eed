/*
 * Builds the two controls pages of the user interface as deferred pictures. KeyboardRows and
 * PadRows hold the bindings; HowToPlayEntries hands each table, with two further rows, to Page,
 * which returns an entry whose make callback draws when called. The callback gets its fonts first,
 * paints the backdrop, then merges the table through RowsOf and draws one line per merged row. It
 * sets the image only after the width and height checks have passed.
 */
#include "tools/ui_textures/HowToPlay.h"

#include "tools/ui_textures/Pictures.h"

#include <algorithm>

namespace uitextures {

namespace {

const char *const kMove = "Walk, or ride the puppet";
const char *const kLight = "Light attack; hold while riding to send out";
const char *const kCall = "Call back; hold by the fallen puppet: revive";

// The page's rows: the actions that do the same thing share one row, their keys side by side; the rows the
// action table has no entry for follow.
struct PageRow {
    std::vector<std::string> keys;
    std::string does;
};

std::vector<PageRow> RowsOf(const std::vector<ControlRow> &table, const std::vector<PageRow> &extra) {
    std::vector<PageRow> rows;
    for (const ControlRow &row : table) {
        // Rows merge when their texts are equal, so the shared constants above keep W, S, A and D
        // in one row with four caps. A repeated key name is added once: the pad's four "Left
        // stick" rows give a single cap. Rows keep the order in which their texts first appear.
        const auto same =
            std::find_if(rows.begin(), rows.end(), [&row](const PageRow &r) { return r.does == row.does; });
        if (same == rows.end()) {
            rows.push_back({{row.shown}, row.does});
        } else if (std::find(same->keys.begin(), same->keys.end(), row.shown) == same->keys.end()) {
            same->keys.push_back(row.shown);
        }
    }
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

Entry Page(int slot, const std::string &name, const std::string &title, const std::vector<ControlRow> &table,
           const std::vector<PageRow> &extra, bool pad) {
    Entry entry{slot, "UI/Pages/" + name + ".dds", ddswriter::Compression::DXT1, 1, nullptr};
    // The captures are copies because the callback can run after Page has returned and its
    // reference parameters are gone.
    entry.make = [name, title, table, extra, pad](Fonts &fonts, Image &image, std::string &error) {
        const Face *heading = fonts.Get(kSansBold, kLargeText, error);
        // Each later font is asked for only if the one before was found, so error keeps the reason
        // of the first failure and one null check covers all three.
        const Face *cap = heading == nullptr ? nullptr : fonts.Get(kSansBold, kSmallText, error);
        const Face *body = cap == nullptr ? nullptr : fonts.Get(kSans, kBodyText, error);
        if (body == nullptr) {
            return false;
        }
        Canvas canvas(kPageWidth, kPageHeight, {0, 0, 0, 255});
        PageBackdrop(canvas, *heading, title);
        if (pad) {
            Pad(canvas, 560.0f, 40.0f, 80.0f, false);
        }
        const std::vector<PageRow> rows = RowsOf(table, extra);
        const int keyColumn = 36;
        const int textColumn = 236;
        int y = 96;
        for (const PageRow &row : rows) {
            int x = keyColumn;
            for (const std::string &key : row.keys) {
                x += KeyCap(canvas, *cap, key, x, y) + 6;
            }
            // x already includes the gap after the last cap, so that cap may end at 222 at most:
            // 228 less 6.
            if (x > textColumn - 8) {
                error = "label \"" + row.keys.front() + "\" is too wide for texture \"" + name + "\"";
                return false;
            }
            if (!Fits(*body, row.does, static_cast<int>(kPageWidth) - textColumn - 16, name, error)) {
                return false;
            }
            canvas.Text(*body, row.does, textColumn, y + 7, {235, 235, 240, 255});
            y += 30;
        }
        // y is now the next row's position: eight keyboard rows leave it at 96 + 8 * 30 = 336.
        if (y > static_cast<int>(kPageHeight) - 10) {
            error = "the rows of texture \"" + name + "\" run past its bottom";
            return false;
        }
        image = canvas.Take();
        return true;
    };
    return entry;
}

} // namespace

const std::vector<ControlRow> &KeyboardRows() {
    static const std::vector<ControlRow> rows = {
        {0, 32, "Space", "Jump"},
        {1, 87, "W", kMove},
        {2, 83, "S", kMove},
        {3, 65, "A", kMove},
        {4, 68, "D", kMove},
        {5, 1, "Left mouse", kLight},
        {6, 2, "Right mouse", "Heavy attack"},
        {7, 81, "Q", kCall},
        {8, 69, "E", "Pull yourself to the puppet"},
    };
    return rows;
}

const std::vector<ControlRow> &PadRows() {
    static const std::vector<ControlRow> rows = {
        {0, 10, "A", "Jump"},         {1, 17, "Left stick", kMove}, {2, 18, "Left stick", kMove},
        {3, 19, "Left stick", kMove}, {4, 20, "Left stick", kMove}, {5, 15, "RT", kLight},
        {6, 9, "RB", "Heavy attack"}, {7, 14, "LT", kCall},         {8, 8, "LB", "Pull yourself to the puppet"},
    };
    return rows;
}

std::vector<Entry> HowToPlayEntries() {
    return {
        Page(288, "HTPKeyboard", "Keyboard and Mouse", KeyboardRows(),
             {{{"Esc"}, "Pause, or back out of a menu"}, {{"F"}, "Hold to skip a cutscene"}}, false),
        Page(289, "HTPController", "Controller", PadRows(), {{{"Start"}, "Pause"}, {{"B"}, "Hold to skip a cutscene"}},
             true),
    };
}

} // namespace uitextures
