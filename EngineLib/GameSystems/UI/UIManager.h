#pragma once
#include <cstdint>
#include <utility>
#include <vector>

class SoundPlayer;

// The UI manager's screens and menu flow. Stand-in until the UI subsystem exists: no call opens a screen.
namespace UIManager {

// Sounds stopped while a scene change is under way and played again when it is revealed: (player, sound index).
extern std::vector<std::pair<SoundPlayer *, int>> PausedSounds;
// The pause requests the report screens leave for the pause key handling: one is waiting, and whether it pauses.
extern std::uint8_t PauseRequestPending;
extern std::uint8_t PauseRequestIsPause;

void Init();
void HandlePauseKey();
void Update();
void ResumePausedSounds();
void StopPausedSounds();
// No paused sound and no pause request.
void Reset();

} // namespace UIManager
