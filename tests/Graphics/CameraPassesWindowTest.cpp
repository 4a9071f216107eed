// A lit scene in the game's window on the X server: the camera passes record for the window's swap chain (four or
// five images) and their lit image reaches the screen. The screen is read back with a screenshot of the X display.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/CharacterFigures.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowCleanup.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererWindow.h"
#include "tests/support/SkinnedFigure.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::LitImage;
using testing_support::Pixel;

constexpr uint32_t kScreenWidth = 1600;
constexpr uint32_t kScreenHeight = 900;

// The whole X screen as ImageMagick reads it (R, G, B, A); empty when the screenshot fails. With
// LUMENWICK_SCREENSHOT_DIR set, the picture is also kept there under the name given, to be looked at.
LitImage Screenshot(const testing_support::TempDir &dir, const std::string &keepAs = "") {
    return testing_support::ScreenshotOfDisplay(dir, "shot", kScreenWidth, kScreenHeight, keepAs);
}

class CameraPassesWindow : public testing::Test {
protected:
    void SetUp() override {
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        ASSERT_NO_FATAL_FAILURE(testing_support::OpenRendererWindow(kScreenWidth));
        ASSERT_FALSE(VulkanCore::Headless());
    }
    void TearDown() override {
        scene_.reset();
        const int32_t figureSlot = figure_ != nullptr ? figure_->slot : -1;
        figure_.reset();
        std::vector<int32_t> characterSlots;
        for (auto *rig : {&player_, &puppet_}) {
            if (*rig != nullptr && (*rig)->slot >= 0) {
                characterSlots.push_back((*rig)->slot);
            }
            rig->reset();
        }
        if (VulkanCore::Instance != VK_NULL_HANDLE) {
            testing_support::CaptureOutput();
            VulkanCore::Shutdown();
            testing_support::TakeCapturedOutput();
        }
        // Shut-down freed the buffers of every mesh slot; the loaded figure leaves no record behind.
        if (figureSlot >= 0) {
            MeshSlots[static_cast<size_t>(figureSlot)] = VulkanMesh();
        }
        for (int32_t slot : characterSlots) {
            MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
        }
        testing_support::CloseGameWindow();
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    }
    static void Frames(int count) {
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            testing_support::PumpFor(1);
            VulkanCore::Update();
            VulkanCore::DrawFrame();
        }
        vkDeviceWaitIdle(VulkanCore::Device);
        testing_support::TakeCapturedOutput();
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    std::unique_ptr<testing_support::SkinnedFigure> figure_;
    std::unique_ptr<testing_support::CharacterFigures> player_;
    std::unique_ptr<testing_support::CharacterFigures> puppet_;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
};

} // namespace

