/*
 * Carries the game state through its life: load the assets, set up the scene, update, draw, free
 * the scene and unload. An update reads input, advances the scene and the UI, runs a fixed step
 * when one is due, broadcasts the late update, serves the sound, destroys deferred objects and
 * finally lets the renderer gather what GameDraw renders. On-screen messages age as they are
 * drawn.
 */
#include "EngineLib/App/GameStates.h"

#include "EngineLib/App/DebugOverlay.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Prefetch.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cmath>

std::list<OnScreenMessage> OnScreenMessageList;

void NoOp() {}

namespace {

constexpr int kControl = 0x11;
constexpr int kKeyF = 0x46;

} // namespace

void GameLoad() {
    // The renderer's textures and meshes come first, behind their loading screens; every other asset after them.
    VulkanCore::LoadGraphicsAssets();
    VulkanCore::CreateGraphicsResources();
    AssetManager::LoadAllAssets();

    LoadingScreen::Begin();
    while (LoadingTimer < 0.6f) {
        LoadingScreen::Advance();
        // The last argument falls from 1 to 0 as the timer nears 0.6; at 0.3 it is 0.5. The clamp
        // is needed because Advance can carry the timer past 0.6 after the loop's test.
        LoadingScreen::DrawText("Loading Misc...", std::clamp(1.0f - LoadingTimer / 0.6f, 0.0f, 1.0f));
        LoadingScreen::RenderFrame();
    }
    platform::Sleep(100);

    LoadingScreen::Begin();
    while (LoadingTimer < 0.8f) {
        LoadingScreen::Advance();
        // Counts up from frame 43 by the share of 0.8 that has passed, cut to a whole number: at
        // 0.4 it is 43 + 8 = 51.
        LoadingFrame = 43 + static_cast<std::int32_t>(LoadingTimer / 0.8f * 16.0f);
        LoadingScreen::RenderFrame();
    }

    // Registration comes before the sorts, since a name added afterwards would sit out of order.
    ComponentRegistry::RegisterTypeNames();
    std::sort(ComponentTypeNames.begin(), ComponentTypeNames.end(), ComponentRegistry::NameLess);
    std::sort(ComponentShortNames.begin(), ComponentShortNames.end(), ComponentRegistry::NameLess);
    GameConfig::Load();
    SceneManager::Init();
}

void GameInit() {
    SceneManager::LoadScene();
    UsedTagList::SortByName();
    // Taken after the scene has loaded, so the time spent loading lies before this mark.
    FrameClock = static_cast<std::int32_t>(platform::clock());
    Input::InitActionBindings();
    UIManager::Init();
    SceneRunning = 1;
    UIManager::RunStateRequest = false;
    UIManager::PauseRequested = false;
    WaypointGraph::HideNodeLabels();

    // The cast gives null both for no transition and for one of another type, and the block below
    // is then skipped.
    auto *transition = dynamic_cast<::LevelTransition *>(SceneManager::LevelTransition);
    if (SceneManager::TransitionPending && transition != nullptr) {
        transition->onRevealed_ = SceneManager::OnTransitionFinished;
        // Only a transition with a loading animator is put on hold; another one just gets the
        // callback.
        if (transition->loadingAnimator_ != nullptr) {
            transition->state_ = TRANSITION_LOADING_HOLD;
            transition->holdTimer_ = 2.0f;
        }
    }
}

