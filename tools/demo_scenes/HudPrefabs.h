#pragma once
// The HUD's prefabs: "HUD" (the player's health bar, the two overlays, the screen flash, the puppet's indicator and
// distance display, the revive prompt) and the three control prompts "Deploy Prompt", "Return Prompt" and
// "Attack Prompt".

namespace demo {

// Writes the four prefabs into Assets\Prefabs. False when a file was not written or a picture they name is not in
// the UI's texture catalogue.
bool WriteHudPrefabs();

} // namespace demo
