#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Scene;
class GameObject;
class SceneTransition;
class Transform;

// The scenes of the game and the moves between them: the ordered scene list of "Config\SceneConfig.ini", loading
// the pending scene with its life-cycle broadcasts, the per-frame update, unloading, and changes by index, by "next"
// and by "previous". A change never swaps scenes inside a frame: it sets the pending scene, starts a fade-out, and
// the fade's callback asks the game-state manager for a restart, whose free step unloads the old scene and whose
// init step loads the new one. It also carries the play mode (numbered copies of the running scene), which only a
// game state this program does not have enters. All of it is free functions over the globals below.
namespace SceneManager {

// Play-mode states of Mode.
enum : int {
    kModePlaying = 1,
    kModePaused = 2,
    kModeStopped = 3,
    kModeNone = 4, // after Init
};

extern std::vector<std::string> ScenePaths; // the scene list, in file order
extern Scene *CurrentScene;                 // the loaded scene, or null
extern int CurrentSceneIndex;               // index in the list of the current or pending scene
extern std::string PendingScenePath;        // path of the scene to load next; empty when none
// Name of the scene to load next; a load happens only when it is not empty. The scene reader sets it to the "Name"
// of the file's Scene record.
extern std::string PendingSceneName;
// Path of the last play-mode copy: where the scene writer writes.
extern std::string TempScenePath;
extern int PlayIndex; // the scene index remembered when play mode was entered
extern int Mode;
extern std::uint8_t TransitionPending; // a change through the Level Transition is under way
extern std::uint8_t FadeOnLoad;        // the next load ends with the Fade Transition's fade-in
// Set when the scene reader made a corrupted object (its prefab was missing) since the last load.
extern std::uint8_t HasCorruptedObjects;
extern GameObject *LevelTransitionObject; // standalone copy of the "Level Transition" prefab, or null
extern SceneTransition *LevelTransition;
extern GameObject *FadeTransitionObject; // standalone copy of the "Fade Transition" prefab, or null
extern SceneTransition *FadeTransition;

// The game layer's part in a scene change, handed in by the game state before Init: the lists of the old scene that a
// load or an unload empties, and the sounds that stay paused while a change is under way. A call left empty does
// nothing.
struct ChangeHooks {
    std::function<void()> forgetPausedSounds;   // a scene is about to load: the list of paused sounds is emptied
    std::function<void()> forgetEvents;         // a scene is about to load: the list of registered events is emptied
    std::function<void()> forgetEngagedEnemies; // a scene has unloaded: the AI director's enemies are forgotten
    std::function<void()> stopPausedSounds;     // the new scene loaded while a change is under way
    std::function<void()> resumePausedSounds;   // the Level Transition revealed the scene
};
extern ChangeHooks Hooks;

// Every global above back to its value at start, the hooks emptied. Frees nothing: a scene or transition still set
// belongs to whoever made it.
void Reset();

// The name a path gives a scene: the text after the last "\" (from the start when there is none) up to the last
// "." after it (to the end when there is none).
std::string SceneNameFromPath(const std::string &path);

// The game state's load step: the scene list, the start scene as pending scene, mode 4, and the two transition
// objects made from their prefabs.
void Init();
// Reads AssetRoot + "Config\SceneConfig.ini": every line that is not empty, in order, becomes the scene list.
// False, with the list left as it was, when the file cannot be opened (or is a folder); false too when it names no
// scene, the list then empty. Init prints the reason on the line after its failure message.
bool FetchScenesFromConfig();
// The game state's init step: loads, names and broadcasts the pending scene. A failure to load prints the file and
// the reason on the line after "Failed to load scene".
void LoadScene();
// The pending scene read from its file, whose messages name that file; null when it cannot be opened or holds no
// usable scene.
Scene *ReadPendingScene();
// Per pass while the scene runs: the scene's update broadcast, both transitions, and the scene keys (Control and
// "=" for the next scene, Control and "-" for the previous one).
void Update();
// The game state's free step: the unload broadcast, then the scene and its whole tree are freed.
void UnloadScene();
// Makes the listed scene the pending one and starts its change: through the Level Transition when withTransition
// is set, else through the Fade Transition. An index outside the list is refused (false) and starts nothing.
bool GoToScene(int index, bool withTransition);
// The scene after the loaded one through the Level Transition. True and nothing done while a change is pending;
// false on the last scene of the list.
bool NextScene();
// The scene before the loaded one through the Level Transition; nothing on the first scene of the list.
void PreviousScene();
// Puts an object under the loaded scene's root.
void AddToScene(GameObject *object);

// Play mode: entering writes a numbered copy of the running scene, leaving reloads it.
bool Play();
void Stop();
bool SaveTempScene();
void ReloadTempScene();

// Asks the game-state manager to restart the running state: the callback of every fade-out.
void RequestRestart();
// The Level Transition's reveal: the scene runs again, its paused sounds resume and the change is over.
void OnTransitionFinished();

// The index of the last list entry equal to the loaded scene's full path; the current index when none is.
int FindCurrentSceneIndex();

} // namespace SceneManager
