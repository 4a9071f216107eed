/*
 * Moves the game from one scene to the next through shared globals and a game-state restart. A
 * change records the pending path and name and starts a fade, whose callback only sets the next
 * game state; the scene itself is swapped later, by UnloadScene and then LoadScene.
 * TransitionPending and FadeOnLoad carry the kind of change across that restart, so LoadScene
 * knows how to finish it. Init comes first, since it fills the scene list and makes the two
 * transition objects. Leaving play mode takes the same route, with a saved copy as the pending
 * file.
 */
#include "EngineLib/Objects/SceneManager.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace SceneManager {

std::vector<std::string> ScenePaths;
Scene *CurrentScene = nullptr;
int CurrentSceneIndex = 0;
std::string PendingScenePath;
std::string PendingSceneName;
std::string TempScenePath;
int PlayIndex = 0;
int Mode = kModeNone;
std::uint8_t TransitionPending = 0;
std::uint8_t FadeOnLoad = 0;
std::uint8_t HasCorruptedObjects = 0;
GameObject *LevelTransitionObject = nullptr;
SceneTransition *LevelTransition = nullptr;
GameObject *FadeTransitionObject = nullptr;
SceneTransition *FadeTransition = nullptr;
ChangeHooks Hooks;

void Reset() {
    ScenePaths.clear();
    CurrentScene = nullptr;
    CurrentSceneIndex = 0;
    PendingScenePath.clear();
    PendingSceneName.clear();
    TempScenePath.clear();
    PlayIndex = 0;
    Mode = kModeNone;
    TransitionPending = 0;
    FadeOnLoad = 0;
    HasCorruptedObjects = 0;
    LevelTransitionObject = nullptr;
    LevelTransition = nullptr;
    FadeTransitionObject = nullptr;
    FadeTransition = nullptr;
    Hooks = ChangeHooks{};
}

const StateReset kReset(ResetStage::Scenes, "SceneManager", &Reset);

namespace {

constexpr int kControl = 0x11;
constexpr int kOemPlus = 0xBB;  // the "=" key
constexpr int kOemMinus = 0xBD; // the "-" key

// Why the scene list or the last scene could not be had, for the line after the failure message.
std::string ConfigProblem;
// LoadScene presets this before each load, and ReadPendingScene replaces it when it fails.
std::string LoadProblem;

// Why a file that would not open could not be: it is missing, it is a folder, or the system's reason.
std::string WhyNotOpened(const std::filesystem::path &path, int openError) {
    // The error_code overloads report failure through this variable, where the plain ones would
    // throw.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return "it does not exist";
    }
    if (std::filesystem::is_directory(path, error)) {
        return "it is a folder";
    }
    return openError != 0 ? std::strerror(openError) : "it cannot be read";
}

void RequestRestartForFade() {
    GameStateManager::NextState = GS_RESTART;
}

// Covers the screen with the Level Transition, whose callback restarts the game state. Without a Level Transition
// nothing would ever call back, so the restart is asked for at once.
void FadeOutLevelTransition() {
    if (LevelTransition != nullptr) {
        LevelTransition->FadeOut(RequestRestart);
    } else {
        RequestRestart();
    }
}

// A standalone copy of the named prefab's template tree, told OnLoad; null when there is no such prefab or it has
// no template tree. The copy's root is a standalone object: it belongs to no scene and survives every change.
GameObject *CopyTransitionPrefab(const std::string &name, SceneTransition *&transition) {
    // Cleared first, so the early returns below leave the caller's pointer null.
    transition = nullptr;
    Prefab *prefab = AssetManager::FindPrefab(name);
    if (prefab == nullptr || prefab->root_ == nullptr) {
        return nullptr;
    }
    GameObject *copy = MemoryPool::New<GameObject>(*prefab->root_, false, true);
    if (copy == nullptr) {
        return nullptr;
    }
    // Null when the copy carries no such component, so callers test the object and the transition
    // separately.
    transition = copy->GetComponent<SceneTransition>();
    return copy;
}

} // namespace

