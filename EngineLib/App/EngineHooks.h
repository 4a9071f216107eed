#pragma once

// The hooks through which a lower layer calls up into a higher one, all filled here and nowhere else, from the
// application layer, which sees every layer:
//   DebugDraw's drawer            the renderer's gizmo            (Core -> Graphics)
//   AssetLoaders()                the renderer's texture, mesh and material-preview loaders (Objects -> Graphics)
//   WaypointGraph::Labels         the label objects' text         (Objects -> Graphics)
//   GameObject::Before/AfterTagChange  the colliders' tag lists   (Objects -> Physics)
//   ParticleSystem::HomingTargetVelocity  the target's rigid body (Graphics -> Physics)
//   SceneManager::Hooks           paused sounds and level events on a scene change (Objects -> UI, Level)
// A new hook is a slot in the lower layer, empty until Install fills it; nothing fills a hook during static
// initialisation.
namespace EngineHooks {

// Fills every hook above. Start-up calls it before any service starts, the test programs before their first test;
// the engine-state reset calls it again after its resets, which empty some of the slots. Calling it twice changes
// nothing.
void Install();

} // namespace EngineHooks
