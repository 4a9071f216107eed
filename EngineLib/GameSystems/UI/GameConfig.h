#pragma once

// The player's progress file "GameConfig.txt" in the save folder. Stand-in until the progress subsystem exists:
// loading reads nothing.
namespace GameConfig {

void Load();

} // namespace GameConfig
