#include "tools/loading_screen/LoadingScreenContent.h"

#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/Properties/AnimationType.h"

#include <array>

namespace loadingscreen {

namespace {

// The glow in the lantern's colours: four cells rising from a dim ember to full amber, seven cells turning from
// amber through rose and violet to teal and back towards gold, four cells sinking again.
constexpr std::array<ddswriter::Rgba, 16> kCells = {{
    {0, 0, 0, 0},
    {66, 24, 8, 255},
    {132, 56, 16, 255},
    {198, 97, 24, 255},
    {255, 150, 33, 255},
    {255, 186, 66, 255},
    {239, 109, 99, 255},
    {206, 69, 156, 255},
    {132, 65, 214, 255},
    {49, 130, 198, 255},
    {33, 194, 156, 255},
    {173, 211, 74, 255},
    {255, 130, 0, 255},
    {181, 89, 16, 255},
    {107, 52, 8, 255},
    {41, 20, 0, 255},
}};

} // namespace

const std::vector<Clip> &Clips() {
    static const std::vector<Clip> clips = {
        {LoadingClip::kNone, 0, 0, 1.0f, ANIMATION_LOOP, 7391000000000001ull},
        {LoadingClip::kIn, 1, 4, 0.5f, ANIMATION_HOLD, 7391000000000002ull},
        {LoadingClip::kLoop, 5, 11, 1.2f, ANIMATION_LOOP, 7391000000000003ull},
        {LoadingClip::kOut, 12, 15, 0.5f, ANIMATION_HOLD, 7391000000000004ull},
    };
    return clips;
}

ddswriter::Rgba CellColour(uint32_t cell) {
    return kCells[cell % kCells.size()];
}

ddswriter::Image Sheet() {
    std::vector<ddswriter::Rgba> colours(kCells.begin(), kCells.end());
    return ddswriter::Cells(kColumns * kCell, kRows * kCell, kColumns, kRows, colours);
}

} // namespace loadingscreen
