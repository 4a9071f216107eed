#pragma once
#include "tools/dds_writer/DdsWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The loading screen the "Level Transition" shows while a scene changes: a sheet of 4 x 4 cells, each one flat
// colour of its own (cell 0 clear), played by four sprite-sheet clips ("SpriteAnimations\<name>.sani"): the clear
// cell while the cover fades, a glow rising in, a loop of colours while the scene loads and the glow sinking out.
// Every cell's colour differs from the others', so that a frame read back tells which cell was drawn.
namespace loadingscreen {

inline constexpr int kSheetSlot = 28;                                  // slot 27 is the start-up loading screen's
inline constexpr char kSheetFile[] = "Loading/LevelLoading_Sheet.dds"; // below the asset folder's Textures/
inline constexpr uint32_t kColumns = 4;
inline constexpr uint32_t kRows = 4;
inline constexpr uint32_t kCell = 64; // pixels a side

// One clip: its cells (first to last), its length and its end action (an AnimationType value).
struct Clip {
    const char *name;
    int32_t firstCell;
    int32_t lastCell;
    float seconds;
    int32_t playMode;
    uint64_t uid; // fixed, so that every build writes the same file
};

// "Loading_None", "Loading_In", "Loading", "Loading_Out", in the order the transition plays them.
const std::vector<Clip> &Clips();

// The colour of a cell; cell 0 is clear.
ddswriter::Rgba CellColour(uint32_t cell);
// The whole sheet, cells row by row from the top left.
ddswriter::Image Sheet();

// The sound list of the transition's SoundPlayer: 0 plays as the loading glow comes in, 1 as it goes out.
inline constexpr char kInSound[] = "UI\\Loading\\LoadingIn";
inline constexpr char kOutSound[] = "UI\\Loading\\LoadingOut";

} // namespace loadingscreen
