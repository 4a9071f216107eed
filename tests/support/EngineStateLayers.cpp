// The resets of the layers above the objects' layer, added to EngineState::ResetAll in every test program that
// links those layers.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "tests/support/EngineState.h"

namespace testing_support {

namespace {

// The lambda runs once, when the constant is initialised, so linking this file is enough and no
// test has to call it. The bool only gives the initialiser something to set. Making the inner
// lambdas touches none of the engine statics they name.
const bool kLayerResetsAdded = [] {
    using EngineState::ResetStage;
    EngineState::AddLayerReset(ResetStage::BeforeScenes, [] {
        GameStates::Reset();
        UIManager::Reset();
        GameConfig::Reset();
    });
    EngineState::AddLayerReset(ResetStage::AfterScenes, [] {
        PlayerCharacter::Instance.Reset();
        // These flags and the cursor pointer are assigned directly, so another plain static of
        // this kind needs its own line.
        PlayerCharacter::CallbackEffectFired = false;
        PlayerCharacter::PullEffectFired = false;
        CursorController::Current = nullptr;
        // The scene manager's forgetEvents hook is expected to hold this function too; the direct
        // call works whether or not the hook is installed.
        Event::ForgetAll();
        Respawner::ResetGlobals();
        SoundPlayer::ResetList();
        SoundSystem::Reset();
        CollisionManager::Reset();
        PhysicsVariables::Reset();
    });
    EngineState::AddLayerReset(ResetStage::AfterCore, [] {
        Gizmo::Reset();
        LoadingScreen::Reset();
        VulkanFont::DiscardFrame();
        VulkanDescriptorSets::Reset();
        VulkanCore::ResetMaterialPreviews();
        // Puts back the frame's Vulkan calls, as the end of a FrameCallRecorder does.
        VulkanFrameCalls::Restore();
    });
    return true;
}();

} // namespace

} // namespace testing_support
