#pragma once
#include <cstdint>
#include <string>

class Scene;
class GameObject;
class LevelTransition;

// The scene list, loading, per-frame update and unloading of scenes. Stand-in until the scene manager exists: it
// loads no scene (so no scene is ever current). The globals the scene reader and writer use are here already.
namespace SceneManager {

extern Scene *CurrentScene;
// Name of the scene to load next; the scene reader sets it to the "Name" of the file's Scene record.
extern std::string PendingSceneName;
// Path of the last play-mode copy: where the scene writer writes.
extern std::string TempScenePath;
// Set when the scene reader made a corrupted object (its prefab was missing) since the last load.
extern std::uint8_t HasCorruptedObjects;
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
