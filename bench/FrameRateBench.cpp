// Frame rates of the renderer against vkcube at 1600 x 900, in one run.
//   BM_ReferenceScene: a scene shaped like the demo level (a camera clearing with the skybox, a textured floor,
//     pillars and 32 textured crates, three lanterns, the sun with shadows, two point and two spot lights, SSAO and
//     fog from the shipped settings) drawn through the real passes. Counters: fps, each pass's GPU time from the
//     timestamps written at its end (averaged over the swap-chain images' last frames), their sum and the frame
//     time.
//   BM_Vkcube: vkcube's frames per second at the same size.
//   BM_GBufferInstances/N: the G-buffer pass with N small cubes in view.
//   BM_CombatLevel: the staged combat level, every enemy group woken at once, run pass by pass as the game's loop
//     runs it (its update with the enemies' trees, the physics and the renderer's gather, then its draw). The
//     player and the puppet are kept at full health so that the whole run is the one fight. Counters: fps and the
//     processor time of a frame.
// Run under a virtual X server (xvfb-run -a -s "-screen 0 1600x900x24") both present through a swap chain on the
// same display; without a display the engine draws offscreen and vkcube gets a virtual server of its own, and the
// label says so. Compare them with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true: the
// medians of interleaved repetitions.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameState.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "Platform/Backend.h"
#include "Platform/Clock.h"
#include "Platform/Win32.h"
#include "tests/support/LitScene.h"
#include "tools/demo_scenes/CombatLevelLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kVkcubeFrames = 600;
// Frames drawn before timing: the rebuilds for the scene's camera and lights, then frames on every image.
constexpr int kWarmUpFrames = 8;

// Texture and mesh slots of the staged lists that the scene uses.
constexpr uint32_t kFloorTexture = 2;
constexpr uint32_t kCrateTexture = 10;
constexpr uint32_t kPillarTexture = 11;
constexpr uint32_t kSkyRight = 3;

bool OnDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

// The renderer with its window of 1600 x 900 and the staged graphics assets, started once for the whole run (a
// swap chain on the display when there is one) and shut down at exit.
class Renderer {
public:
    static Renderer &Get() {
        static Renderer *renderer = new Renderer();
        return *renderer;
    }

    static void Frame() {
        VulkanCore::Update();
        VulkanCore::DrawFrame();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
        vkDeviceWaitIdle(VulkanCore::Device);
    }

    bool ready = false;
    bool presents = false;

private:
    Renderer() {
        AssetRoot = LUMENWICK_BENCH_ASSETS;
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        presents = OnDisplay() && platform::UseSdlBackend();
        if (!presents) {
            platform::UseHeadlessBackend();
        }
        Window::RegisterWindowClass(GetModuleHandleW(nullptr));
        Window::Token = Window::Create("Lumenwick", 1);
        ready = Window::Token != nullptr && VulkanCore::Init();
        if (!ready) {
            return;
        }
        SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(Window::Handle, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
        for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&msg);
        }
        VulkanCore::LoadGraphicsAssets();
        VulkanCore::CreateGraphicsResources();
        ready = GpuPassTimer::Start(static_cast<uint32_t>(VulkanCore::SwapChainImages.size()));
        std::atexit([] {
            if (VulkanCore::Device != VK_NULL_HANDLE) {
                vkDeviceWaitIdle(VulkanCore::Device);
            }
            VulkanCore::Shutdown();
            if (Window::Handle != nullptr) {
                DestroyWindow(Window::Handle);
            }
            MemoryPool::Free(Window::Token);
            Window::Token = nullptr;
            Window::Handle = nullptr;
        });
    }
};

VulkanRenderer *Mesh(testing_support::LitScene &scene, uint32_t mesh, uint32_t texture, const Vector3D &position,
                     const Vector3D &rotation, const Vector3D &scale, bool castShadows = true) {
    VulkanRenderer *renderer = scene.Object("Prop", position, rotation, scale)->AddComponent<VulkanRenderer>();
    renderer->indexMesh = VulkanMeshData{mesh};
    renderer->indexTexture = VulkanTextureData{texture};
    renderer->castShadows = castShadows;
    renderer->OnLoad();
    return renderer;
}

