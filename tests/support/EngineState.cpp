#include "tests/support/EngineState.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"

namespace testing_support {

namespace EngineState {

void ResetAll() {
    CallTrace::Reset();
    TakeCapturedOutput();
    GameStates::Reset();
    UIManager::Reset();
    SceneManager::Reset();
    ResetPlayerObject();
    SoundPlayer::ResetList();
    SoundSystem::Reset();
    CollisionManager::Reset();
    PhysicsVariables::Reset();
    DebugManager::Reset();
    // The key states are pool blocks and the window's procedure may post on destruction: input goes first, the
    // state loop after the window.
    Input::Reset();
    Window::Reset();
    GameStateManager::Reset();
    GameTime::Reset();
    FrameProfiler::Reset();
    Gizmo::Reset();
    LoadingScreen::Reset();
    VulkanFont::DiscardFrame();
    VulkanDescriptorSets::Reset();
    VulkanCore::ResetMaterialPreviews();
    VulkanFrameCalls::Restore();
    platform::headless::Reset();
}

} // namespace EngineState

void EngineStateTest::SetUp() {
    EngineState::ResetAll();
}

void EngineStateTest::TearDown() {
    EngineState::ResetAll();
}

} // namespace testing_support
