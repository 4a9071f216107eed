/*
 * Takes the game through one whole headless run, from start-up through the state loop to shutdown,
 * and returns the text it printed. The current folder and the documents variable are changed
 * around the run, and the output is captured from before the caller's hook until after shutdown.
 */
#include "tests/support/StagedGame.h"

#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/Window.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testing_support {

std::string RunStagedGame(const GameState &state, const std::function<void()> &beforeStart) {
    namespace hl = platform::headless;
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    EXPECT_TRUE(std::filesystem::exists(stage / "folderLoc.txt"));
    hl::Reset();
    hl::SetScreenSize(320, 180);
    // Declared in the function's own scope, so the save folder still exists while SystemShutdown
    // runs.
    TempDir documents;
    setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(stage);

    CaptureOutput();
    if (beforeStart) {
        beforeStart();
    }
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    // Three rows make index 2 valid; with the current and next state both 2, the loop starts in
    // the given state.
    GameStateManager::States.resize(3);
    GameStateManager::States[2] = state;
    GameStateManager::CurrentState = GameStateManager::NextState = 2;
    GameStateManager::Run();
    SystemShutdown();
    const std::string output = TakeCapturedOutput();
    std::filesystem::current_path(previous);
    unsetenv("XDG_DOCUMENTS_DIR");
    return output;
}

} // namespace testing_support