// The demo level's layout, grown to 40 meshes: floor, two pillars, 32 crates in stacks, three lanterns (frame and
// flame) and the lights.
std::unique_ptr<testing_support::LitScene> ReferenceScene() {
    auto scene = std::make_unique<testing_support::LitScene>();
    VulkanCamera *camera = scene->Camera({0.0f, 2.2f, -8.0f}, {0.0f, 1.2f, 4.0f});
    camera->fov = 50.0f;
    camera->clearWithSkybox = true;
    camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    camera->ambientColor = Color(0.22f, 0.22f, 0.26f, 1.0f);
    camera->indexRight = VulkanTextureData{kSkyRight};
    camera->indexLeft = VulkanTextureData{kSkyRight + 1};
    camera->indexTop = VulkanTextureData{kSkyRight + 2};
    camera->indexBottom = VulkanTextureData{kSkyRight + 3};
    camera->indexFront = VulkanTextureData{kSkyRight + 4};
    camera->indexBack = VulkanTextureData{kSkyRight + 5};

    VulkanRenderer *floor = Mesh(*scene, 0, kFloorTexture, {0.0f, 0.0f, 0.0f}, {}, {2.0f, 1.0f, 2.0f}, false);
    floor->tiling = Vector2D(4.0f, 4.0f);
    for (const float x : {-4.0f, 4.0f}) {
        Mesh(*scene, 2, kPillarTexture, {x, 0.0f, 4.0f}, {}, {1.0f, 1.0f, 1.0f});
    }
    for (int i = 0; i < 32; ++i) {
        const float x = static_cast<float>(i % 8) * 1.1f - 3.9f;
        const float y = static_cast<float>(i / 16) + 0.5f;
        const float z = static_cast<float>((i / 8) % 2) * 1.2f + 2.0f;
        Mesh(*scene, 1, kCrateTexture, {x, y, z}, {0.0f, static_cast<float>(i * 23 % 40), 0.0f}, {1.0f, 1.0f, 1.0f});
    }
    for (const Vector3D &at : {Vector3D(0.0f, 3.0f, 0.0f), Vector3D(2.5f, 0.0f, -3.0f), Vector3D(0.0f, 2.4f, -0.6f)}) {
        Mesh(*scene, VulkanMesh::kCubeSlot, kPillarTexture, at + Vector3D(0.0f, 0.5f, 0.0f), {}, {0.5f, 1.0f, 0.5f});
        VulkanRenderer *flame =
            Mesh(*scene, VulkanMesh::kSphereSlot, 0, at + Vector3D(0.0f, 0.35f, 0.0f), {}, {0.25f, 0.25f, 0.25f});
        flame->colorEmissive = Color(1.0f, 0.7f, 0.3f, 1.0f);
    }

    scene->Sun({50.0f, 35.0f, 0.0f}, 1.0f, true);
    for (const float x : {-3.0f, 3.0f}) {
        PointLight *light = scene->Object("Lamp", {x, 1.2f, 1.0f})->AddComponent<PointLight>();
        light->range = 6.0f;
        light->OnLoad();
    }
    for (int i = 0; i < 2; ++i) {
        SpotLight *light =
            scene->Object("Spot", {i == 0 ? -1.0f : 2.0f, 5.0f, 3.0f}, {90.0f, 0.0f, 0.0f})->AddComponent<SpotLight>();
        light->range = 9.0f;
        light->castShadows = true;
        light->OnLoad();
    }
    return scene;
}

// The processor time of every thread of the process so far, the driver's rasteriser threads with the rest: the
// work a frame costs, which other work on a shared machine stretches far less than it stretches the frame's time.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Per-pass GPU times of the last frame of every image (after a wait), averaged over the images, as counters; with
// their sum.
void PassCounters(benchmark::State &state) {
    std::map<std::string, double> totals;
    int timed = 0;
    for (uint32_t image = 0; image < VulkanCore::SwapChainImages.size(); ++image) {
        const std::vector<GpuPassTimer::PassTime> passes = GpuPassTimer::Read(image);
        for (const GpuPassTimer::PassTime &pass : passes) {
            totals[pass.name] += pass.milliseconds;
        }
        timed += passes.empty() ? 0 : 1;
    }
    double sum = 0.0;
    for (const auto &[name, milliseconds] : totals) {
        const double average = timed > 0 ? milliseconds / timed : 0.0;
        state.counters["ms " + name] = average;
        sum += average;
    }
    state.counters["ms passes"] = sum;
}

