#include "EngineLib/App/EngineHooks.h"

#include "EngineLib/App/ParticleHomingHooks.h"
#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/RendererAssetLoaders.h"
#include "EngineLib/Graphics/WaypointLabelHooks.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/ColliderTagHooks.h"

namespace EngineHooks {

void Install() {
    DebugDraw::Register(Gizmo::Drawer());
    RendererAssetLoaders::Fill();
    WaypointGraph::Labels = {&WaypointLabelHooks::AddText, &WaypointLabelHooks::SetTextShown};
    GameObject::BeforeTagChange = &ColliderTagHooks::BeforeTagChange;
    GameObject::AfterTagChange = &ColliderTagHooks::AfterTagChange;
    ParticleSystem::HomingTargetVelocity = &ParticleHomingHooks::TargetVelocity;

    SceneManager::Hooks.forgetPausedSounds = &UIManager::ForgetPausedSounds;
    SceneManager::Hooks.forgetEvents = &Event::ForgetAll;
    SceneManager::Hooks.forgetEngagedEnemies = &AIDirector::ForgetEngagedEnemies;
    SceneManager::Hooks.stopPausedSounds = &UIManager::StopPausedSounds;
    SceneManager::Hooks.resumePausedSounds = &UIManager::ResumePausedSounds;
}

namespace {

// The program's start state has the hooks in place: a reset that emptied a slot (the scene manager's, the player's)
// or a test that swapped one leaves them installed again.
const StateReset kHooksReset(ResetStage::Hooks, "EngineHooks", &Install);

} // namespace

} // namespace EngineHooks