// The dot < start test ignores dots in folder names: "v1.2\Menu" has its dot at 2 and its start at
// 5, giving "Menu". Only the last dot ends the name, so "Scenes\Level.1.scn" gives "Level.1".
std::string SceneNameFromPath(const std::string &path) {
    const std::size_t separator = path.rfind('\\');
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) {
        return path.substr(start);
    }
    return path.substr(start, dot - start);
}

void Init() {
    CallTrace::Note("SceneManager::Init");
    if (FetchScenesFromConfig()) {
        Output::Stream() << "Successfully fetched scenes from config" << std::endl;
    } else {
        Output::Stream() << "Failed to fetched scenes from config" << std::endl;
        Output::Stream() << ConfigProblem << std::endl;
    }
    // With an empty list nothing becomes pending, and LoadScene then reports that no scene was
    // named.
    if (!ScenePaths.empty()) {
        PendingScenePath = ScenePaths.front();
        PendingSceneName = SceneNameFromPath(PendingScenePath);
        CurrentSceneIndex = 0;
    }
    Mode = kModeNone;

    LevelTransitionObject = CopyTransitionPrefab("Level Transition", LevelTransition);
    if (LevelTransitionObject != nullptr) {
        LevelTransitionObject->BroadcastOnLoad();
    }
    FadeTransitionObject = CopyTransitionPrefab("Fade Transition", FadeTransition);
    if (FadeTransitionObject == nullptr) {
        return;
    }
    if (FadeTransition != nullptr) {
        // Replaces whatever colour the prefab carried, and does so before OnLoad is broadcast, so
        // the handlers already see opaque black.
        FadeTransition->fadeColour_ = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    FadeTransitionObject->BroadcastOnLoad();
}

bool FetchScenesFromConfig() {
    const std::filesystem::path path = platform::ToOsPath(AssetRoot + "Config\\SceneConfig.ini");
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    std::ifstream file(path);
    // A folder opens as a stream on this system but holds no lines: it is refused as what it is.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        file.close();
    }
    if (!file.is_open()) {
        ConfigProblem =
            "The scene list " + path.generic_string() + " could not be opened: " + WhyNotOpened(path, errno);
        return false;
    }
    std::vector<std::string> paths;
    std::string line;
    while (platform::GetLine(file, line)) {
        // Blank lines take no index: the lines "A", "" and "B" give A index 0 and B index 1.
        if (!line.empty()) {
            paths.push_back(line);
        }
    }
    ScenePaths = std::move(paths);
    // A list without a scene leaves the game nothing to show: that is no success.
    if (ScenePaths.empty()) {
        ConfigProblem =
            "The scene list " + path.generic_string() + " names no scene: it holds no line that is not empty";
        return false;
    }
    return true;
}

Scene *ReadPendingScene() {
    const std::filesystem::path path = platform::ToOsPath(PendingScenePath);
    errno = 0;
    std::ifstream file = Serializer::OpenFile(PendingScenePath);
    std::error_code error;
    // Closing the stream sends a folder down the same failure path as a file that did not open.
    if (std::filesystem::is_directory(path, error)) {
        file.close();
    }
    if (!file.is_open()) {
        LoadProblem = "The scene file " + path.generic_string() + " could not be opened: " + WhyNotOpened(path, errno);
        return nullptr;
    }
    // Has to stay alive until ReadScene returns, because it ties the reader's messages to this
    // file.
    const ReadContext::FileScope reading(PendingScenePath, file);
    Scene *scene = Serializer::ReadScene(file);
    if (scene == nullptr) {
        LoadProblem = "The scene file " + path.generic_string() +
                      " holds no scene: no \"$0Scene{\" record with a \"Name\" line was read";
    }
    return scene;
}

namespace {

// Whether the object or one below it carries a camera component.
bool HoldsCamera(const GameObject &top) {
    std::vector<const GameObject *> pending{&top};
    while (!pending.empty()) {
        const GameObject *object = pending.back();
        pending.pop_back();
        for (const Component *component : object->components_) {
            if (component->typeName_ == "class VulkanCamera") {
                return true;
            }
        }
        for (const Transform *child : object->transform_.children_) {
            if (const GameObject *below = child->GetGameObject()) {
                pending.push_back(below);
            }
        }
    }
    return false;
}

} // namespace

