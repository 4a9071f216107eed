// The cinematic camera's pose in a real frame: a camera cleared with the shipped sky (six faces of their own colour
// in texture slots 3 to 8) shows the face each shot looks at, and halfway through a turn from one shot to the other
// the left and the right of the frame show one face each.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int32_t kFirstSkySlot = 3;
// The faces in slot order, as the shipped texture list files them: +x, -x, +y, -y, +z, -z.
const char *const kFaces[6] = {"Right", "Left", "Up", "Down", "Front", "Back"};

class CinematicCameraGpuTest : public testing_support::RendererGpuTest {
protected:
    CinematicCameraGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void SetUp() override {
        RendererGpuTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        savedDelta_ = DeltaTime;
        savedScale_ = TimeScale;
        ASSERT_NO_FATAL_FAILURE(LoadShippedSky());
    }
    void TearDown() override {
        scene_.reset();
        ReleaseSky();
        DeltaTime = savedDelta_;
        TimeScale = savedScale_;
        RendererGpuTest::TearDown();
    }

    // The staged sky faces filed into slots 3 to 8 in the colour space the shipped list gives them.
    void LoadShippedSky() {
        const char *stage = std::getenv("LUMENWICK_STAGE");
        ASSERT_NE(stage, nullptr);
        TextureRegistryReady = true;
        TextureFreeSlots = {3, 4, 5, 6, 7, 8};
        for (int i = 0; i < 6; ++i) {
            const std::string path = std::string(stage) + "/Assets/Textures/Skybox/Sky_" + kFaces[i] + ".dds";
            testing_support::CaptureOutput();
            VulkanTexture::LoadFile(path);
            VulkanTexture &face = TextureSlots[kFirstSkySlot + i];
            face.colorSpace = 1;
            face.CreateImage();
            testing_support::TakeCapturedOutput();
            ASSERT_NE(face.image, VK_NULL_HANDLE) << path;
        }
        skyLoaded_ = true;
    }
    void ReleaseSky() {
        if (!skyLoaded_) {
            return;
        }
        vkDeviceWaitIdle(VulkanCore::Device);
        for (int i = 0; i < 6; ++i) {
            TextureSlots[kFirstSkySlot + i].Destroy();
            TextureSlots[kFirstSkySlot + i] = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        skyLoaded_ = false;
    }

    // The object "Cinematic Camera" with a camera cleared with the sky and a cinematic camera of two shots at the
    // origin, yaw 0 and yaw 90, and a one-second linear turn from the first to the second; both loaded.
    CinematicCamera *MakeCamera() {
        GameObject *object = scene_->Object("Cinematic Camera", {0.0f, 0.0f, 0.0f});
        VulkanCamera *view = object->AddComponent<VulkanCamera>();
        view->fov = 60.0f;
        view->clearWithSkybox = true;
        view->indexRight = VulkanTextureData{3};
        view->indexLeft = VulkanTextureData{4};
        view->indexTop = VulkanTextureData{5};
        view->indexBottom = VulkanTextureData{6};
        view->indexFront = VulkanTextureData{7};
        view->indexBack = VulkanTextureData{8};
        view->OnLoad();
        scene_->camera = view;
        CinematicCamera *camera = object->AddComponent<CinematicCamera>();
        camera->allShots = {CameraShot{"A", {{}, {0.0f, 0.0f, 0.0f}, 60.0f}},
                            CameraShot{"B", {{}, {0.0f, 90.0f, 0.0f}, 60.0f}}};
        camera->allTransitions = {CameraTransition{"A to B", {0, 1}, 1.0f, EASE_LINEAR}};
        camera->OnLoad();
        object_ = object;
        return camera;
    }
    // A frame of a quarter of a second: the object's update broadcast, then the gather and the frame.
    void Frame() {
        DeltaTime = 0.25f;
        TimeScale = 1.0f;
        object_->BroadcastOnUpdate();
        GatherAndDrawFrames(1);
    }

    // The camera's lit image holds linear colour: a face filed in the sRGB colour space shows its colour decoded.
    static std::array<int, 3> Decoded(const std::array<int, 3> &srgb) {
        std::array<int, 3> linear{};
        for (size_t c = 0; c < 3; ++c) {
            const double v = srgb[c] / 255.0;
            const double l = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            linear[c] = static_cast<int>(std::lround(l * 255.0));
        }
        return linear;
    }
    static void ExpectColour(const std::array<int, 3> &shown, const std::array<int, 3> &expected, const char *what) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(shown[static_cast<size_t>(c)], expected[static_cast<size_t>(c)], 8)
                << what << ", channel " << c;
        }
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    GameObject *object_ = nullptr;
    bool skyLoaded_ = false;
    float savedDelta_ = 0.0f;
    float savedScale_ = 1.0f;
};

TEST_F(CinematicCameraGpuTest, EachShotShowsTheSkyFaceItFacesAndHalfwayThroughTheTurnTheFrameShowsBoth) {
    CinematicCamera *camera = MakeCamera();
    ASSERT_TRUE(camera->bound_);
    // The shipped faces' colours: +z (the front) and +x (the right).
    const std::array<int, 3> front = Decoded({120, 170, 220});
    const std::array<int, 3> right = Decoded({200, 120, 90});
    const int middle = static_cast<int>(kHeight) / 2;
    const int quarter = static_cast<int>(kWidth) / 4;

    camera->SetShot(camera->FindShot("A"));
    GatherAndDrawFrames(3);
    testing_support::LitImage image = scene_->ReadLitImage();
    ASSERT_EQ(image.width, kWidth);
    ExpectColour(image.Colour(static_cast<int>(kWidth) / 2, middle), front, "shot A, the centre");

    camera->SetShot(camera->FindShot("B"));
    GatherAndDrawFrames(1);
    image = scene_->ReadLitImage();
    ExpectColour(image.Colour(static_cast<int>(kWidth) / 2, middle), right, "shot B, the centre");

    camera->SetShot(camera->FindShot("A"));
    camera->PlayTransition(camera->FindTransition("A to B"));
    Frame();
    Frame();
    ASSERT_TRUE(camera->isPlaying_);
    image = scene_->ReadLitImage();
    ExpectColour(image.Colour(quarter, middle), front, "halfway, a quarter from the left");
    ExpectColour(image.Colour(static_cast<int>(kWidth) - quarter, middle), right, "halfway, a quarter from the right");

    Frame();
    Frame();
    EXPECT_FALSE(camera->isPlaying_);
    image = scene_->ReadLitImage();
    ExpectColour(image.Colour(quarter, middle), right, "at the end, a quarter from the left");
}

} // namespace
