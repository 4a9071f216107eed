#pragma once
#include "EngineLib/Core/GameState.h"

#include <functional>
#include <string>

namespace testing_support {

// The game on the staged asset folder, headless, through its own state loop with the given row as the game state
// (wrappers that call the game's own steps and look on; the update ends the run by asking the window to close). The
// screen is 320 x 180, so that the window and every frame are small; the save folder is a fresh one and the current
// folder is the stage while it runs. beforeStart runs before the start-up (a test's audio layer goes in there).
// Returns what the game printed.
std::string RunStagedGame(const GameState &state, const std::function<void()> &beforeStart = {});

} // namespace testing_support