void BM_ReferenceScene(benchmark::State &state) {
    Renderer &renderer = Renderer::Get();
    if (!renderer.ready) {
        state.SkipWithError("the renderer or its timestamps could not start");
        return;
    }
    std::unique_ptr<testing_support::LitScene> scene = ReferenceScene();
    Renderer::Frames(kWarmUpFrames);

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        Renderer::Frame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double fps = static_cast<double>(state.iterations()) / elapsed.count();
    state.counters["fps"] = fps;
    state.counters["ms frame"] = 1000.0 / fps;
    state.counters["cpu ms frame"] =
        1000.0 * (ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    PassCounters(state);
    state.SetLabel(renderer.presents ? "swap chain on the display" : "offscreen");
    scene.reset();
    Renderer::Frames(2);
}
BENCHMARK(BM_ReferenceScene)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// vkcube on this process's display, or under a virtual X server of its own without one.
void BM_Vkcube(benchmark::State &state) {
    const std::string size = " --width " + std::to_string(kWidth) + " --height " + std::to_string(kHeight);
    const std::string vkcube = "vkcube --c " + std::to_string(kVkcubeFrames) + size + " > /dev/null 2>&1";
    const std::string command = OnDisplay() ? vkcube
                                            : "xvfb-run -a -s \"-screen 0 " + std::to_string(kWidth) + "x" +
                                                  std::to_string(kHeight) + "x24\" " + vkcube;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("vkcube did not run");
            return;
        }
        seconds += elapsed.count();
        state.SetIterationTime(elapsed.count());
    }
    state.counters["fps"] = kVkcubeFrames * static_cast<double>(state.iterations()) / seconds;
    state.SetLabel(OnDisplay() ? "swap chain on the display" : "its own virtual display");
}
BENCHMARK(BM_Vkcube)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// N cubes three hundredths of a unit wide (about five pixels) on a grid in front of the camera (no light but the
// sun, no shadows), and the G-buffer pass's time for them: what an instance costs beyond its few pixels. The growth
// per instance is the difference of two rows over their counts.
void BM_GBufferInstances(benchmark::State &state) {
    Renderer &renderer = Renderer::Get();
    if (!renderer.ready) {
        state.SkipWithError("the renderer or its timestamps could not start");
        return;
    }
    auto scene = std::make_unique<testing_support::LitScene>();
    scene->Camera({0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    scene->Sun({50.0f, 35.0f, 0.0f}, 1.0f, false);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 50) * 0.16f - 4.0f;
        const float y = static_cast<float>((i / 50) % 40) * 0.12f - 2.4f;
        const float z = static_cast<float>(i / 2000) * 0.5f;
        Mesh(*scene, VulkanMesh::kCubeSlot, 0, {x, y, z}, {0.0f, static_cast<float>(i * 7 % 90), 0.0f},
             {0.03f, 0.03f, 0.03f}, false);
    }
    Renderer::Frames(kWarmUpFrames);
    for (auto _ : state) {
        Renderer::Frame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    PassCounters(state);
    scene.reset();
    Renderer::Frames(2);
}
BENCHMARK(BM_GBufferInstances)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game's own part of its start-up and load step on the renderer's window, once for the run, from the staged
// folder as the game runs from its own (the scene list names its scenes from there, and the folder list gives the
// asset root the prefabs are read under): the key states,
// sound (on OpenAL's null device unless the environment picks one), the physics settings and collision matrix,
// every asset beside the renderer's, the component names and the scene list; the game's state row. Undone at exit
// before the renderer shuts down. False when the list names no combat level.
bool GameReady() {
    static const bool ready = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::error_code error;
        std::filesystem::current_path(std::filesystem::path(LUMENWICK_BENCH_ASSETS).parent_path().parent_path(), error);
        RawFolderLoader::Init();
        Input::InitKeyStates();
        SoundSystem::Init();
        FixedTimeStep = 0.016666668f;
        PhysicsVariables::Load();
        CollisionManager::LoadCollisionMatrix();
        SoundSystem::LoadGlobalProperties();
        AssetManager::LoadAllAssets();
        ComponentRegistry::RegisterTypeNames();
        std::sort(ComponentTypeNames.begin(), ComponentTypeNames.end(), ComponentRegistry::NameLess);
        std::sort(ComponentShortNames.begin(), ComponentShortNames.end(), ComponentRegistry::NameLess);
        SceneManager::Init();
        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
        GameStateManager::CurrentState = GameStateManager::NextState = 2;
        std::atexit([] {
            GameUnload();
            SoundSystem::Shutdown();
            Input::ClearKeyStates();
            Input::FreeKeyStates();
        });
        return std::any_of(SceneManager::ScenePaths.begin(), SceneManager::ScenePaths.end(), [](const std::string &p) {
            return SceneManager::SceneNameFromPath(p) == demo::combat::kScene;
        });
    }();
    return ready;
}

// The combat level loaded as the game's init step loads a listed scene, and every group of it woken.
bool EnterCombatLevel() {
    for (std::size_t i = 0; i < SceneManager::ScenePaths.size(); ++i) {
        if (SceneManager::SceneNameFromPath(SceneManager::ScenePaths[i]) == demo::combat::kScene) {
            SceneManager::CurrentSceneIndex = static_cast<int>(i);
            SceneManager::PendingScenePath = SceneManager::ScenePaths[i];
            SceneManager::PendingSceneName = demo::combat::kScene;
        }
    }
    GameInit();
    int woken = 0;
    for (const demo::combat::ActivatorFigure &figure : demo::combat::kActivators) {
        GameObject *object = ObjectRegistry::FindByName(figure.name);
        EnemyActivator *activator = object != nullptr ? object->GetComponent<EnemyActivator>() : nullptr;
        if (activator != nullptr) {
            activator->Activate();
            ++woken;
        }
    }
    return SceneManager::CurrentScene != nullptr && woken == static_cast<int>(demo::combat::kActivators.size());
}

GameCharacter *Character(const char *name) {
    GameObject *object = ObjectRegistry::FindByName(name);
    if (object == nullptr) {
        return nullptr;
    }
    for (Component *component : object->components_) {
        if (auto *character = dynamic_cast<GameCharacter *>(component)) {
            return character;
        }
    }
    return nullptr;
}

void BM_CombatLevel(benchmark::State &state) {
    Renderer &renderer = Renderer::Get();
    if (!renderer.ready || !GameReady()) {
        state.SkipWithError("the renderer or the game's content could not start");
        return;
    }
    // The game gives way without the focus (it minimises its window): the window must have it.
    for (int i = 0; i < 300 && GetFocus() != Window::Handle; ++i) {
        for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&msg);
        }
        platform::Sleep(10);
    }
    if (GetFocus() != Window::Handle || !EnterCombatLevel()) {
        GameFree();
        state.SkipWithError("no focus, or the combat level or its activators did not load");
        return;
    }
    GameCharacter *player = Character(kPlayerObjectName);
    GameCharacter *puppet = Character(kPuppetObjectName);
    const auto keepAlive = [&] {
        for (GameCharacter *character : {player, puppet}) {
            if (character != nullptr) {
                character->currHp_ = character->maxHp_;
            }
        }
    };
    FrameClock = static_cast<std::int32_t>(platform::clock());
    for (int i = 0; i < kWarmUpFrames; ++i) {
        keepAlive();
        GameStateManager::RunPass();
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        keepAlive();
        GameStateManager::RunPass();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const bool restarted = GameStateManager::NextState != GameStateManager::CurrentState;
    const double fps = static_cast<double>(state.iterations()) / elapsed.count();
    state.counters["fps"] = fps;
    state.counters["ms frame"] = 1000.0 / fps;
    state.counters["cpu ms frame"] =
        1000.0 * (ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.SetLabel(renderer.presents ? "swap chain on the display" : "offscreen");
    GameFree();
    GameStateManager::NextState = GameStateManager::CurrentState;
    Renderer::Frames(2);
    if (restarted) {
        state.SkipWithError("the level asked for a scene change during the run");
    }
}
BENCHMARK(BM_CombatLevel)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

} // namespace
