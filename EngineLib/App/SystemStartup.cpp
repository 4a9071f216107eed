/*
 * Takes the program from entry to exit. WinMain fills row 0 with idle callbacks, starts the
 * services, puts the game in row 2 and runs the state manager, then shuts everything down. The
 * memory pool is set up before the window and the other services and released after them, because
 * the window token goes back to it at shutdown.
 */
#include "EngineLib/App/SystemStartup.h"

#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

#include <algorithm>
#include <ctime>
#include <string>

int WinMain(HINSTANCE instance, HINSTANCE, char *, int) {
    // The module carries no accelerator table, so every translation attempt in the pump fails.
    GameStateManager::Accelerators = LoadAcceleratorsA(instance, "FontAccel");
    GameStateManager::LastMessage = MSG{};
    platform::srand(static_cast<unsigned int>(std::time(nullptr)));

    // The table only ever grows here, so rows already present beyond those assigned are kept.
    if (GameStateManager::States.empty()) {
        GameStateManager::States.resize(1);
    }
    GameStateManager::States[0] = GameState{NoOp, NoOp, NoOp, NoOp, NoOp, NoOp};
    GameStateManager::CurrentState = GameStateManager::NextState = 0;
    EditorMode = 0;

    SystemInitialize(instance, "Lumenwick");

    if (GameStateManager::States.size() < 3) {
        GameStateManager::States.resize(3);
    }
    GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
    GameStateManager::NextState = GameStateManager::CurrentState = 2;

    // ShowCursor lowers a counter and returns the new value, and the cursor is hidden only below
    // zero: a counter at 1 takes two calls.
    while (ShowCursor(FALSE) >= 0) {
    }

    if (GameStateManager::CurrentState != GS_QUIT) {
        GameStateManager::Run();
    }
    SystemShutdown();
    // For WM_QUIT, wParam is the exit code given to PostQuitMessage.
    return static_cast<int>(GameStateManager::LastMessage.wParam);
}

void SystemInitialize(HINSTANCE instance, const char *title) {
    EngineHooks::Install();
    SaveFolder::Create();
    CallTrace::Note("MemoryPool::AddPage");
    MemoryPool::AddPage(0x10000);

    Window::Instance = instance;
    // If registration returns 0, no window is created and the token is left as it was; GameUpdate
    // treats a null token as having no focus.
    if (Window::RegisterWindowClass(instance) != 0) {
        Window::Token = Window::Create(title, 1);
    }

    RawFolderLoader::Init();
    Input::InitKeyStates();
    VulkanCore::Init();

    // The loading screen draws through the renderer, so it comes after VulkanCore::Init.
    LoadingScreen::Begin();
    while (LoadingTimer < 0.6f) {
        LoadingScreen::Advance();
        LoadingScreen::DrawText("Initialising....0%", std::clamp(LoadingTimer / 0.6f, 0.0f, 1.0f));
        LoadingScreen::RenderFrame();
    }
    // Shows 0, 20, 40, 60 and 80; the sleeps alone pace the figures, not work done.
    for (int percent = 0; percent < 100; percent += 20) {
        LoadingScreen::DrawText("Initialising.... " + std::to_string(percent) + "%", 1.0f);
        LoadingScreen::RenderFrame();
        platform::Sleep(100);
    }

    SoundSystem::Init();
    FixedTimeStep = 0.016666668f;
    PhysicsVariables::Load();
    CollisionManager::LoadCollisionMatrix();
    SoundSystem::LoadGlobalProperties();
}

void SystemShutdown() {
    CallTrace::Note("MemoryPool::Free Window::Token");
    MemoryPool::Free(Window::Token);
    Window::Token = nullptr;
    SoundSystem::Shutdown();
    VulkanCore::Shutdown();
    CallTrace::Note("Input::ClearKeyStates");
    Input::ClearKeyStates();
    CallTrace::Note("Input::FreeKeyStates");
    Input::FreeKeyStates();
    // Comes last, so that blocks freed by the shutdowns above are not reported as leaks.
    CallTrace::Note("MemoryPool::ReportLeaksAndRelease");
    MemoryPool::ReportLeaksAndRelease();
}
