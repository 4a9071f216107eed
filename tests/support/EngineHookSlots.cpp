/*
 * Clears the engine's hook slots and reports by name those that do not hold the expected handler.
 * Both functions cover the same groups of slots, so a slot added to one belongs in the other as
 * well. They work straight on the engine's static slots and keep no state here. Plain function
 * pointers are compared by address, while the SceneManager hooks go through Holds, which looks
 * inside a std::function.
 */
#include "tests/support/EngineHookSlots.h"

#include "EngineLib/App/ParticleHomingHooks.h"
#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanMaterialPreviews.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/WaypointLabelHooks.h"
#include "EngineLib/Objects/AssetLoaders.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/ColliderTagHooks.h"

#include <functional>

namespace testing_support {

namespace {

// target gives a pointer to the stored callable only when its type is exactly void (*)(). An empty
// function or one that wraps a lambda gives null, so the answer is false even if that lambda would
// call the target.
bool Holds(const std::function<void()> &hook, void (*target)()) {
    const auto *held = hook.target<void (*)()>();
    return held != nullptr && *held == target;
}

} // namespace

void EmptyEngineHookSlots() {
    DebugDraw::Register(nullptr);
    // Assigning a fresh table through the returned reference puts every loader back to its default
    // at once, so a loader added to the table later needs no line here.
    AssetLoaders() = AssetLoaderTable{};
    WaypointGraph::Labels = {nullptr, nullptr};
    GameObject::BeforeTagChange = nullptr;
    GameObject::AfterTagChange = nullptr;
    ParticleSystem::HomingTargetVelocity = nullptr;
    SceneManager::Hooks = SceneManager::ChangeHooks{};
}

std::vector<std::string> EngineHookSlotsNotInstalled() {
    const AssetLoaderTable &loaders = AssetLoaders();
    // The flags are worked out while the array is built, so they describe the slots at the moment
    // of the call. The materialGraphLoaded row asks only for a non-null entry: whatever function
    // is there counts as installed.
    const struct {
        const char *name;
        bool installed;
    } slots[] = {
        {"DebugDraw", DebugDraw::Active() == Gizmo::Drawer()},
        {"AssetLoaders.textureFiles", loaders.textureFiles == &VulkanTexture::LoadFiles},
        {"AssetLoaders.meshFiles", loaders.meshFiles == &VulkanMesh::LoadFiles},
        {"AssetLoaders.materialGraphMade", loaders.materialGraphMade == &VulkanMaterialPreviews::Register},
        {"AssetLoaders.materialGraphLoaded", loaders.materialGraphLoaded != nullptr},
        {"WaypointGraph::Labels.addText", WaypointGraph::Labels.addText == &WaypointLabelHooks::AddText},
        {"WaypointGraph::Labels.setTextShown", WaypointGraph::Labels.setTextShown == &WaypointLabelHooks::SetTextShown},
        {"GameObject::BeforeTagChange", GameObject::BeforeTagChange == &ColliderTagHooks::BeforeTagChange},
        {"GameObject::AfterTagChange", GameObject::AfterTagChange == &ColliderTagHooks::AfterTagChange},
        {"ParticleSystem::HomingTargetVelocity",
         ParticleSystem::HomingTargetVelocity == &ParticleHomingHooks::TargetVelocity},
        {"SceneManager::Hooks.forgetPausedSounds",
         Holds(SceneManager::Hooks.forgetPausedSounds, &UIManager::ForgetPausedSounds)},
        {"SceneManager::Hooks.forgetEvents", Holds(SceneManager::Hooks.forgetEvents, &Event::ForgetAll)},
        {"SceneManager::Hooks.forgetEngagedEnemies",
         Holds(SceneManager::Hooks.forgetEngagedEnemies, &AIDirector::ForgetEngagedEnemies)},
        {"SceneManager::Hooks.stopPausedSounds",
         Holds(SceneManager::Hooks.stopPausedSounds, &UIManager::StopPausedSounds)},
        {"SceneManager::Hooks.resumePausedSounds",
         Holds(SceneManager::Hooks.resumePausedSounds, &UIManager::ResumePausedSounds)},
    };
    std::vector<std::string> missing;
    for (const auto &slot : slots) {
        if (!slot.installed) {
            missing.emplace_back(slot.name);
        }
    }
    return missing;
}

} // namespace testing_support
