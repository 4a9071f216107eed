// The engine-state reset that the engine-state fixture runs: every subsystem's globals, dirtied here, read as they do
// when the program starts, and what the window and the key states held goes back to the pool.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

void NoCallback() {}

TEST(EngineState, ResetAllPutsEveryGlobalBackToItsStart) {
    platform::headless::Reset();
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 0);
    ASSERT_NE(Window::Token, nullptr);
    const HWND window = Window::Handle;
    std::uint8_t *const token = Window::Token;
    Input::InitKeyStates();
    ASSERT_NE(Input::CurrentKeyState, nullptr);
    std::uint8_t *const keys = Input::CurrentKeyState;

    std::vector<std::string> trace;
    int someObject = 0;
    TimeScale = 0.5f;
    DeltaTime = 1.0f;
    FixedTimeStep = 0.1f;
    FixedStepAccumulator = 3.0f;
    FixedStepCount = 4;
    FrameClock = 99;
    SceneRunning = 0;
    EditorMode = 1;
    DebugManager::ShowDebug = 1;
    DebugManager::ShowColliders = 1;
    DebugManager::VelocityMode = 1;
    OnScreenMessageList.push_back({"left over", 0.0f, 1});
    UIManager::PausedSounds.push_back({{}, 7, 1});
    CursorVisible = 1;
    GameObject *arrow = MemoryPool::New<GameObject>("LeftSelector", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    UIManager::LeftSelector.SetResolved(arrow->uid_, "LeftSelector", arrow);
    UIManager::RightSelector.Set(42, "RightSelector");
    CursorController cursor;
    CursorController::Current = &cursor;
    GameConfig::lastUnlockedLevel_ = 3;
    GameConfig::collectableState_[4] = true;
    GameConfig::savedCollectableState_[17] = true;
    GameConfig::FilePath = "Saves\\GameConfig.txt";
    UIManager::PauseRequestPending = 1;
    UIManager::PauseRequestIsPause = 1;
    SceneManager::ScenePaths = {"Scenes\\A.scn"};
    SceneManager::CurrentSceneIndex = 3;
    SceneManager::PendingSceneName = "A";
    SceneManager::Mode = SceneManager::kModePlaying;
    SceneManager::TransitionPending = 1;
    SceneManager::FadeOnLoad = 1;
    SceneManager::Hooks.forgetPausedSounds = NoCallback;
    PlayerObject = reinterpret_cast<GameObject *>(&someObject);
    SoundPlayerList.push_back(nullptr);
    SoundSystem::MasterVolume = 0.5f;
    SoundSystem::OcclusionLayerMask = 6;
    SoundSystem::Level3D = 3.0f;
    SoundSystem::TypeVolumeScale[2] = 0.75f;
    SoundSystem::OccluderQuery = nullptr;
    CollisionManager::PassCount = 5;
    CollisionManager::MatrixFilePath = "CollisionMatrix.cfg";
    MoveableList.push_back(nullptr);
    ForceSetList.push_back(nullptr);
    PhysicsVariables::Gravity = 1.0f;
    PhysicsVariables::FilePath = "PhysicsVariables.cfg";
    Input::InputActive = 0;
    Input::RebindingActive = 1;
    Input::GamepadConnected = 1;
    Input::ActionToKey[0] = 32;
    GameStateManager::States.resize(3);
    GameStateManager::CurrentState = GameStateManager::NextState = GameStateManager::PreviousState = 2;
    FrameProfiler::Sections.push_back({"Physics: ", 1.0f, 5});
    LoadingTimer = 0.7f;
    LoadingFrame = 42;
    CallTrace::Sink = &trace;
    testing_support::CaptureOutput();

    testing_support::EngineState::ResetAll();

    EXPECT_FLOAT_EQ(TimeScale, 1.0f);
    EXPECT_FLOAT_EQ(LoadingTimer, 0.0f);
    EXPECT_EQ(LoadingFrame, 0);
    EXPECT_FLOAT_EQ(DeltaTime, 0.01f);
    EXPECT_FLOAT_EQ(FixedTimeStep, 0.0f);
    EXPECT_FLOAT_EQ(FixedStepAccumulator, 0.0f);
    EXPECT_EQ(FixedStepCount, 0);
    EXPECT_EQ(FrameClock, 0);
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_EQ(CursorVisible, 0);
    EXPECT_EQ(EditorMode, 0);
    EXPECT_EQ(DebugManager::ShowDebug + DebugManager::ShowColliders + DebugManager::VelocityMode, 0);
    EXPECT_TRUE(OnScreenMessageList.empty());
    EXPECT_TRUE(UIManager::PausedSounds.empty());
    EXPECT_EQ(UIManager::PauseRequestPending + UIManager::PauseRequestIsPause, 0);
    EXPECT_FALSE(UIManager::LeftSelector.IsSet());
    EXPECT_FALSE(UIManager::RightSelector.IsSet());
    EXPECT_EQ(UIManager::LeftSelector.Get(), nullptr);
    EXPECT_EQ(CursorController::Current, nullptr);
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 0);
    EXPECT_EQ(GameConfig::collectableState_, GameConfig::CollectableFlags{});
    EXPECT_EQ(GameConfig::savedCollectableState_, GameConfig::CollectableFlags{});
    EXPECT_EQ(GameConfig::FilePath, "");
    EXPECT_TRUE(SceneManager::ScenePaths.empty());
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 0);
    EXPECT_EQ(SceneManager::PendingSceneName, "");
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeNone);
    EXPECT_EQ(SceneManager::TransitionPending + SceneManager::FadeOnLoad, 0);
    EXPECT_FALSE(SceneManager::Hooks.forgetPausedSounds);
    EXPECT_EQ(PlayerObject, nullptr);
    EXPECT_TRUE(SoundPlayerList.empty());
    EXPECT_FLOAT_EQ(SoundSystem::MasterVolume, 1.0f);
    EXPECT_EQ(SoundSystem::OcclusionLayerMask, 0u);
    EXPECT_FLOAT_EQ(SoundSystem::Level3D, 0.0f);
    EXPECT_FLOAT_EQ(SoundSystem::TypeVolumeScale[2], 0.0f);
    EXPECT_EQ(SoundSystem::OccluderQuery, &SoundSystem::CountSegmentHits);
    EXPECT_FALSE(SoundSystem::System);
    EXPECT_EQ(CollisionManager::PassCount, 0);
    EXPECT_EQ(CollisionManager::MatrixFilePath, "");
    EXPECT_TRUE(MoveableList.empty());
    EXPECT_TRUE(ForceSetList.empty());
    EXPECT_FLOAT_EQ(PhysicsVariables::Gravity, PhysicsVariables::kDefaultGravity);
    EXPECT_EQ(PhysicsVariables::FilePath, "");
    EXPECT_EQ(Input::InputActive, 1);
    EXPECT_EQ(Input::RebindingActive, 0);
    EXPECT_EQ(Input::GamepadConnected, 0);
    EXPECT_TRUE(Input::ActionToKey.empty());
    EXPECT_TRUE(GameStateManager::States.empty());
    EXPECT_EQ(GameStateManager::CurrentState + GameStateManager::NextState + GameStateManager::PreviousState, 0);
    EXPECT_TRUE(FrameProfiler::Sections.empty());
    EXPECT_EQ(CallTrace::Sink, nullptr);

    // The window is gone and its token and the key states are back in the pool.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Window::Handle, nullptr);
    EXPECT_EQ(Window::Token, nullptr);
    EXPECT_EQ(Window::Fullscreen, 1);
    EXPECT_EQ(Input::CurrentKeyState, nullptr);
    EXPECT_FALSE(testing_support::BlockInUse(token));
    EXPECT_FALSE(testing_support::BlockInUse(keys));

    // The capture that was running has ended: messages reach the stream attached from now on.
    std::ostringstream after;
    std::ostream *before = Output::Attach(&after);
    Output::Print("after the reset");
    Output::Attach(before);
    EXPECT_EQ(after.str(), "after the reset\n");
    GameObject::Destroy(arrow);
}

} // namespace
