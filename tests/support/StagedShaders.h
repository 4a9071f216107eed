#pragma once
#include <filesystem>

// Copies the compiled shaders of the staged asset folder into the "Shaders" folder of an asset root of a test's
// own, so that the renderer starts from that root as it does from the game's.
void CopyStagedShaders(const std::filesystem::path &assetRoot);