void LoadScene() {
    CallTrace::Note("SceneManager::LoadScene");
    // Cleared before the file is read, since the reader raises it again for corrupted objects in
    // the new scene.
    HasCorruptedObjects = 0;
    if (CurrentWaypointGraph != nullptr) {
        MemoryPool::Delete(CurrentWaypointGraph);
        CurrentWaypointGraph = nullptr;
    }
    if (Hooks.forgetPausedSounds) {
        Hooks.forgetPausedSounds();
    }
    if (Hooks.forgetEvents) {
        Hooks.forgetEvents();
    }

    // Stands as the reason when no name is pending, in which case CurrentScene is left as it is.
    LoadProblem = "No scene was pending: the scene list named none";
    if (!PendingSceneName.empty()) {
        CurrentScene = ReadPendingScene();
        // A play-mode copy is read from its own file but takes the original's path:
        // "Menu.scn.temp.2" becomes "Menu.scn". Without this, FindCurrentSceneIndex would not
        // match the scene to its list entry, and the next copy would be named after a copy.
        const std::size_t temp = PendingScenePath.find(".temp");
        if (temp != std::string::npos) {
            PendingScenePath.erase(temp);
        }
        if (CurrentScene != nullptr) {
            CurrentScene->SetFilePath(PendingScenePath);
            // Comes after SetFilePath, which derives an asset name from the path; the pending name
            // has to win. By now the reader may have replaced that name with the one in the file.
            CurrentScene->Asset::SetName(PendingSceneName);
            CurrentScene->sceneName_ = PendingSceneName;
            if (CurrentScene->root_ != nullptr) {
                CurrentScene->root_->SetName(PendingSceneName);
            }
        }
        // Cleared after a failed read too, so a later load does not try the same file again.
        PendingSceneName.clear();
        PendingScenePath.clear();
    }

    if (CurrentScene != nullptr) {
        // Runs before the broadcasts, so the handlers run after the scene's waypoint graph has
        // been loaded.
        WaypointGraph::Load(CurrentScene->GetName());
        if (GameObject *root = CurrentScene->root_) {
            // In the editor OnInit is held back unless play is running, because Play broadcasts it
            // when it starts from the stopped mode. Outside the editor, OnLoad reaches the whole
            // tree before OnInit begins.
            if (EditorMode) {
                root->BroadcastOnInstantiate();
                if (Mode == kModePlaying) {
                    root->BroadcastOnInit();
                }
            } else {
                root->BroadcastOnLoad();
                root->BroadcastOnInit();
            }
        }
        Output::Stream() << "Successfully loaded scene : " << CurrentScene->sceneName_ << std::endl;
        // Without a camera only the on-screen pass draws: a dark screen that would look like a hang.
        if (CurrentScene->root_ == nullptr || !HoldsCamera(*CurrentScene->root_)) {
            Output::Stream() << "WARNING: No camera in scene : " << CurrentScene->sceneName_ << std::endl;
        }
    } else {
        Output::Stream() << "Failed to load scene" << std::endl;
        Output::Stream() << LoadProblem << std::endl;
    }

    if (EditorMode && Mode == kModeStopped) {
        SaveTempScene();
    }
    if (TransitionPending) {
        // The new scene is held still while the Level Transition covers it; OnTransitionFinished
        // sets it running again.
        SceneRunning = 0;
        if (Hooks.stopPausedSounds) {
            Hooks.stopPausedSounds();
        }
        // Only the Level Transition's reveal ends the change; without one nothing would, so it ends here.
        if (LevelTransition == nullptr) {
            OnTransitionFinished();
        }
    }
    if (FadeOnLoad) {
        if (FadeTransition != nullptr) {
            FadeTransition->FadeIn();
        }
        // Cleared even without a Fade Transition, so the request applies to this load alone.
        FadeOnLoad = 0;
    }
}

