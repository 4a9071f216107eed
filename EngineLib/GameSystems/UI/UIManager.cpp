#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Core/CallTrace.h"

namespace UIManager {

std::vector<std::pair<SoundPlayer *, int>> PausedSounds;
std::uint8_t PauseRequestPending = 0;
std::uint8_t PauseRequestIsPause = 0;

void Init() {
    CallTrace::Note("UIManager::Init");
}

void HandlePauseKey() {
    CallTrace::Note("UIManager::HandlePauseKey");
}

void Update() {
    CallTrace::Note("UIManager::Update");
}

void ResumePausedSounds() {}

void StopPausedSounds() {}

void Reset() {
    PausedSounds.clear();
    PauseRequestPending = 0;
    PauseRequestIsPause = 0;
}

} // namespace UIManager
