#pragma once
// The HUD's and the prompts' content as the prefabs hold it: the prefab and object names that only the content and
// its tests share (the names the HUD's code looks up are in EngineLib/GameSystems/UI/HudNames.h), the collision layer
// of the prompts' volumes and where the levels place the HUD and the prompts.
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>

namespace demo::hud {

// The prefabs.
inline constexpr const char *kHudPrefab = "HUD";
inline constexpr const char *kDeployPrompt = "Deploy Prompt";
inline constexpr const char *kReturnPrompt = "Return Prompt";
inline constexpr const char *kAttackPrompt = "Attack Prompt";

// The HUD's own objects, children of its root, which carries the puppet's distance display.
inline constexpr const char *kHealthBar = "PlayerHealthBar"; // the player's bar and its three sprites
inline constexpr const char *kLowHealthOverlay = "LowHealthOverlay";
inline constexpr const char *kDeadPuppetOverlay = "DeadPuppetOverlay";
inline constexpr const char *kRevivePrompt = "Revive Prompt";
// The marker below the indicator visuals that the distance display tints.
inline constexpr const char *kIndicatorMarker = "IndicatorMarker";

// The prompts' trigger volumes are on this layer, which meets the player and the puppet (CollisionMatrix.cfg).
inline constexpr const char *kPromptLayer = "Prompt";

// Scene uids of the instances: the HUD's objects follow its root's uid, a prompt's follow its own.
inline constexpr std::uint64_t kLanternHallHudUid = 3801;
inline constexpr std::uint64_t kLanternHallDeployPromptUid = 3901;
inline constexpr std::uint64_t kLanternHallReturnPromptUid = 3921;
inline constexpr std::uint64_t kGardenWalkHudUid = 2701;

// Lantern Hall's two prompt volumes stand in the west of the hall, where the demo's autoplay never goes (it keeps to
// x >= 0): the deploy prompt south of the west pillar, the return prompt north-west of it. A volume is a box of
// kPromptVolume on each side of its centre on the floor, up to kPromptHeight.
inline const Vector3D kDeployPromptAt{-7.0f, 0.0f, -2.5f};
inline const Vector3D kReturnPromptAt{-7.5f, 0.0f, 6.5f};
inline constexpr float kPromptVolume = 1.75f;
inline constexpr float kPromptHeight = 3.0f;

} // namespace demo::hud
