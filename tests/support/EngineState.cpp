#include "tests/support/EngineState.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"

#include <array>
#include <vector>

namespace testing_support {

namespace EngineState {

namespace {

constexpr std::size_t kStageCount = 3;

std::array<std::vector<void (*)()>, kStageCount> &LayerResets() {
    static std::array<std::vector<void (*)()>, kStageCount> resets;
    return resets;
}

void RunLayerResets(ResetStage stage) {
    for (void (*reset)() : LayerResets()[static_cast<std::size_t>(stage)]) {
        reset();
    }
}

} // namespace

void AddLayerReset(ResetStage stage, void (*reset)()) {
    LayerResets()[static_cast<std::size_t>(stage)].push_back(reset);
}

void ResetAll() {
    CallTrace::Reset();
    TakeCapturedOutput();
    RunLayerResets(ResetStage::BeforeScenes);
    SceneManager::Reset();
    ResetPlayerObject();
    RunLayerResets(ResetStage::AfterScenes);
    DebugManager::Reset();
    // The key states are pool blocks and the window's procedure may post on destruction: input goes first, the
    // state loop after the window.
    Input::Reset();
    Window::Reset();
    GameStateManager::Reset();
    GameTime::Reset();
    FrameProfiler::Reset();
    RunLayerResets(ResetStage::AfterCore);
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
