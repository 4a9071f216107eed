#include "EngineLib/Objects/SceneManager.h"

#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Misc/GameStateManager.h"
#include "EngineLib/Misc/GameTime.h"

namespace SceneManager {

Scene *CurrentScene = nullptr;
std::string PendingSceneName;
std::string TempScenePath;
std::uint8_t HasCorruptedObjects = 0;
std::uint8_t TransitionPending = 0;
GameObject *LevelTransitionObject = nullptr;
::LevelTransition *LevelTransition = nullptr;
GameObject *FadeTransitionObject = nullptr;
::LevelTransition *FadeTransition = nullptr;

void Init() {}

void LoadScene() {}

void Update() {}

void UnloadScene() {}

void RequestRestart() {
    GameStateManager::NextState = GS_RESTART;
}

void OnTransitionFinished() {
    SceneRunning = 1;
    UIManager::ResumePausedSounds();
    TransitionPending = 0;
}

} // namespace SceneManager
