// The camera passes through the real frame: scenes of game objects with cameras, mesh renderers on the built-in and
// generated meshes and the three kinds of light go through the renderer's gather and frame, and the camera's lit
// image is read back. Every check compares pixels that a shader computing one colour everywhere would make equal.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/AnimationType.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"
#include "tools/mesh_generator/MeshGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;
using testing_support::Pixel;

// A small headless window, so that the frames (and the camera targets) are 320 x 180.
class CameraPassesGpuTest : public testing_support::RendererGpuTest {
protected:
    CameraPassesGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void TearDown() override {
        ReleaseSkyboxFaces();
        scene_.reset();
        RendererGpuTest::TearDown();
        // Shut-down freed the buffers of every mesh slot; a mesh a test loaded leaves no record behind either.
        if (loadedMesh_ >= 0) {
            MeshSlots[static_cast<size_t>(loadedMesh_)] = VulkanMesh();
        }
    }

    // The gather and the frame, until the registrations' rebuilds are done and a frame was drawn with everything.
    static void Frames(int count = 3) { GatherAndDrawFrames(count); }
    LitImage Read() const { return scene_->ReadLitImage(); }
    Pixel ScreenOf(const Vector3D &world) const { return scene_->ScreenOf(world, kWidth, kHeight); }
    float LuminanceAt(const LitImage &image, const Vector3D &world, int half = 2) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, half);
    }

    // Six one-colour faces (+x, -x, +y, -y, +z, -z) in texture slots 20 to 25, given to the scene's camera as its
    // skybox; the camera clears with it.
    void GiveTheCameraSkyboxFaces(const ddswriter::Rgba (&faces)[6]) {
        TextureRegistryReady = true;
        TextureFreeSlots = {20, 21, 22, 23, 24, 25};
        for (int i = 0; i < 6; ++i) {
            const std::string path = (faceDir_.Path() / ("Face" + std::to_string(i) + ".dds")).string();
            ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(256, 256, faces[i])},
                                                             ddswriter::Compression::DXT5, true));
            testing_support::CaptureOutput();
            VulkanTexture::LoadFile(path);
            TextureSlots[20 + i].CreateImage();
            testing_support::TakeCapturedOutput();
            ASSERT_NE(TextureSlots[20 + i].image, VK_NULL_HANDLE);
        }
        VulkanCamera *camera = scene_->camera;
        ASSERT_NE(camera, nullptr);
        camera->indexRight = VulkanTextureData{20};
        camera->indexLeft = VulkanTextureData{21};
        camera->indexTop = VulkanTextureData{22};
        camera->indexBottom = VulkanTextureData{23};
        camera->indexFront = VulkanTextureData{24};
        camera->indexBack = VulkanTextureData{25};
        camera->clearWithSkybox = true;
        facesLoaded_ = true;
    }
    void ReleaseSkyboxFaces() {
        if (!facesLoaded_) {
            return;
        }
        vkDeviceWaitIdle(VulkanCore::Device);
        for (int i = 0; i < 6; ++i) {
            TextureSlots[20 + i].Destroy();
            TextureSlots[20 + i] = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        facesLoaded_ = false;
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    testing_support::TempDir faceDir_;
    bool facesLoaded_ = false;
    int32_t loadedMesh_ = -1;
};

// A cube turned 45 degrees shows two faces; the light comes from the side of one of them, so that face is lit and
// the other one only gets the ambient light.
TEST_F(CameraPassesGpuTest, TheCubeFaceTurnedToTheDirectionalLightIsBrighterThanTheFaceTurnedAway) {
    scene_->Camera({0.0f, 1.5f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->Box({0.0f, 0.0f, 0.0f}, {1.5f, 1.5f, 1.5f}, false, {0.0f, 45.0f, 0.0f});
    // Light travelling towards +x (and a little down and along +z): the face whose normal is (-1, 0, -1) faces it.
    scene_->Sun({20.0f, 70.0f, 0.0f}, 0.8f, false);
    Frames();
    const LitImage image = Read();
    const float halfDiagonal = 0.75f * std::sqrt(2.0f);
    // The centres of the two faces towards the camera, on either side of the front edge.
    const float toLight = LuminanceAt(image, {-halfDiagonal * 0.5f, 0.0f, -halfDiagonal * 0.5f});
    const float awayFromLight = LuminanceAt(image, {halfDiagonal * 0.5f, 0.0f, -halfDiagonal * 0.5f});
    EXPECT_GT(awayFromLight, 2.0f) << "the face away from the light still gets the ambient light";
    EXPECT_GT(toLight, 1.5f * awayFromLight) << toLight << " against " << awayFromLight;
}

// Where nothing is drawn the position target holds its clear value to the bit, (b, g, -1000, -1) of the clear
// colour, and the emissive target adds nothing to the lit image, which keeps the lighting pass's clear (b, g, r, a)
// exactly there: the emissive target holds zero, not the normal and albedo targets' value (b, g, r, a), which would
// double the lit image's green and red. Where the box is drawn its own position replaces the clear (the clear comes
// before the geometry). The other targets cannot be copied out (they are made for sampling and drawing only).
TEST_F(CameraPassesGpuTest, WhereNothingIsDrawnTheGBufferHoldsItsClearValues) {
    VulkanCamera *camera = scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    camera->clearColor = Color(0.2f, 0.4f, 0.0f, 1.0f);
    scene_->Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Frames();
    vkDeviceWaitIdle(VulkanCore::Device);
    const std::vector<uint8_t> position =
        testing_support::ReadImageLevel(camera->targets[0]->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kWidth,
                                        kHeight, 0, 0, uint64_t{kWidth} * kHeight * 16);
    const auto floats = [&](uint32_t x, uint32_t y) {
        std::array<float, 4> value{};
        std::memcpy(value.data(), position.data() + (size_t{y} * kWidth + x) * 16, sizeof(value));
        return value;
    };
    const LitImage image = Read();
    // The corners and an edge's middle are empty; the centre is the box.
    for (const auto &[x, y] : {std::pair<uint32_t, uint32_t>{0, 0},
                               {kWidth - 1, 0},
                               {0, kHeight - 1},
                               {kWidth - 1, kHeight - 1},
                               {kWidth / 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        EXPECT_EQ(floats(x, y), (std::array<float, 4>{0.0f, 0.4f, -1000.0f, -1.0f}));
        // The lit image's red, green and blue channels hold the clear's first three values (0, 0.4, 0.2).
        EXPECT_EQ(image.Colour(static_cast<int>(x), static_cast<int>(y)), (std::array<int, 3>{0, 102, 51}));
    }
    const std::array<float, 4> box = floats(kWidth / 2, kHeight / 2);
    EXPECT_GE(box[3], 0.0f) << "the box's position is drawn over the clear";
    EXPECT_NEAR(box[2], -0.5f, 0.01f) << "the face towards the camera";
}

// The G-buffer's targets are cleared on every frame, not only the first: once the box has moved out of view, the
// texels it covered hold the position target's clear again and the lit image shows the clear colour there (a
// position left from the frame before would have the lighting shade a box that is gone).
TEST_F(CameraPassesGpuTest, TexelsAMovedBoxLeftHoldTheClearValuesOnTheNextFrame) {
    VulkanCamera *camera = scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    camera->clearColor = Color(0.2f, 0.4f, 0.0f, 1.0f);
    VulkanRenderer *box = scene_->Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const auto centre = [&] {
        vkDeviceWaitIdle(VulkanCore::Device);
        const std::vector<uint8_t> position =
            testing_support::ReadImageLevel(camera->targets[0]->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kWidth,
                                            kHeight, 0, 0, uint64_t{kWidth} * kHeight * 16);
        std::array<float, 4> value{};
        std::memcpy(value.data(), position.data() + (size_t{kHeight / 2} * kWidth + kWidth / 2) * 16, sizeof(value));
        return value;
    };
    Frames();
    EXPECT_GE(centre()[3], 0.0f) << "the box is drawn at the centre";
    box->owner_.Get()->transform_.SetPosition({100.0f, 0.0f, 0.0f});
    Frames();
    EXPECT_EQ(centre(), (std::array<float, 4>{0.0f, 0.4f, -1000.0f, -1.0f}));
    EXPECT_EQ(Read().Colour(static_cast<int>(kWidth / 2), static_cast<int>(kHeight / 2)),
              (std::array<int, 3>{0, 102, 51}));
}

// A plate between the light and the floor darkens the floor under it, but only while both the plate and the light
// cast shadows: with either switch off the light's map is still cleared, so the same patch is lit again (a map left
// as the frame before drew it would keep the shadow).
TEST_F(CameraPassesGpuTest, ACasterBetweenTheLightAndTheFloorDarkensTheFloorUnderIt) {
    scene_->Camera({0.0f, 1.0f, -7.0f}, {0.0f, 0.0f, 0.0f});
    scene_->Floor();
    VulkanRenderer *plate = scene_->Box({0.0f, 2.5f, 0.0f}, {2.0f, 0.2f, 2.0f}, true);
    DirectionalLight *sun = scene_->Sun({90.0f, 0.0f, 0.0f}, 0.8f, true);
    struct Case {
        bool plateCasts;
        bool sunCasts;
        bool shadowed;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, true, true}, {true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "plate casts " << c.plateCasts << ", sun casts " << c.sunCasts);
        plate->castShadows = c.plateCasts;
        sun->castShadows = c.sunCasts;
        Frames();
        const LitImage image = Read();
        const float under = LuminanceAt(image, {0.0f, 0.0f, 0.0f});
        const float aside = LuminanceAt(image, {3.0f, 0.0f, 0.0f});
        if (c.shadowed) {
            EXPECT_LT(under * 2.0f, aside) << "under the plate " << under << ", beside it " << aside;
        } else {
            EXPECT_NEAR(under, aside, 4.0f) << "without the shadow the floor under the plate is lit";
        }
    }
}

// A directional light that goes leaves its map with the slot, still shown to the lighting pass: the frames without
// a light keep the map in its sampled layout (its one-texel pass; the validation layer would report a map read in
// the wrong layout) and light the floor with the ambient only, the patch under the plate as bright as beside it.
// The next light in the slot takes the same map, begun whole again, and the plate's shadow is back.
TEST_F(CameraPassesGpuTest, ALightThatHasGoneLeavesItsMapAndTheNextLightShadowsWithIt) {
    scene_->Camera({0.0f, 1.0f, -7.0f}, {0.0f, 0.0f, 0.0f});
    scene_->Floor();
    scene_->Box({0.0f, 2.5f, 0.0f}, {2.0f, 0.2f, 2.0f}, true);
    auto sunScene = std::make_unique<testing_support::LitScene>();
    sunScene->Sun({90.0f, 0.0f, 0.0f}, 0.8f, true);
    Frames();
    const VkFramebuffer map = VulkanCore::DirectionalShadowTargets[0].framebuffer;
    ASSERT_NE(map, VK_NULL_HANDLE);
    LitImage image = Read();
    const float litAside = LuminanceAt(image, {3.0f, 0.0f, 0.0f});
    EXPECT_LT(LuminanceAt(image, {0.0f, 0.0f, 0.0f}) * 2.0f, litAside) << "the plate's shadow under the first light";

    sunScene.reset();
    Frames();
    EXPECT_EQ(VulkanCore::DirectionalShadowTargets[0].framebuffer, map) << "the map stays with its slot";
    image = Read();
    const float ambientAside = LuminanceAt(image, {3.0f, 0.0f, 0.0f});
    EXPECT_LT(ambientAside + 20.0f, litAside) << "no directional light once it has gone";
    EXPECT_NEAR(LuminanceAt(image, {0.0f, 0.0f, 0.0f}), ambientAside, 4.0f) << "no shadow without a light";

    sunScene = std::make_unique<testing_support::LitScene>();
    sunScene->Sun({90.0f, 0.0f, 0.0f}, 0.8f, true);
    Frames();
    EXPECT_EQ(VulkanCore::DirectionalShadowTargets[0].framebuffer, map) << "the next light takes the same map";
    image = Read();
    EXPECT_NEAR(LuminanceAt(image, {3.0f, 0.0f, 0.0f}), litAside, 4.0f);
    EXPECT_LT(LuminanceAt(image, {0.0f, 0.0f, 0.0f}) * 2.0f, litAside) << "the plate's shadow under the next light";
    sunScene.reset();
}

// The shadow of a plate's straight edges, seen from close by: across each edge (one along each axis of the light's
// map) the floor goes from shadowed to lit over a ramp a few texels of the map wide (the 4 x 4 texel filter),
// smoothly and in the order of the distance, centred on the edge. A one-texel lookup would step from shadow to
// light at once; a filter whose weights went to the wrong texels would ramp unevenly or beside the edge.
TEST_F(CameraPassesGpuTest, TheShadowOfAStraightEdgeFadesOverAFewTexelsOfTheMap) {
    scene_->Camera({1.0f, 3.0f, -2.0f}, {0.5f, 0.0f, 0.5f});
    scene_->Floor();
    scene_->Box({0.0f, 2.5f, 0.0f}, {2.0f, 0.2f, 2.0f}, true);
    scene_->Sun({90.0f, 0.0f, 0.0f}, 0.5f, true);
    Frames();
    const LitImage image = Read();
    struct Edge {
        const char *name;
        Vector3D across; // unit direction from under the plate out into the light
        Vector3D at;     // the point of the edge the line crosses
    };
    const Edge edges[] = {{"edge at x = 1", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.2f}},
                          {"edge at z = 1", {0.0f, 0.0f, 1.0f}, {0.2f, 0.0f, 1.0f}}};
    for (const Edge &edge : edges) {
        SCOPED_TRACE(edge.name);
        const auto along = [&](float offset) { return edge.at + edge.across * offset; };
        const float shadowed = LuminanceAt(image, along(-0.3f), 0);
        const float lit = LuminanceAt(image, along(0.3f), 0);
        ASSERT_GT(lit, shadowed + 40.0f) << "the floor beside the plate is lit, under it shadowed";

        // The fraction of the light along the line, every 5 thousandths of a unit (less than a pixel).
        std::vector<std::pair<float, float>> profile;
        for (float offset = -0.2f; offset <= 0.2f; offset += 0.005f) {
            profile.emplace_back(offset, (LuminanceAt(image, along(offset), 0) - shadowed) / (lit - shadowed));
        }
        const auto firstAbove = [&](float fraction) {
            for (const auto &[offset, light] : profile) {
                if (light > fraction) {
                    return offset;
                }
            }
            return 10.0f;
        };
        for (size_t i = 1; i < profile.size(); ++i) {
            EXPECT_GE(profile[i].second, profile[i - 1].second - 0.05f)
                << "the light grows across the edge at " << profile[i].first;
        }
        // A texel of the 200-unit map is about 0.049 units: the tent of three texels ramps from 10 % to 90 % over
        // about 0.08 units.
        const float ramp = firstAbove(0.9f) - firstAbove(0.1f);
        EXPECT_GT(ramp, 0.04f) << "the edge of the shadow is soft";
        EXPECT_LT(ramp, 0.2f) << "and no wider than the filter";
        EXPECT_NEAR(firstAbove(0.5f), 0.0f, 0.05f) << "half the light reaches the floor under the edge";
    }
}

// A point light above the floor: the floor gets darker with the distance from the light and is only ambient beyond
// its range, the same as without the light.
TEST_F(CameraPassesGpuTest, APointLightFadesWithDistanceAndLeavesOnlyTheAmbientBeyondItsRange) {
    scene_->Camera({0.0f, 5.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    scene_->Floor();
    PointLight *light = scene_->Object("Lamp", {0.0f, 0.5f, 0.0f})->AddComponent<PointLight>();
    light->range = 3.0f;
    light->intensity = 2.0f;
    light->OnLoad();
    Frames();
    const LitImage image = Read();
    const float distances[] = {0.0f, 1.0f, 2.0f, 3.5f};
    float previous = 256.0f;
    std::vector<float> seen;
    for (float x : distances) {
        const float luminance = LuminanceAt(image, {x, 0.0f, 0.0f}, 1);
        seen.push_back(luminance);
        EXPECT_LT(luminance, previous) << "at " << x << " units from below the light";
        previous = luminance;
    }
    EXPECT_GT(seen[0], seen[3] + 60.0f) << "the floor under the light is well lit";

    light->isEnabled = false;
    Frames(1);
    const LitImage unlit = Read();
    EXPECT_NEAR(LuminanceAt(unlit, {3.5f, 0.0f, 0.0f}, 1), seen[3], 1.0f) << "beyond the range only the ambient";
    EXPECT_LT(LuminanceAt(unlit, {0.0f, 0.0f, 0.0f}, 1), seen[0] - 60.0f);
}

// A point light in front of a wall lights it whether the camera is inside the light's range or well outside it
// with the far side of the light's volume beyond the camera's far plane (the volume's far side is kept at the far
// plane, not clipped away); the light's own gather leaves the wall at the ambient level when it is off.
TEST_F(CameraPassesGpuTest, APointLightLightsAWallFromInsideItsRangeAndWithItsFarSidePastTheFarPlane) {
    struct Case {
        const char *name;
        Vector3D eye;
        float farPlane;
    };
    const Case cases[] = {{"camera inside the range", {0.0f, 1.0f, -2.0f}, 100.0f},
                          {"far side past the far plane", {0.0f, 1.0f, -10.0f}, 14.0f}};
    scene_->Camera({0.0f, 1.0f, -2.0f}, {0.0f, 1.0f, 0.0f});
    scene_->Box({0.0f, 1.0f, 3.0f}, {8.0f, 8.0f, 0.5f});
    PointLight *light = scene_->Object("Lamp", {0.0f, 1.0f, 0.0f})->AddComponent<PointLight>();
    light->range = 5.0f;
    light->intensity = 2.0f;
    light->OnLoad();
    const Vector3D wall{0.0f, 1.0f, 2.75f};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scene_->camera->GetTransform()->SetPosition(c.eye);
        scene_->camera->farPlane = c.farPlane;
        scene_->Aim({0.0f, 1.0f, 0.0f});
        light->isEnabled = true;
        Frames();
        const float litWall = LuminanceAt(Read(), wall);
        light->isEnabled = false;
        Frames(1);
        const float unlitWall = LuminanceAt(Read(), wall);
        EXPECT_GT(litWall, unlitWall + 40.0f) << "the wall 2.75 units from the light of range 5";
    }
}

// A spot light shining down lights the floor inside its cone and not outside it. With god rays it also adds light
// where no geometry is, inside the cone only.
TEST_F(CameraPassesGpuTest, ASpotLightLightsInsideItsConeAndItsGodRaysLightTheAirInsideIt) {
    scene_->Camera({0.0f, 2.0f, -7.0f}, {0.0f, 1.0f, 0.0f});
    VulkanRenderer *floor = scene_->Floor();
    // Its forward is +y: the light shines along -forward, down onto the floor.
    SpotLight *spot = scene_->Object("Spot", {0.0f, 4.0f, 0.0f}, {-90.0f, 0.0f, 0.0f})->AddComponent<SpotLight>();
    spot->range = 8.0f;
    spot->cutOffInner = 20.0f;
    spot->cutOffOuter = 30.0f;
    spot->intensity = 2.0f;
    spot->OnLoad();
    Frames();
    LitImage image = Read();
    // The cone meets the floor in a circle of radius 4 x tan 30 = 2.3 units.
    const float centre = LuminanceAt(image, {0.0f, 0.0f, 0.0f});
    const float inside = LuminanceAt(image, {1.0f, 0.0f, 0.0f});
    const float outside = LuminanceAt(image, {3.5f, 0.0f, 0.0f});
    EXPECT_GT(centre, outside + 60.0f);
    EXPECT_GT(inside, outside + 60.0f);

    // Without the floor there is nothing to light: the air in the cone stays dark without god rays.
    floor->isEnabled = false;
    Frames(1);
    image = Read();
    const Vector3D air{0.0f, 2.0f, 0.0f};
    const Vector3D besideTheCone{3.0f, 2.0f, 0.0f};
    EXPECT_LT(LuminanceAt(image, air), 2.0f);

    spot->enableGodRays = true;
    spot->marchCount = 200;
    spot->marchDistance = 0.05f;
    spot->marchFactor = 0.01f;
    spot->marchExponent = 0.0f;
    Frames(1);
    image = Read();
    EXPECT_GT(LuminanceAt(image, air), 20.0f) << "the god rays light the air inside the cone";
    EXPECT_LT(LuminanceAt(image, besideTheCone), 2.0f) << "and nothing beside it";
}

// A camera that clears with its skybox shows, where nothing is drawn, the face it looks at: along +z the +z face,
// along -x the -x face; a cube in front of it hides the sky.
TEST_F(CameraPassesGpuTest, WhereNothingIsDrawnTheSkyboxFaceTheCameraLooksAtShows) {
    // +x, -x, +y, -y, +z, -z.
    const ddswriter::Rgba faces[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    VulkanCamera *camera = scene_->Camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NO_FATAL_FAILURE(GiveTheCameraSkyboxFaces(faces));
    camera->clearColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // A cube ahead and to the side, lit by nothing but the ambient light.
    scene_->Box({1.5f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f});

    struct View {
        Vector3D target;
        int face;
    };
    for (const View &view : {View{{0.0f, 0.0f, 1.0f}, 4}, View{{-1.0f, 0.0f, 0.0f}, 1}}) {
        SCOPED_TRACE(testing::Message() << "face " << view.face);
        scene_->Aim(view.target);
        Frames();
        const LitImage image = Read();
        const std::array<int, 3> sky = image.Colour(static_cast<int>(kWidth) / 2, static_cast<int>(kHeight) / 4);
        const ddswriter::Rgba &expected = faces[view.face];
        EXPECT_NEAR(sky[0], expected.r, 6);
        EXPECT_NEAR(sky[1], expected.g, 6);
        EXPECT_NEAR(sky[2], expected.b, 6);
        if (view.face == 4) {
            const Pixel cube = ScreenOf({1.5f, 0.0f, 5.5f});
            const std::array<int, 3> hidden = image.Colour(cube.x, cube.y);
            // Lit geometry (grey: the clear colour the lights add onto, and the ambient light), not the face.
            EXPECT_GT(hidden[1], 100) << "the cube hides the sky";
        }
    }
}

// A face whose listed file did not load (its slot keeps the path, without data or image) shows the default texture,
// the light grey checker, and not whatever memory the camera's cube was made with; the other faces show theirs.
TEST_F(CameraPassesGpuTest, ASkyboxFaceWhoseFileDidNotLoadShowsTheDefaultTexture) {
    const ddswriter::Rgba faces[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    VulkanCamera *camera = scene_->Camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NO_FATAL_FAILURE(GiveTheCameraSkyboxFaces(faces));
    camera->clearColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // +z: the slot as a listed file that failed to load leaves it.
    VulkanTexture &front = TextureSlots[24];
    vkDeviceWaitIdle(VulkanCore::Device);
    front.Destroy();
    front.ddsData = nullptr;
    ASSERT_GE(front.slotIndex, 0);

    scene_->Aim({0.0f, 0.0f, 1.0f});
    Frames();
    const std::array<int, 3> sky = Read().Colour(static_cast<int>(kWidth) / 2, static_cast<int>(kHeight) / 4);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GE(sky[channel], 185) << channel; // the checker's 200 and 235, not the 128 of the clear colour
        EXPECT_LE(sky[channel], 245) << channel;
    }
    EXPECT_NEAR(sky[0], sky[1], 8);
    EXPECT_NEAR(sky[1], sky[2], 8);

    // A face that did load still shows its own colour.
    scene_->Aim({-1.0f, 0.0f, 0.0f});
    Frames();
    const std::array<int, 3> left = Read().Colour(static_cast<int>(kWidth) / 2, static_cast<int>(kHeight) / 4);
    EXPECT_NEAR(left[0], faces[1].r, 6);
    EXPECT_NEAR(left[1], faces[1].g, 6);
    EXPECT_NEAR(left[2], faces[1].b, 6);
}

// A screen text (the debug overlay's way of drawing) shows over the sky of a camera that clears with its skybox: its
// white pixels are in the lit image and on the screen in the frame that builds it, and gone in the next frame
// without it, where only the sky's face shows.
TEST_F(CameraPassesGpuTest, AScreenTextShowsOverTheSkyOfACameraThatClearsWithItsSkybox) {
    // Every face blue, so that the sky has no white pixel of its own.
    const ddswriter::Rgba blue{0, 0, 255, 255};
    const ddswriter::Rgba faces[6] = {blue, blue, blue, blue, blue, blue};
    scene_->Camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NO_FATAL_FAILURE(GiveTheCameraSkyboxFaces(faces));
    Frames();

    // White pixels of an image whose red, green and blue are at the given byte offsets.
    const auto whitePixels = [](const std::vector<uint8_t> &pixels, const std::array<int, 3> &channels) {
        uint32_t count = 0;
        for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
            count += pixels[at + static_cast<size_t>(channels[0])] > 200 &&
                             pixels[at + static_cast<size_t>(channels[1])] > 200 &&
                             pixels[at + static_cast<size_t>(channels[2])] > 200
                         ? 1
                         : 0;
        }
        return count;
    };
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "with the text" : "without it");
        if (withText) {
            Gizmo::DrawText("Lumenwick", {-0.9f, -0.5f}, 60.0f, 50.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        }
        Frames(1);
        const LitImage image = Read();
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(kWidth) * kHeight * 4);
        // The sky is there in either frame, away from the text's line.
        const std::array<int, 3> sky = image.Colour(static_cast<int>(kWidth) / 2, static_cast<int>(kHeight) * 7 / 8);
        EXPECT_NEAR(sky[0], 0, 6);
        EXPECT_NEAR(sky[1], 0, 6);
        EXPECT_NEAR(sky[2], 255, 6);
        const uint32_t lit = whitePixels(image.pixels, image.channels);
        EXPECT_EQ(lit > 50, withText) << lit << " white pixels in the lit image";

        std::vector<uint8_t> screen;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(VulkanCore::ReadScreenPixels(screen, width, height));
        const uint32_t shown = whitePixels(screen, {2, 1, 0});
        EXPECT_EQ(shown > 50, withText) << shown << " white pixels on the screen";
    }
}

// The generated two-bone bar, skinned by the bone matrices its animator's pose gives: bent at the joint it covers
// other pixels than in its rest pose, while the lower box, on the root bone, stays where it was; and on a floor its
// shadow moves with the tip, since the shadow pass skins it with the same matrices.
TEST_F(CameraPassesGpuTest, ASkinnedBarBentAtItsJointCoversOtherPixelsThanInItsRestPose) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "Bar.boi").string();
    ASSERT_TRUE(meshgen::WriteFile(path, meshgen::Encode(meshgen::SkinnedBar())));
    ASSERT_FALSE(MeshFreeSlots.empty());
    const int32_t slot = MeshFreeSlots.front();
    testing_support::CaptureOutput();
    VulkanMesh::LoadFile(path);
    testing_support::TakeCapturedOutput();
    loadedMesh_ = slot;
    VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
    ASSERT_EQ(mesh.bindMatrices.size(), 2u);
    mesh.Upload();

    scene_->Camera({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 0.0f});
    DirectionalLight *sun = scene_->Sun({30.0f, 20.0f, 0.0f}, 0.8f, false);
    GameObject *bar = scene_->Object("Bar", {0.0f, 0.0f, 0.0f});
    VulkanRenderer *renderer = bar->AddComponent<VulkanRenderer>();
    renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(slot)};
    renderer->OnLoad();
    // The bar's bend clip: from the rest frame 0 to frame 1, the tip bent 45 degrees, held at its end.
    Animation *bend = MemoryPool::New<Animation>();
    bend->name_ = "Bend";
    bend->playMode = ANIMATION_HOLD;
    bend->meshID = static_cast<uint32_t>(slot);
    bend->startingKeyFrame = 0;
    bend->endingKeyFrame = 1;
    bend->duration = 0.5f;
    AssetManager::AnimationMap[bend->uid_] = bend;
    Animator *animator = bar->AddComponent<Animator>();
    animator->animatorClips = {AnimatorClip{"Bend"}};
    animator->OnLoad();
    animator->Play("Bend", Animator::kBaseLayer);
    DeltaTime = 0.0f;
    animator->OnUpdate();

    const auto covered = [](const LitImage &image, int x, int y) { return image.Luminance(x, y, 0) > 5.0f; };
    Frames();
    const LitImage rest = Read();
    DeltaTime = 0.5f;
    animator->OnUpdate();
    EXPECT_FLOAT_EQ(animator->layers_.at(Animator::kBaseLayer).currentFrame, 1.0f) << "the clip's last frame";
    Frames(1);
    const LitImage bent = Read();

    int changed = 0;
    int restCovered = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            restCovered += covered(rest, x, y) ? 1 : 0;
            changed += covered(rest, x, y) != covered(bent, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(restCovered, 500) << "the bar is in view";
    EXPECT_GT(changed, 300) << "the bent tip covers other pixels";
    // The lower box's middle on its front face, and the upper end of the tip at rest.
    const Pixel root = ScreenOf({0.0f, 0.5f, -0.25f});
    const Pixel tipEnd = ScreenOf({0.0f, 1.9f, -0.25f});
    EXPECT_TRUE(covered(rest, root.x, root.y));
    EXPECT_TRUE(covered(bent, root.x, root.y)) << "the root bone does not move";
    EXPECT_TRUE(covered(rest, tipEnd.x, tipEnd.y));
    EXPECT_FALSE(covered(bent, tipEnd.x, tipEnd.y)) << "the tip has left its rest place";

    // The shadow. The sun now shines along +z and down at 30 degrees, so a point at height h casts its shadow
    // 1.73 h behind it; the camera looks from the side and above, so the bar hides none of the floor looked at.
    scene_->Floor();
    renderer->castShadows = true;
    sun->castShadows = true;
    sun->GetTransform()->SetRotation(30.0f, 0.0f, 0.0f);
    scene_->camera->GetTransform()->SetPosition({4.0f, 4.5f, -2.0f});
    scene_->Aim({-0.3f, 0.0f, 2.9f});
    // Where the shadow of the tip's middle line falls 0.8 of the way up it: at rest (0, 1.8, 0), bent 45 degrees
    // about the joint (-0.566, 1.566, 0). Each lies outside the other pose's shadow.
    const Vector3D restShadow{0.0f, 0.0f, 1.8f * std::sqrt(3.0f)};
    const Vector3D bentShadow{-0.8f * std::sqrt(0.5f), 0.0f, (1.0f + 0.8f * std::sqrt(0.5f)) * std::sqrt(3.0f)};
    animator->Restart("Bend", Animator::kBaseLayer);
    DeltaTime = 0.0f;
    animator->OnUpdate();
    EXPECT_FLOAT_EQ(animator->layers_.at(Animator::kBaseLayer).currentFrame, 0.0f);
    Frames();
    const LitImage restOnFloor = Read();
    DeltaTime = 0.5f;
    animator->OnUpdate();
    Frames(1);
    const LitImage bentOnFloor = Read();
    DeltaTime = 0.01f;
    AssetManager::AnimationMap.erase(bend->uid_);
    MemoryPool::Delete(bend);
    const float restAtRest = LuminanceAt(restOnFloor, restShadow);
    const float restBent = LuminanceAt(bentOnFloor, restShadow);
    const float bentAtRest = LuminanceAt(restOnFloor, bentShadow);
    const float bentBent = LuminanceAt(bentOnFloor, bentShadow);
    EXPECT_LT(restAtRest * 1.5f, restBent) << "the rest tip's shadow leaves: " << restAtRest << " then " << restBent;
    EXPECT_LT(bentBent * 1.5f, bentAtRest) << "the bent tip's shadow arrives: " << bentAtRest << " then " << bentBent;
}

} // namespace