// A floor with a shadow-casting crate, the sun, a blue point light on the left and a red spot light with god rays
// on the right. The screen shows the floor blue under the point light and red under the spot light, the crate's
// sunlit face brighter than its other face, and black where nothing is drawn.
TEST_F(CameraPassesWindow, ALitSceneReachesTheWindow) {
    EXPECT_GE(VulkanCore::SwapChainImages.size(), 4u) << "the window's swap chain, not the offscreen images";
    scene_->Camera({0.0f, 3.0f, -8.0f}, {0.0f, 0.5f, 0.0f});
    scene_->Floor();
    scene_->Box({0.0f, 0.75f, 0.0f}, {1.5f, 1.5f, 1.5f}, true, {0.0f, 30.0f, 0.0f});
    scene_->Sun({50.0f, 30.0f, 0.0f}, 0.5f, true);
    PointLight *lamp = scene_->Object("Lamp", {-3.5f, 0.6f, 0.0f})->AddComponent<PointLight>();
    lamp->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    lamp->range = 3.0f;
    lamp->intensity = 1.5f;
    lamp->OnLoad();
    SpotLight *spot = scene_->Object("Spot", {3.5f, 4.0f, 0.5f}, {-90.0f, 0.0f, 0.0f})->AddComponent<SpotLight>();
    spot->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    spot->range = 8.0f;
    spot->intensity = 2.0f;
    spot->castShadows = true;
    spot->enableGodRays = true;
    spot->marchDistance = 0.05f;
    spot->marchFactor = 0.004f;
    spot->OnLoad();
    Frames(6);

    testing_support::TempDir dir;
    const LitImage screen = Screenshot(dir);
    ASSERT_EQ(screen.pixels.size(), size_t{kScreenWidth} * kScreenHeight * 4) << "no screenshot";
    const auto at = [&](const Vector3D &world) { return scene_->ScreenOf(world, kScreenWidth, kScreenHeight); };
    const Pixel underLamp = at({-3.5f, 0.0f, 0.0f});
    const Pixel underSpot = at({3.5f, 0.0f, 0.5f});
    const std::array<int, 3> blue = screen.Colour(underLamp.x, underLamp.y);
    const std::array<int, 3> red = screen.Colour(underSpot.x, underSpot.y);
    EXPECT_GT(blue[2], blue[0] + 40) << "the point light's floor is blue";
    EXPECT_GT(red[0], red[2] + 40) << "the spot light's floor is red";
    // The sun travels along +x, +z and down: it lights the crate's face turned to -z (normal (-0.5, 0, -0.87)) and
    // only grazes its face turned to +x (normal (0.87, 0, -0.5)). The centres of the two faces:
    const Pixel sunFace = at({-0.375f, 0.75f, -0.65f});
    const Pixel otherFace = at({0.65f, 0.75f, -0.375f});
    const float sunSide = screen.Luminance(sunFace.x, sunFace.y, 3);
    const float otherSide = screen.Luminance(otherFace.x, otherFace.y, 3);
    EXPECT_GT(sunSide, 1.5f * otherSide) << sunSide << " against " << otherSide;
    // The top of the screen looks over the floor's far edge at nothing.
    EXPECT_LT(screen.Luminance(static_cast<int>(kScreenWidth) / 4, 10, 3), 8.0f);
}

// The generated test figure in the window, a third of the way into its wave: the right arm raised, the forearm
// turned part of the way between two baked frames, the green hand box at the top of it, on a floor under a sun with
// shadows. The hand's pixels on the screen are where its bone object is, above the head.
TEST_F(CameraPassesWindow, TheTestFigureMidClipReachesTheWindow) {
    scene_->Camera({0.0f, 1.3f, -3.4f}, {0.0f, 1.1f, 0.0f});
    scene_->Floor();
    scene_->Sun({45.0f, 30.0f, 0.0f}, 0.8f, true);
    figure_ = std::make_unique<testing_support::SkinnedFigure>();
    ASSERT_TRUE(figure_->Load(*scene_));
    figure_->renderer->castShadows = true;
    figure_->animator->Play("Figure_Wave", Animator::kBaseLayer);
    figure_->Advance(0.0f);
    figure_->Advance(0.3f);
    const float frame = figure_->animator->layers_.at(Animator::kBaseLayer).currentFrame;
    EXPECT_NEAR(frame, 13.2f, 1e-4f) << "between the wave's second and third frames";
    Frames(6);

    testing_support::TempDir dir;
    const LitImage screen = Screenshot(dir, "TestFigureMidClip.png");
    ASSERT_EQ(screen.pixels.size(), size_t{kScreenWidth} * kScreenHeight * 4) << "no screenshot";
    const testing_support::PixelCentroid hand = testing_support::CentroidOf(screen, testing_support::IsFigureHand);
    EXPECT_GT(hand.count, 200) << "the hand box is on the screen";
    GameObject *bone = figure_->BoneObject("hand_R");
    ASSERT_NE(bone, nullptr);
    const Pixel boneOnScreen = scene_->ScreenOf(bone->transform_.GetPosition(), kScreenWidth, kScreenHeight);
    EXPECT_LT(std::hypot(hand.x - static_cast<float>(boneOnScreen.x), hand.y - static_cast<float>(boneOnScreen.y)),
              8.0f)
        << "hand box at (" << hand.x << ", " << hand.y << "), its bone object at (" << boneOnScreen.x << ", "
        << boneOnScreen.y << ")";
    // The hand is raised: above the figure's head on the screen.
    const Pixel head = scene_->ScreenOf({0.0f, 1.74f, 0.0f}, kScreenWidth, kScreenHeight);
    EXPECT_LT(hand.y, static_cast<float>(head.y));
}

