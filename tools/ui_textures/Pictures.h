#pragma once
#include "tools/ui_textures/UiTextures.h"

#include <string>
#include <vector>

// The catalogue's parts, by where the game shows them.
namespace uitextures {

// The labels of every menu button, the sliders' captions and the screens' titles.
std::vector<Entry> LabelEntries();
// The slider track and knob, the selector arrows, the cursor and a plain white picture for fades and flashes.
std::vector<Entry> MenuEntries();
// The health bar's frame, sub and inner fills and the low-health and dead-puppet overlays.
std::vector<Entry> HudEntries();
// The level select's three maps, the eighteen reports and the tint behind them.
std::vector<Entry> ReportEntries();
// The three credit screens and the how-to-play pages.
std::vector<Entry> PageEntries();
// The intro's three pictures, the credits' three pictures, the logo, the skip key and the controller icon.
std::vector<Entry> CutsceneEntries();

// The full pages' size: 16 by 9, drawn over the whole screen.
inline constexpr uint32_t kPageWidth = 640;
inline constexpr uint32_t kPageHeight = 360;

// A page's dark backdrop with its title centred at the top.
void PageBackdrop(Canvas &canvas, const Face &title, const std::string &text);
// False with 'label "<text>" is too wide for texture "<texture>" (...)' when the text is wider than the room.
bool Fits(const Face &face, const std::string &text, int room, const std::string &texture, std::string &error);
// A key cap with its name, its left edge at x and its middle on y; gives its width.
int KeyCap(Canvas &canvas, const Face &face, const std::string &name, int x, int y);
// A pad seen from above, centred at (cx, cy) and scale pixels across; the B button lit when asked.
void Pad(Canvas &canvas, float cx, float cy, float scale, bool litB);

} // namespace uitextures