void Update() {
    CallTrace::Note("SceneManager::Update");
    if (CurrentScene != nullptr && CurrentScene->root_ != nullptr) {
        CurrentScene->root_->BroadcastOnUpdate();
    }
    // The transitions are standalone objects outside the scene tree, so the root's broadcast does
    // not reach them and they are updated here, even with no scene loaded.
    if (LevelTransition != nullptr) {
        LevelTransition->OnUpdate();
    }
    if (FadeTransition != nullptr) {
        FadeTransition->OnUpdate();
    }

    if (!Input::IsKeyHeld(kControl)) {
        return;
    }
    // When both keys go down in the same pass, "=" wins.
    if (Input::KeyWentDown(kOemPlus)) {
        NextScene();
    } else if (Input::KeyWentDown(kOemMinus)) {
        PreviousScene();
    }
}

void UnloadScene() {
    CallTrace::Note("SceneManager::UnloadScene");
    if (CurrentScene != nullptr) {
        // An exception from an unload handler is reported and swallowed, so the scene is still
        // freed below.
        try {
            if (CurrentScene->root_ != nullptr) {
                CurrentScene->root_->BroadcastOnUnload();
            }
        } catch (...) {
            Output::Stream() << "Failed to unload scene : " << CurrentScene->sceneName_ << std::endl;
        }
        // The scene's enemies go with it; the registry that listed them outlives the scene.
        if (Hooks.forgetEngagedEnemies) {
            Hooks.forgetEngagedEnemies();
        }
    } else {
        Output::Stream() << "No scene to unload" << std::endl;
    }
    // Deleting the scene destroys its object tree as well. The pointer is then nulled because
    // Update, AddToScene and FindCurrentSceneIndex take a non-null value to mean a loaded scene.
    MemoryPool::Delete(CurrentScene);
    CurrentScene = nullptr;
}

bool GoToScene(int index, bool withTransition) {
    // The index is tested before anything starts: a fade begun for a scene that is not in the list would restart
    // the game state into no scene at all.
    if (index < 0 || static_cast<std::size_t>(index) >= ScenePaths.size()) {
        return false;
    }
    if (withTransition) {
        TransitionPending = 1;
        FadeOutLevelTransition();
    }
    // Setting these after the fade has begun is fine even when the restart was requested at once:
    // the request only sets the next state, and the load comes later.
    PendingScenePath = ScenePaths[static_cast<std::size_t>(index)];
    PendingSceneName = SceneNameFromPath(PendingScenePath);
    CurrentSceneIndex = index;
    // True for withTransition, for NextScene and PreviousScene, which raise the flag themselves,
    // and for a call made while a Level Transition is under way. That last call only changes the
    // target, with no second fade.
    if (TransitionPending) {
        return true;
    }
    if (FadeTransition != nullptr) {
        FadeTransition->FadeOut(RequestRestartForFade);
        // Makes LoadScene play the matching fade-in once the new scene is there.
        FadeOnLoad = 1;
    } else {
        RequestRestart();
    }
    TransitionPending = 0;
    return true;
}

int FindCurrentSceneIndex() {
    if (CurrentScene == nullptr) {
        return CurrentSceneIndex;
    }
    // Counts down safely with an unsigned index: three entries are visited as 2, 1, 0. A path
    // listed twice resolves to its later place, so A, B, A with A loaded gives 2.
    for (std::size_t i = ScenePaths.size(); i-- > 0;) {
        if (ScenePaths[i] == CurrentScene->fullPath_) {
            return static_cast<int>(i);
        }
    }
    return CurrentSceneIndex;
}

bool NextScene() {
    if (TransitionPending) {
        return true;
    }
    CurrentSceneIndex = FindCurrentSceneIndex();
    // The last scene has no next one; neither has an index that lies outside the list.
    if (CurrentSceneIndex < 0 || static_cast<std::size_t>(CurrentSceneIndex) + 1 >= ScenePaths.size()) {
        return false;
    }
    // Raised before GoToScene is called with false, which would otherwise start the Fade
    // Transition as well.
    TransitionPending = 1;
    FadeOutLevelTransition();
    return GoToScene(CurrentSceneIndex + 1, false);
}

void PreviousScene() {
    CurrentSceneIndex = FindCurrentSceneIndex();
    // An index equal to the list size is let through, because the target is one lower: with three
    // scenes, 3 leads to 2, the last entry.
    if (CurrentSceneIndex <= 0 || static_cast<std::size_t>(CurrentSceneIndex) > ScenePaths.size()) {
        return;
    }
    TransitionPending = 1;
    FadeOutLevelTransition();
    GoToScene(CurrentSceneIndex - 1, false);
}