// The two characters side by side on a floor in the sunlight, each in three clips: the player walking, swinging its
// heavy attack with both arms overhead and lying dead; the puppet hovering in its fighting stance, at the top of its
// mounted attack's rise and fallen. Every figure is on the screen (against a frame without them), and the fallen
// ones reach less high than the others.
TEST_F(CameraPassesWindow, TheCharactersStandSideBySideInThreeClipsEach) {
    scene_->Camera({0.5f, 1.8f, -9.0f}, {0.5f, 1.0f, 0.0f});
    scene_->Floor();
    // No shadows: a figure's shadow on the floor would count as that figure's, or a neighbour's, pixels.
    scene_->Sun({40.0f, 25.0f, 0.0f}, 0.9f, false);
    player_ = std::make_unique<testing_support::CharacterFigures>();
    puppet_ = std::make_unique<testing_support::CharacterFigures>();
    ASSERT_TRUE(player_->Load("Player", "MC_"));
    ASSERT_TRUE(puppet_->Load("Puppet", "Puppet_"));
    struct Placed {
        bool player;
        const char *clip;
        float fraction;
        float x;
        bool fallen;
    };
    const Placed placed[] = {
        {true, PlayerClip::kWalkFront, 0.5f, -3.2f, false},     {true, PlayerClip::kHeavyAttack, 0.35f, -2.0f, false},
        {true, PlayerClip::kDeath, 1.0f, -0.8f, true},          {false, PuppetClip::kIdleOffense, 0.5f, 0.8f, false},
        {false, PuppetClip::kMountedAttack, 0.8f, 2.5f, false}, {false, PuppetClip::kDeath, 1.0f, 4.2f, true}};
    std::vector<testing_support::CharacterFigures::Figure> figures;
    for (const Placed &p : placed) {
        testing_support::CharacterFigures &rig = p.player ? *player_ : *puppet_;
        figures.push_back(rig.Add(*scene_, {p.x, 0.0f, 0.0f}));
        testing_support::CharacterFigures::Pose(figures.back(), p.clip, p.fraction);
    }
    Frames(6);
    testing_support::TempDir dir;
    const LitImage shown = Screenshot(dir, "CharacterLineup.png");
    ASSERT_EQ(shown.pixels.size(), size_t{kScreenWidth} * kScreenHeight * 4) << "no screenshot";
    for (const auto &figure : figures) {
        figure.renderer->isEnabled = false;
    }
    Frames(6);
    const LitImage empty = Screenshot(dir);
    ASSERT_EQ(empty.pixels.size(), shown.pixels.size()) << "no screenshot";

    // In a band of columns around each figure: the pixels that differ from the empty floor, and the highest row.
    int highestFallen = static_cast<int>(kScreenHeight);
    int lowestStandingTop = 0;
    for (size_t i = 0; i < std::size(placed); ++i) {
        SCOPED_TRACE(placed[i].clip);
        const Pixel foot = scene_->ScreenOf({placed[i].x, 0.0f, 0.0f}, kScreenWidth, kScreenHeight);
        int count = 0;
        int top = static_cast<int>(kScreenHeight);
        for (int y = 0; y < static_cast<int>(kScreenHeight); ++y) {
            for (int x = std::max(0, foot.x - 50); x < std::min(static_cast<int>(kScreenWidth), foot.x + 50); ++x) {
                const std::array<int, 3> a = shown.Colour(x, y);
                const std::array<int, 3> b = empty.Colour(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 45) {
                    ++count;
                    top = std::min(top, y);
                }
            }
        }
        EXPECT_GT(count, 1500) << "the figure is on the screen";
        if (placed[i].fallen) {
            highestFallen = std::min(highestFallen, top);
        } else {
            lowestStandingTop = std::max(lowestStandingTop, top);
        }
    }
    EXPECT_GT(highestFallen, lowestStandingTop + 40) << "the fallen figures lie lower than every standing one";
}
