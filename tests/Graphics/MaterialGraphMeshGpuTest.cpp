// Mesh renderers that name a material graph, through the whole frame: the graph's preview is rendered, the gather
// hands the preview's targets to the renderer's instance, the G-buffer samples them, and the camera's lit image
// shows the graph's colour on the mesh.
#include "EngineLib/Graphics/MaterialGraph.h"
#include "EngineLib/Graphics/MaterialNode.h"
#include "EngineLib/Graphics/MaterialPreviewPlan.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/Window.h"
#include "EngineLib/Objects/AssetManager.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;
using testing_support::Pixel;

class MaterialGraphMeshGpuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        // A small headless window, so that the frames (and the camera targets) are 320 x 180.
        platform::UseHeadlessBackend();
        ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        testing_support::CaptureOutput();
        const bool initialised = VulkanCore::Init();
        testing_support::TakeCapturedOutput();
        ASSERT_TRUE(initialised);
        SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(Window::Handle, nullptr, 0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight), SWP_NOZORDER);
        for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
            DispatchMessageA(&msg);
        }
    }
    void TearDown() override {
        scene_.reset();
        testing_support::CaptureOutput();
        VulkanCore::Shutdown();
        testing_support::TakeCapturedOutput();
        for (MaterialGraph *graph : graphs_) {
            AssetManager::MaterialGraphMap.erase(graph->uid_);
            MemoryPool::Delete(graph);
        }
        DestroyWindow(Window::Handle);
        MemoryPool::Free(Window::Token);
        Window::Token = nullptr;
        Window::Handle = nullptr;
        Window::ResizeHook = Window::NoOp;
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    }

    // A graph as the asset manager leaves it after reading its file: constructed (which registers its preview),
    // entered in the graph map, its preview made. Output 0, the albedo, is one constant colour; the other four
    // outputs are unconnected.
    uint64_t ConstantColourGraph(uint64_t uid, const Color &colour) {
        MaterialGraph *graph = MemoryPool::New<MaterialGraph>("Constant" + std::to_string(uid), uid);
        graphs_.push_back(graph);
        AssetManager::MaterialGraphMap[uid] = graph;
        MaterialNode *node = MemoryPool::New<MaterialNode>();
        node->trueType = 1;
        node->vulkanType = MaterialPreviewPlan::kConstantCode;
        node->value = colour;
        graph->nodes.push_back(node);
        graph->outputNode->dependencies = {0, -1, -1, -1, -1};
        graph->outputNode->dependencyIndexes = {0, 0, 0, 0, 0};
        VulkanCore::CreateMaterialPreview(uid);
        return uid;
    }

    // The game's update and draw, until the rebuilds the camera and the previews asked for are done and frames
    // were drawn with everything.
    static void Frames(int count = 3) {
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            VulkanCore::Update();
            VulkanCore::DrawFrame();
        }
        testing_support::TakeCapturedOutput();
    }

    // The lit colour at the middle of the front face of the unit box centred at centre.
    std::array<int, 3> FrontFaceColour(const LitImage &image, const Vector3D &centre) const {
        const Pixel pixel = scene_->ScreenOf({centre.x, centre.y, centre.z - 0.5f}, kWidth, kHeight);
        EXPECT_GT(pixel.x, 0);
        EXPECT_GT(pixel.y, 0);
        EXPECT_LT(pixel.x, static_cast<int>(kWidth) - 1);
        EXPECT_LT(pixel.y, static_cast<int>(kHeight) - 1);
        return image.Colour(pixel.x, pixel.y);
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    std::vector<MaterialGraph *> graphs_;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
};

// Three boxes side by side, their front faces lit alike by a light behind the camera: the middle one without a
// graph or texture (white albedo), the outer two naming graphs of two different constant colours. Each outer box
// shows its own graph's colour, scaled channel by channel by the light the white box receives: neither one colour
// everywhere nor one texture for every graph gives that.
TEST_F(MaterialGraphMeshGpuTest, AMeshNamingAConstantColourGraphShowsThatColourInTheCamerasImage) {
    struct Case {
        const char *name;
        uint64_t uid;
        Color colour;
        Vector3D centre;
    };
    const Case cases[] = {
        {"orange", 0x4000000000000a01ull, Color(0.8f, 0.3f, 0.1f, 1.0f), {-1.6f, 0.0f, 0.0f}},
        {"blue", 0x4000000000000a02ull, Color(0.1f, 0.45f, 0.9f, 1.0f), {1.6f, 0.0f, 0.0f}},
    };
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    const Vector3D whiteCentre{0.0f, 0.0f, 0.0f};
    scene_->Box(whiteCentre, {1.0f, 1.0f, 1.0f});
    for (const Case &c : cases) {
        ConstantColourGraph(c.uid, c.colour);
        VulkanRenderer *box = scene_->Box(c.centre, {1.0f, 1.0f, 1.0f});
        box->indexMaterialGraph.graphUid = c.uid;
    }
    // Travelling along +z, away from the camera: straight onto the three front faces.
    scene_->Sun({0.0f, 0.0f, 0.0f}, 0.6f, false);
    Frames();
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty()) << "both previews were drawn";

    const LitImage image = scene_->ReadLitImage();
    ASSERT_EQ(image.pixels.size(), size_t{4} * kWidth * kHeight);
    const std::array<int, 3> white = FrontFaceColour(image, whiteCentre);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(white[static_cast<size_t>(channel)], 100) << "the white box is lit, channel " << channel;
        EXPECT_LT(white[static_cast<size_t>(channel)], 250) << "and not saturated, channel " << channel;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<int, 3> seen = FrontFaceColour(image, c.centre);
        const std::array<float, 3> albedo = {c.colour.r, c.colour.g, c.colour.b};
        for (size_t channel = 0; channel < 3; ++channel) {
            const float expected = albedo[channel] * static_cast<float>(white[channel]);
            EXPECT_NEAR(static_cast<float>(seen[channel]), expected, 8.0f)
                << "channel " << channel << ": " << seen[0] << ", " << seen[1] << ", " << seen[2] << " against white "
                << white[0] << ", " << white[1] << ", " << white[2];
        }
    }
}

} // namespace