void AddToScene(GameObject *object) {
    if (object == nullptr) {
        Output::Stream() << "WARNING: object is empty!" << std::endl;
        return;
    }
    if (CurrentScene == nullptr || CurrentScene->rootTransform_ == nullptr) {
        Output::Stream() << "WARNING: No scene is currently selected!" << std::endl;
        return;
    }
    CurrentScene->rootTransform_->AddRootChild(&object->transform_);
}

bool Play() {
    if (Mode == kModeStopped) {
        // The flag only says that corrupted objects were made during the load. The tree is
        // searched again here, and the flag dropped if none remain.
        if (HasCorruptedObjects) {
            if (CurrentScene != nullptr && CurrentScene->rootTransform_ != nullptr &&
                CurrentScene->rootTransform_->HasCorruptedObject()) {
                // A corrupted object must be resolved first: the scene is not saved and play does not start.
                DebugLog::Log(DebugLog::SYSTEM, "Cannot save scene while there are corrupted objects");
                return false;
            }
            HasCorruptedObjects = 0;
        }
        // Saved before OnInit is broadcast, so the copy holds the scene as it was before play
        // changed it; Stop brings that state back.
        SaveTempScene();
        Mode = kModePlaying;
        // Scene changes during play move CurrentSceneIndex, so Stop restores it from here.
        PlayIndex = CurrentSceneIndex;
        if (CurrentScene != nullptr && CurrentScene->root_ != nullptr) {
            CurrentScene->root_->BroadcastOnInit();
        }
    } else if (Mode == kModePaused) {
        Mode = kModePlaying;
    }
    WaypointGraph::HideNodeLabels();
    return true;
}

bool SaveTempScene() {
    if (CurrentScene == nullptr) {
        return Serializer::WriteScene(nullptr, TempScenePath);
    }
    // If "Menu.scn.temp.1" is among the listed scene files, the free number is 2 and the copy's
    // path ends in "Menu.scn.temp.2".
    const int copy = RawFolderLoader::GetFreeCopyNumber(CurrentScene->GetName() + ".scn.temp");
    TempScenePath = CurrentScene->fullPath_ + ".temp." + std::to_string(copy);
    return Serializer::WriteScene(CurrentScene, TempScenePath);
}

void Stop() {
    // This only queues the copy. The load happens after the restart, when Mode is already stopped,
    // so in the editor it skips OnInit and writes a fresh copy.
    ReloadTempScene();
    CurrentSceneIndex = PlayIndex;
    Mode = kModeStopped;
    WaypointGraph::ShowNodeLabels();
    if (LevelTransition != nullptr) {
        LevelTransition->Reset();
    }
    if (FadeTransition != nullptr) {
        FadeTransition->Reset();
    }
    // Left set, these flags would make the reload hold the scene still or play a fade-in.
    TransitionPending = 0;
    FadeOnLoad = 0;
}

void ReloadTempScene() {
    // Keeps the ".temp" ending, since the copy is the file to read; LoadScene strips it
    // afterwards.
    PendingScenePath = TempScenePath;
    GameStateManager::NextState = GS_RESTART;

    std::string path = TempScenePath;
    const std::size_t temp = path.find(".temp");
    if (temp != std::string::npos) {
        path.erase(temp);
    }
    // Reduces the path to the bare scene name: "Scenes\Menu.scn.temp.1" has already lost ".temp.1"
    // and now yields "Menu". LoadScene reads nothing unless this name is set.
    const std::size_t separator = path.rfind('\\');
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::size_t extension = name.find(".scn");
    if (extension != std::string::npos) {
        name.erase(extension);
    }
    PendingSceneName = name;
}

void RequestRestart() {
    GameStateManager::NextState = GS_RESTART;
}

void OnTransitionFinished() {
    SceneRunning = 1;
    if (Hooks.resumePausedSounds) {
        Hooks.resumePausedSounds();
    }
    TransitionPending = 0;
}

} // namespace SceneManager