void GameUpdate() {
    // Sampled before the scene and UI updates, so nothing they do to the count changes whether
    // this pass runs a fixed step.
    const bool fixedStep = FixedStepCount != 0;

    // Without the focus the game gets out of the way, on every pass until the focus comes back.
    const bool focused = Window::Token != nullptr && GetFocus() == Window::Handle;
    if (!focused) {
        CallTrace::Note("ShowWindow(SW_MINIMIZE)");
        ShowWindow(Window::Handle, SW_MINIMIZE);
    }

    RECT client{};
    GetClientRect(Window::Handle, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    Input::ClientSize = Vector2D(static_cast<float>(client.right), static_cast<float>(client.bottom));

    Input::UpdateRebinding();

    // Keyboard, mouse and debug input wait for the focus, and InputActive also gates the
    // fullscreen key later in the pass. The gamepad is polled either way.
    if (focused) {
        Input::InputActive = 1;
        Input::PollKeyboard();
        Input::PollMouse();
        DebugManager::Update();
    } else {
        Input::InputActive = 0;
    }

    UIManager::HandlePauseKey();
    if (SceneRunning) {
        SceneManager::Update();
    }
    CursorController::UpdateActive();
    Input::PollGamepad();
    UIManager::Update();

    // SceneRunning is read afresh, so a scene stopped earlier in this pass gets no fixed step.
    if (fixedStep && SceneRunning) {
        GameStates::RunFixedStep();
    }
    FrameProfiler::Mark("Physics: ");

    GameStates::HandleFullscreenKey();

    // Follows the fixed step, so late handlers see its outcome. SceneRunning is not tested here:
    // late updates go on while the scene is stopped.
    if (SceneManager::CurrentScene != nullptr) {
        CallTrace::Note("GameObject::BroadcastOnLateUpdate");
        if (SceneManager::CurrentScene->root_ != nullptr) {
            SceneManager::CurrentScene->root_->BroadcastOnLateUpdate();
        }
        // A frame of the scene has run: every layer name the game asks for has been asked for once.
        CollisionManager::ReportUnknownLayers();
    }
    SoundSystem::Update();
    SoundPlayer::StartDelayedSounds();
    // Destruction waits until the update, fixed and late passes are over, and comes before the
    // renderer gathers its objects.
    GameObject::DestroyDeferredObjects(
        SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->rootTransform_ : nullptr);

    FrameProfiler::Mark("Update: ");
    // The renderer gathers what the draw step renders.
    VulkanCore::Update();
    FrameProfiler::Mark("Vulkan Update: ");
}

void GameDraw() {
    VulkanCore::DrawFrame();
    FrameProfiler::Mark("Render: ");
    DebugOverlay::Draw();
    GameStates::DrawOnScreenMessages();
}

void GameFree() {
    // The scene goes first, while the tree instances its agents refer to still exist.
    SceneManager::UnloadScene();
    for (auto &[uid, tree] : AssetManager::BehaviourTreeInstanceMap) {
        // The map holds freed pointers until it is cleared below, so no tree may be looked up in
        // between.
        MemoryPool::Delete(tree);
    }
    AssetManager::BehaviourTreeInstanceMap.clear();
}

void GameUnload() {
    // The graph destroys its own label objects (editor objects), before the asset manager destroys the rest.
    MemoryPool::Delete(CurrentWaypointGraph);
    // Cleared so that later readers find no graph instead of a freed one.
    CurrentWaypointGraph = nullptr;
    AssetManager::UnloadAllAssets();
}

namespace GameStates {

// The order matters: scene handlers and transitions run first, then the forces of each active body
// are applied, then collisions are handled and the bodies integrated, so force added here is in
// place before the bodies move.
void RunFixedStep() {
    if (SceneManager::CurrentScene != nullptr) {
        CallTrace::Note("GameObject::BroadcastOnFixedUpdate");
        if (SceneManager::CurrentScene->root_ != nullptr) {
            SceneManager::CurrentScene->root_->BroadcastOnFixedUpdate();
        }
    }
    if (SceneManager::LevelTransition != nullptr) {
        SceneManager::LevelTransition->OnFixedUpdate();
    }
    if (SceneManager::FadeTransition != nullptr) {
        SceneManager::FadeTransition->OnFixedUpdate();
    }

    // With a step of 1/60 and TimeScale 0.5 this is 1/120, so a summed force of 12 is applied as
    // 0.1.
    const float step = FixedTimeStep * TimeScale;
    // By index: a body's AddForce may make another body join the list.
    for (std::size_t i = 0; i < ForceSetList.size(); ++i) {
        // The prefetches are hints and change no result. The set eight places ahead is fetched
        // first, so that four turns later its lists and owner can be followed with less waiting.
        prefetch::Object(prefetch::Ahead(ForceSetList, i, 8));
        if (const ForceSet *ahead = prefetch::Ahead(ForceSetList, i, 4)) {
            for (const auto &list : ahead->forceLists) {
                if (!list.empty()) {
                    prefetch::Bytes(list.data(), list.size() * sizeof(list[0]));
                }
            }
            if (ahead->owner != nullptr && ahead->owner->owner_.cached != nullptr) {
                __builtin_prefetch(&ahead->owner->owner_.cached->isActive);
            }
        }
        ForceSet *forceSet = ForceSetList[i];
        Moveable *owner = forceSet->owner;
        GameObject *object = owner != nullptr ? owner->owner_.Get() : nullptr;
        // A non-null object implies a non-null owner, so the later tests may use it. A skipped
        // body is not accumulated and keeps its brake.
        if (object == nullptr || !owner->isEnabled || !object->isActive) {
            continue;
        }
        // Must come before summedForce is read on the next line.
        forceSet->Accumulate();
        owner->AddForce(forceSet->summedForce * step);
        owner->ClearBrake();
    }

    CollisionManager::Update();
    CollisionManager::IntegrateMoveables();
}

void HandleFullscreenKey() {
    if (!Input::InputActive) {
        return;
    }
    // Control may be held, but F must have just gone down, so one long press toggles once.
    if (Input::IsKeyHeld(kControl) && Input::KeyWentDown(kKeyF)) {
        Window::ToggleFullscreen();
    }
}

void DrawOnScreenMessages() {
    // Chosen once per call: ten messages get 5 seconds each, eleven get 0.5, which ends at once
    // any drawn line already older than that.
    const float limit =
        OnScreenMessageList.size() > static_cast<std::size_t>(kMessageLines) ? kCrowdedMessageSeconds : kMessageSeconds;
    int i = 0;
    // Only the first ten messages age; the eleventh keeps its elapsed time until it moves up.
    for (auto it = OnScreenMessageList.begin(); it != OnScreenMessageList.end() && i < kMessageLines; ++it, ++i) {
        // Game time, not real time: at TimeScale 0 the messages stay.
        it->elapsed += TimeScale * DeltaTime;
        if (it->elapsed < limit) {
            // Lines go up from -0.9 in steps of 0.05, so the tenth, with i at 9, sits at -0.45.
            Gizmo::DrawText(it->text, Vector2D(-0.9f, static_cast<float>(i) * 0.05f - 0.9f), 2.5f, 50.0f,
                            Color(1.0f, 1.0f, 1.0f, 1.0f));
        } else {
            it->alive = 0;
        }
    }
    // Messages leave from the front only; one that ends behind a live message stays in the list
    // until those before it are gone.
    while (!OnScreenMessageList.empty() && OnScreenMessageList.front().alive == 0) {
        OnScreenMessageList.pop_front();
    }
}

void Reset() {
    OnScreenMessageList.clear();
}

const StateReset kReset(ResetStage::Game, "GameStates", &Reset);

} // namespace GameStates
