// Start-up, the game state's load and draw, and shut-down on the headless platform with the real renderer:
// the order of the calls, the loading texts and frames, and a pool left empty.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineHookSlots.h"
#include "tests/support/EngineState.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// The trace with each run of repeated loading steps (a text and a frame, or a frame alone) folded into one entry
// "<step> x N"; the folded counts are returned apart.
Trace Fold(const Trace &trace, std::vector<int> &counts) {
    Trace folded;
    std::size_t i = 0;
    while (i < trace.size()) {
        const bool pair =
            i + 1 < trace.size() && trace[i] == "Gizmo::DrawText" && trace[i + 1] == "VulkanCore::DrawFrame";
        if (pair || trace[i] == "VulkanCore::DrawFrame") {
            const std::size_t width = pair ? 2 : 1;
            int n = 0;
            while (i + width <= trace.size() && trace[i] == (pair ? "Gizmo::DrawText" : "VulkanCore::DrawFrame") &&
                   (!pair || trace[i + 1] == "VulkanCore::DrawFrame")) {
                i += width;
                ++n;
            }
            folded.push_back(pair ? "text and frame" : "frame");
            counts.push_back(n);
            continue;
        }
        folded.push_back(trace[i++]);
    }
    return folded;
}

class SystemStartup : public testing_support::EngineStateTest {};

TEST_F(SystemStartup, StartsLoadsDrawsAndShutsDownInOrder) {
    testing_support::TempDir dir;
    dir.Write("folderLoc.txt", "Raw asset folder\r\nRaw\r\n");
    dir.Write("Raw/Textures/grass.dds", "dds");
    CopyStagedShaders(dir.Path() / "Raw");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    setenv("XDG_DOCUMENTS_DIR", (dir.Path() / "Documents").c_str(), 1);

    Trace trace;
    CallTrace::Sink = &trace;
    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    const std::string startOutput = testing_support::TakeCapturedOutput();

    std::vector<int> counts;
    EXPECT_EQ(Fold(trace, counts),
              (Trace{"SaveFolder::Create", "MemoryPool::AddPage", "Window::RegisterWindowClass", "Window::Create",
                     "RawFolderLoader::Init", "Input::InitKeyStates", "VulkanCore::Init", "text and frame",
                     "SoundSystem::Init", "PhysicsVariables::Load", "CollisionManager::LoadCollisionMatrix",
                     "SoundSystem::LoadGlobalProperties"}));
    // The fade-in takes at least 0.6 s in steps of at most 0.05 s, then five counted steps follow.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_GE(counts[0], 12 + 5);
    EXPECT_NE(Window::Token, nullptr);
    EXPECT_NE(Input::CurrentKeyState, nullptr);
    EXPECT_FLOAT_EQ(FixedTimeStep, 0.016666668f);
    EXPECT_EQ(RawFolderLoader::TextureFiles, (std::vector<std::string>{"Raw\\Textures\\grass.dds"}));
    EXPECT_TRUE(SoundSystem::System) << "the audio layer runs (here on OpenAL's null output)";
    EXPECT_NE(startOutput.find("Warning: Raw\\GlobalSoundProperties.cfg could not be opened; every sound stays "
                               "silent\n"),
              std::string::npos)
        << startOutput;
    const std::size_t fadeIn = startOutput.find("Initialising....0%\n");
    const std::size_t steps = startOutput.find("Initialising.... 0%\nInitialising.... 20%\nInitialising.... 40%\n"
                                               "Initialising.... 60%\nInitialising.... 80%\n");
    EXPECT_NE(fadeIn, std::string::npos) << startOutput;
    EXPECT_NE(steps, std::string::npos) << startOutput;
    EXPECT_LT(fadeIn, steps);
    EXPECT_EQ(startOutput.find("100%"), std::string::npos);
    EXPECT_EQ(Gizmo::LastText.text, "Initialising.... 80%");
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.x, -0.975f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.y, 0.95f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.size, 5.0f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.lineSpacing, 50.0f);
    EXPECT_EQ(Gizmo::LastText.colour, Color(1.0f, 1.0f, 1.0f, 1.0f));

    trace.clear();
    counts.clear();
    GameLoad();
    // Without texture and mesh lists the renderer's load draws only its "Loading Misc..." step.
    EXPECT_EQ(Fold(trace, counts),
              (Trace{"VulkanCore::LoadGraphicsAssets", "Loading frame 0: Loading Misc...", "text and frame",
                     "VulkanCore::CreateGraphicsResources", "AssetManager::LoadAllAssets", "text and frame", "frame",
                     "ComponentRegistry::RegisterTypeNames", "GameConfig::Load", "SceneManager::Init"}));
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 1);
    EXPECT_GE(counts[1], 12); // "Loading Misc..." fading out over 0.6 s
    EXPECT_GE(counts[2], 16); // the loading animation over 0.8 s
    EXPECT_EQ(Gizmo::LastText.text, "Loading Misc...");
    EXPECT_FLOAT_EQ(Gizmo::LastText.colour.a, 0.0f);
    EXPECT_EQ(LoadingFrame, 59);

    trace.clear();
    GameDraw();
    EXPECT_EQ(trace, (Trace{"VulkanCore::DrawFrame", "FrameProfiler::Mark Render", "DebugOverlay::Draw"}));

    // The game state's unload frees what its load made (the behaviour-node prototypes among them).
    trace.clear();
    GameUnload();
    EXPECT_EQ(trace, (Trace{"AssetManager::UnloadAllAssets"}));

    trace.clear();
    testing_support::CaptureOutput();
    SystemShutdown();
    const std::string endOutput = testing_support::TakeCapturedOutput();
    EXPECT_EQ(trace, (Trace{"MemoryPool::Free Window::Token", "SoundSystem::Shutdown", "VulkanCore::Shutdown",
                            "Input::ClearKeyStates", "Input::FreeKeyStates", "MemoryPool::ReportLeaksAndRelease"}));
    EXPECT_FALSE(SoundSystem::System) << "the audio layer is released";
    EXPECT_TRUE(SoundSystem::SoundMap.empty());
    EXPECT_EQ(endOutput.find("Warning!! "), std::string::npos) << endOutput;
    EXPECT_EQ(Window::Token, nullptr);
    EXPECT_TRUE(MemoryPool::Pages.empty());

    std::filesystem::current_path(previous);
    unsetenv("XDG_DOCUMENTS_DIR");
}

// The game's own start-up installs the hooks the lower layers call up through, whatever the program held before.
TEST_F(SystemStartup, InstallsTheHooksTheLowerLayersCallUpThrough) {
    testing_support::TempDir dir;
    dir.Write("folderLoc.txt", "Raw asset folder\r\nRaw\r\n");
    std::filesystem::create_directories(dir.Path() / "Raw");
    CopyStagedShaders(dir.Path() / "Raw");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    setenv("XDG_DOCUMENTS_DIR", (dir.Path() / "Documents").c_str(), 1);
    testing_support::EmptyEngineHookSlots();

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    EXPECT_EQ(testing_support::EngineHookSlotsNotInstalled(), std::vector<std::string>{});
    SystemShutdown();
    testing_support::TakeCapturedOutput();

    std::filesystem::current_path(previous);
    unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace
