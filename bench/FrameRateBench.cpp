// Frames per second of a reference scene drawn through the renderer's real camera passes at 1600 x 900 on the
// headless (offscreen) target: one camera, 200 mesh instances of 10 meshes, one directional, ten point and four
// spot lights, four particle systems, twenty sprites and five texts. Each pass's GPU time comes from timestamps
// written after it, averaged over the measured frames. In the same run the reference program vkcube draws 1200
// frames at the same size under a virtual X server; its frame rate and the ratio of ours to it are reported.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/LitScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kVkcubeFrames = 1200;

// Seconds vkcube takes for its frames at our size under its own virtual X server; negative when it cannot run.
double VkcubeSeconds() {
    const std::string command = "xvfb-run -a -s \"-screen 0 " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                "x24\" vkcube --c " + std::to_string(kVkcubeFrames) + " --width " +
                                std::to_string(kWidth) + " --height " + std::to_string(kHeight) + " > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return status == 0 ? elapsed.count() : -1.0;
}

// The renderer on the headless backend with a 1600 x 900 window, and the reference scene in it.
class ReferenceScene {
public:
    ReferenceScene() {
        AssetRoot = LUMENWICK_BENCH_ASSETS;
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        platform::UseHeadlessBackend();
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
        Build();
    }
    ~ReferenceScene() {
        scene_.reset();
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
    }
    ReferenceScene(const ReferenceScene &) = delete;
    ReferenceScene &operator=(const ReferenceScene &) = delete;

    // The particle systems' step, then the gather and the frame.
    void Frame() {
        for (ParticleSystem *system : systems_) {
            system->OnUpdate();
        }
        VulkanCore::Update();
        VulkanCore::DrawFrame();
    }

    bool ready = false;

private:
    void Build() {
        scene_ = std::make_unique<testing_support::LitScene>();
        scene_->Camera({0.0f, 6.0f, -16.0f}, {0.0f, 0.0f, 4.0f});
        scene_->camera->clearColor = Color(0.2f, 0.25f, 0.3f, 1.0f);

        // Ten meshes: the four built-in ones and the six staged files.
        std::vector<int32_t> meshes = {VulkanMesh::kQuadSlot, VulkanMesh::kCubeSlot, VulkanMesh::kSphereSlot,
                                       VulkanMesh::kConeSlot};
        for (const char *file : {"Crate", "FloorTile", "Pillar", "Ramp", "SkinnedBar", "Step"}) {
            const int32_t slot = MeshFreeSlots.empty() ? -1 : MeshFreeSlots.front();
            VulkanMesh::LoadFile(AssetRoot + "Meshes/" + file + ".boi");
            meshes.push_back(
                slot >= 0 && MeshSlots[static_cast<size_t>(slot)].slotIndex == slot ? slot : VulkanMesh::kCubeSlot);
        }
        scene_->Floor();
        for (int i = 0; i < 200; ++i) {
            const float x = static_cast<float>(i % 20) - 9.5f;
            const float z = static_cast<float>(i / 20) * 1.5f - 2.0f;
            VulkanRenderer *renderer =
                scene_->Object("Prop", {x, 0.4f, z}, {0.0f, static_cast<float>(i * 17), 0.0f}, {0.6f, 0.6f, 0.6f})
                    ->AddComponent<VulkanRenderer>();
            renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(meshes[static_cast<size_t>(i % 10)])};
            renderer->castShadows = true;
            renderer->OnLoad();
        }
        scene_->Sun({50.0f, 30.0f, 0.0f}, 1.0f, true);
        for (int i = 0; i < 10; ++i) {
            PointLight *light =
                scene_->Object("Lamp", {static_cast<float>(i) * 2.0f - 9.0f, 1.5f, static_cast<float>(i % 5) * 3.0f})
                    ->AddComponent<PointLight>();
            light->range = 4.0f;
            light->intensity = 2.0f;
            light->color = Color(1.0f, 0.8f, 0.6f, 1.0f);
            light->OnLoad();
        }
        for (int i = 0; i < 4; ++i) {
            SpotLight *light =
                scene_->Object("Spot", {static_cast<float>(i) * 5.0f - 7.5f, 6.0f, 4.0f}, {-90.0f, 0.0f, 0.0f})
                    ->AddComponent<SpotLight>();
            light->range = 10.0f;
            light->intensity = 3.0f;
            light->castShadows = true;
            light->enableGodRays = i == 0;
            light->OnLoad();
        }
        // Four particle systems that spawn 64 long-lived particles each at their first step.
        for (int i = 0; i < 4; ++i) {
            ParticleSystem *system = scene_->Object("Sparks", {static_cast<float>(i) * 4.0f - 6.0f, 2.0f, 0.0f})
                                         ->AddComponent<ParticleSystem>();
            system->spawnAmount = 64;
            system->spawnInterval = 1.0e6f;
            system->lifetime = Vector2D(1.0e6f, 1.0e6f);
            system->startSize = Vector2D(0.15f, 0.15f);
            system->endSize = Vector2D(0.15f, 0.15f);
            system->OnLoad();
            system->CreateInstanceBuffer();
            system->OnInit();
            system->Play();
            systems_.push_back(system);
        }
        for (int i = 0; i < 20; ++i) {
            SpriteRenderer *sprite = scene_
                                         ->Object("Sprite", {static_cast<float>(i % 10) * 1.8f - 8.0f,
                                                             3.5f + static_cast<float>(i / 10), 6.0f})
                                         ->AddComponent<SpriteRenderer>();
            sprite->worldSpace = true;
            sprite->sortingOrder = i;
            sprite->color = Color(0.3f + 0.03f * static_cast<float>(i), 0.5f, 0.9f, 1.0f);
            sprite->OnLoad();
        }
        FontSlots[1].Load(1, AssetRoot + "Fonts/DejaVuSans.cft");
        for (int i = 0; i < 5; ++i) {
            FontRenderer *text =
                scene_->Object("Text", {static_cast<float>(i) * 3.0f - 6.0f, 5.5f, 6.0f})->AddComponent<FontRenderer>();
            text->textMultiline.text = "Lantern " + std::to_string(i);
            text->fontSize = 40.0f;
            text->indexFont.fontIndex = 1;
            text->OnLoad();
        }
    }

    std::unique_ptr<testing_support::LitScene> scene_;
    std::vector<ParticleSystem *> systems_;
};

void BM_ReferenceSceneFrames(benchmark::State &state) {
    ReferenceScene scene;
    if (!scene.ready || !GpuPassTimer::Start(static_cast<uint32_t>(VulkanCore::SwapChainImages.size()))) {
        state.SkipWithError("the renderer or its timestamps could not start");
        return;
    }
    // The first frames rebuild for the scene's camera and lights.
    for (int i = 0; i < 5; ++i) {
        scene.Frame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.Frame();
    }
    vkDeviceWaitIdle(VulkanCore::Device);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double fps = static_cast<double>(state.iterations()) / elapsed.count();
    state.counters["fps"] = fps;

    // Per-pass GPU times: after the wait every image holds the timestamps of the last frame drawn into it; the
    // average over the images.
    std::map<std::string, double> totals;
    int timed = 0;
    for (uint32_t image = 0; image < VulkanCore::SwapChainImages.size(); ++image) {
        const std::vector<GpuPassTimer::PassTime> passes = GpuPassTimer::Read(image);
        for (const GpuPassTimer::PassTime &pass : passes) {
            totals[pass.name] += pass.milliseconds;
        }
        timed += passes.empty() ? 0 : 1;
    }
    for (const auto &[name, milliseconds] : totals) {
        state.counters["ms " + name] = timed > 0 ? milliseconds / timed : 0.0;
    }

    const double seconds = VkcubeSeconds();
    if (seconds > 0.0) {
        const double vkcubeFps = kVkcubeFrames / seconds;
        state.counters["vkcube fps"] = vkcubeFps;
        state.counters["fps / vkcube fps"] = fps / vkcubeFps;
    } else {
        state.SetLabel("vkcube did not run");
    }
}
BENCHMARK(BM_ReferenceSceneFrames)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
