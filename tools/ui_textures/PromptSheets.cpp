/*
 * Draws the button-hint sheets and ties each one to its clip and its prompt. A single table of
 * looks feeds both the texture entries and the clip list, so a sheet and its clip agree on name
 * and slot. Building an entry draws nothing: the drawing sits in the entry's make function, which
 * lays out the frames side by side when it is called with the fonts. The prompts refer to the
 * clips by name alone, so a row renamed in the table must be renamed there too.
 */
#include "tools/ui_textures/PromptSheets.h"

#include <algorithm>
#include <cmath>

namespace uitextures {

namespace {

// What a sheet shows: the control, the caption under it, and whether the control is held (a ring fills over the
// four frames) or tapped (up, half way, down, released with a halo).
enum class Control { Key, Mouse, Trigger, Shoulder };
// The text pointers refer to string literals, so a look can be copied into a closure and outlive
// the call that made it. The glyph is not read for the mouse, hence the empty strings in its rows.
struct SheetLook {
    const char *clip;
    int slot;
    Control control;
    const char *glyph; // the key's letter or the pad control's name
    const char *caption;
    bool hold;
};

// Row order matters: PromptClips numbers the uids by position, so a row inserted or moved changes
// the uid of the clips after it. New rows belong at the end.
const SheetLook kSheets[] = {
    {"Prompt_KB_Deploy", 300, Control::Mouse, "", "Hold to deploy", true},
    {"Prompt_Ctrl_Deploy", 301, Control::Trigger, "RT", "Hold to deploy", true},
    {"Prompt_KB_Return", 302, Control::Key, "Q", "Return", false},
    {"Prompt_Ctrl_Return", 303, Control::Trigger, "LT", "Return", false},
    {"Prompt_KB_Attack", 304, Control::Mouse, "", "Attack", false},
    {"Prompt_Ctrl_Attack", 305, Control::Trigger, "RT", "Attack", false},
    {"Prompt_KB_Revive", 306, Control::Key, "Q", "Hold to revive", true},
    {"Prompt_Ctrl_Revive", 307, Control::Trigger, "LT", "Hold to revive", true},
    {"Prompt_KB_Pull", 308, Control::Key, "E", "Pull", false},
    {"Prompt_Ctrl_Pull", 309, Control::Shoulder, "LB", "Pull", false},
};

// The first row takes this value and each later row one more, so the third, Prompt_KB_Return, gets
// 7390000000000003.
constexpr uint64_t kFirstClipUid = 7390000000000001ull;

const Rgba kCap{232, 232, 238, 255};
const Rgba kPressed{255, 196, 84, 255};
const Rgba kShadow{70, 74, 92, 255};
const Rgba kInk{30, 32, 44, 255};
const Rgba kRing{255, 170, 40, 255};

// Blends each channel linearly, with t expected from 0 to 1 so that the result stays within a
// byte. The subtraction is done in int and may go negative: kCap to kPressed at 0.5 takes green
// from 232 to 214 and red from 232 to 243.5, rounded to 244.
Rgba Mix(Rgba a, Rgba b, float t) {
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// One frame of a control in the cell whose left edge is at ox: the press (0 up, 1 down), the fill of the hold
// ring (negative: no ring) and the released halo.
void DrawControl(Canvas &canvas, const SheetLook &look, const Face &letter, const Face &small, float ox, float press,
                 float ring, bool halo) {
    // The middle of a 128-pixel cell. The control sits above the cell's own middle to leave the
    // bottom for the caption, whose baseline is at 118.
    const float cx = ox + 64.0f;
    const float cy = 52.0f;
    // A pressed cap moves down 5 pixels over a shadow that stays put, so the visible lip shrinks
    // from 6 pixels to 1.
    const float sink = 5.0f * press;
    const Rgba face = Mix(kCap, kPressed, press);
    if (ring >= 0.0f) {
        // The faint full circle is the track; the bright arc for the filled fraction goes over it.
        canvas.Ring(cx, cy, 41.0f, 47.0f, 1.0f, WithAlpha(kRing, 60));
        canvas.Ring(cx, cy, 41.0f, 47.0f, ring, kRing);
    }
    // The halo overlaps the hold ring's radii, which is harmless because the caller asks for a
    // halo on tapped controls and a ring on held ones.
    if (halo) {
        canvas.Ring(cx, cy, 40.0f, 44.0f, 1.0f, WithAlpha(kPressed, 150));
    }
    switch (look.control) {
    case Control::Key:
        canvas.FillRoundedRect(cx - 30.0f, cy - 28.0f + 6.0f, cx + 30.0f, cy + 30.0f, 10.0f, kShadow);
        canvas.FillRoundedRect(cx - 30.0f, cy - 30.0f + sink, cx + 30.0f, cy + 24.0f + sink, 10.0f, face);
        canvas.CentredText(letter, look.glyph, static_cast<int>(cx), static_cast<int>(cy + 10.0f + sink), kInk);
        break;
    case Control::Mouse: {
        // The body keeps the plain cap colour whatever the press; the left button alone takes the
        // blended one, and its upper edge drops by 2 pixels at full press.
        canvas.FillRoundedRect(cx - 24.0f, cy - 34.0f, cx + 24.0f, cy + 34.0f, 22.0f, kCap);
        // The left button: the upper left quarter of the body, lit while pressed.
        canvas.FillRoundedRect(cx - 21.0f, cy - 31.0f + sink * 0.4f, cx - 2.0f, cy - 4.0f, 8.0f, face);
        // The dividers and the outline come after the fills, which would otherwise cover them.
        canvas.Line(cx, cy - 34.0f, cx, cy - 4.0f, 2.0f, kShadow);
        canvas.Line(cx - 24.0f, cy - 4.0f, cx + 24.0f, cy - 4.0f, 2.0f, kShadow);
        canvas.StrokeRoundedRect(cx - 24.0f, cy - 34.0f, cx + 24.0f, cy + 34.0f, 22.0f, 2.5f, kShadow);
        break;
    }
    case Control::Trigger:
        canvas.FillRoundedRect(cx - 28.0f, cy - 24.0f + 6.0f, cx + 28.0f, cy + 28.0f, 14.0f, kShadow);
        canvas.FillRoundedRect(cx - 28.0f, cy - 28.0f + sink, cx + 28.0f, cy + 22.0f + sink, 14.0f, face);
        canvas.CentredText(small, look.glyph, static_cast<int>(cx), static_cast<int>(cy + 6.0f + sink), kInk);
        break;
    case Control::Shoulder:
        // Wider and flatter than the trigger, so the two pad controls differ in shape as well as
        // in glyph.
        canvas.FillRoundedRect(cx - 36.0f, cy - 12.0f + 6.0f, cx + 36.0f, cy + 18.0f, 15.0f, kShadow);
        canvas.FillRoundedRect(cx - 36.0f, cy - 16.0f + sink, cx + 36.0f, cy + 12.0f + sink, 14.0f, face);
        canvas.CentredText(small, look.glyph, static_cast<int>(cx), static_cast<int>(cy + 5.0f + sink), kInk);
        break;
    }
}

// The file is named after the clip, so NameOf gives the clip's name back. The closure holds its
// own copy of the look.
Entry SheetEntry(const SheetLook &look) {
    Entry entry{look.slot, std::string("UI/Prompts/") + look.clip + ".dds", ddswriter::Compression::DXT5, 1, nullptr};
    entry.make = [look](Fonts &fonts, Image &image, std::string &error) {
        // Each face is asked for only if the one before it was found, so a single check covers all
        // three and the error is that of the first failure. All three pointers are used together
        // below, so a later Get must leave earlier faces in place.
        const Face *letter = fonts.Get(kSansBold, kLargeText, error);
        const Face *small = letter == nullptr ? nullptr : fonts.Get(kSansBold, kMediumText, error);
        const Face *caption = small == nullptr ? nullptr : fonts.Get(kSansBold, kSmallText, error);
        if (caption == nullptr) {
            return false;
        }
        // The caption may take 124 of the cell's 128 pixels. The 2 spare pixels on each side leave
        // room for the dark edge, which shifts the text by 1, without spilling into the
        // neighbouring frame.
        if (caption->Width(look.caption) > static_cast<int>(kPromptCell) - 4) {
            error = "label \"" + std::string(look.caption) + "\" is too wide for texture \"" + look.clip + "\"";
            return false;
        }
        Canvas canvas(kPromptCell * kPromptFrames, kPromptCell, {0, 0, 0, 0});
        // Press depth per frame for tapped controls; the last frame is up again and gets the halo.
        // Held controls ignore this and stay fully pressed while the ring goes 0.25, 0.5, 0.75, 1.
        static const float kTap[kPromptFrames] = {0.0f, 0.5f, 1.0f, 0.0f};
        for (int frame = 0; frame < kPromptFrames; ++frame) {
            const float ox = static_cast<float>(frame) * static_cast<float>(kPromptCell);
            const float press = look.hold ? 1.0f : kTap[frame];
            const float ring = look.hold ? static_cast<float>(frame + 1) / kPromptFrames : -1.0f;
            DrawControl(canvas, look, *letter, *small, ox, press, ring, !look.hold && frame == 3);
            // The caption with a dark edge, so that it reads over any floor.
            const int centre = static_cast<int>(ox) + 64;
            for (const auto &[dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                canvas.CentredText(*caption, look.caption, centre + dx, 118 + dy, {10, 10, 16, 255});
            }
            // The white text goes last, over the four dark copies shifted one pixel left, right,
            // up and down.
            canvas.CentredText(*caption, look.caption, centre, 118, {255, 255, 255, 255});
        }
        image = canvas.Take();
        return true;
    };
    return entry;
}

} // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid and the
// uids are the same for every caller.
const std::vector<PromptClip> &PromptClips() {
    static const std::vector<PromptClip> clips = [] {
        std::vector<PromptClip> list;
        uint64_t uid = kFirstClipUid;
        for (const SheetLook &look : kSheets) {
            list.push_back({look.clip, look.slot, uid++});
        }
        return list;
    }();
    return clips;
}

// Each clip name must match a row of kSheets exactly. The revive prompt carries two keyboard and
// pad pairs, one for reviving and one for pulling, with separate property names.
const std::vector<Prompt> &Prompts() {
    static const std::vector<Prompt> prompts = {
        {"Deploy Prompt",
         "DeployPrompt",
         {{"KBPromptImage", "keyboardAnimName_", "Prompt_KB_Deploy"},
          {"CtrlPromptImage", "controllerAnimName_", "Prompt_Ctrl_Deploy"}},
         {"UI\\Prompts\\DeployShow", "UI\\Prompts\\DeployHide"}},
        {"Return Prompt",
         "ReturnPrompt",
         {{"KBPromptImage", "keyboardAnimName_", "Prompt_KB_Return"},
          {"CtrlPromptImage", "controllerAnimName_", "Prompt_Ctrl_Return"}},
         {"UI\\Prompts\\ReturnShow", "UI\\Prompts\\ReturnHide"}},
        {"Attack Prompt",
         "AttackPrompt",
         {{"KBAttackPromptImage", "keyboardAnimName_", "Prompt_KB_Attack"},
          {"CtrlAttackPromptImage", "controllerAnimName_", "Prompt_Ctrl_Attack"}},
         {}},
        {"Revive Prompt",
         "RevivePrompt",
         {{"KBReviveImage", "keyboardReviveAnimName_", "Prompt_KB_Revive"},
          {"CtrlReviveImage", "controllerReviveAnimName_", "Prompt_Ctrl_Revive"},
          {"KBPullImage", "keyboardPullAnimName_", "Prompt_KB_Pull"},
          {"CtrlPullImage", "controllerPullAnimName_", "Prompt_Ctrl_Pull"}},
         {"UI\\Prompts\\ReviveShow", "UI\\Prompts\\ReviveHide"}},
    };
    return prompts;
}

// Gives the entries in table order; Catalogue sorts them in with the others by slot.
std::vector<Entry> PromptSheetEntries() {
    std::vector<Entry> entries;
    for (const SheetLook &look : kSheets) {
        entries.push_back(SheetEntry(look));
    }
    return entries;
}

} // namespace uitextures
