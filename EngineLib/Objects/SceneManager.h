#pragma once
#include <cstdint>

class Scene;
class GameObject;
class LevelTransition;

// The scene list, loading, per-frame update and unloading of scenes. Stand-in until the scene manager exists: it
// loads no scene (so no scene is ever current).
namespace SceneManager {

extern Scene *CurrentScene;
extern std::uint8_t TransitionPending;
extern GameObject *LevelTransitionObject;
extern LevelTransition *LevelTransition;
extern GameObject *FadeTransitionObject;
extern ::LevelTransition *FadeTransition;

void Init();
void LoadScene();
void Update();
void UnloadScene();
// Asks the game-state manager to restart the running state.
void RequestRestart();
// The Level Transition's reveal: the scene runs again and its paused sounds resume.
void OnTransitionFinished();

} // namespace SceneManager
