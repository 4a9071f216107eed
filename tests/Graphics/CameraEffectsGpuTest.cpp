// The camera passes' effects and forward draws through the real gather and frame: glow, ambient occlusion, fog,
// particles, trails, line renderers, sprites and the gamma of the on-screen pass. Each check compares pixels of a
// real frame that a shader computing one colour everywhere would leave equal.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/AnimationType.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"
#include "tests/support/LoadedTextures.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"
#include "tools/font_baker/FontBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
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
constexpr int32_t kTextureSlot = 30;
using testing_support::LitImage;
using testing_support::Pixel;

class CameraEffectsGpuTest : public testing_support::RendererGpuTest {
protected:
    CameraEffectsGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        RendererGpuTest::SetUp();
        // No fog unless a test asks for it, so that the other effects are measured alone.
        GraphicsSettings::Live().fogDensity = 0.0f;
    }
    void TearDown() override {
        scene_.reset();
        for (SpriteAnimation *clip : clips_) {
            AssetManager::SpriteAnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        textures_.Release();
        // The test's font goes before the renderer shuts down, so the font list written at shut-down (the staged
        // folder's) never names a file of this test's temporary folder.
        if (fontLoaded_) {
            FontSlots[kFontSlot].FreeResources();
            FontSlots[kFontSlot] = VulkanFont();
        }
        RendererGpuTest::TearDown();
        GraphicsSettings::Live() = savedSettings_;
    }

    static void Frames(int count = 3) { GatherAndDrawFrames(count); }
    LitImage Read() const { return scene_->ReadLitImage(); }
    Pixel ScreenOf(const Vector3D &world) const { return scene_->ScreenOf(world, kWidth, kHeight); }
    float LuminanceAt(const LitImage &image, const Vector3D &world, int half = 1) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, half);
    }
    // An image as a texture in the given slot.
    int32_t LoadTexture(int32_t slot, const ddswriter::Image &image, const std::string &name) {
        return textures_.Load(slot, image, name);
    }
    // A loaded LOOP clip of one second over the sixteen cells of a 4 x 4 sheet, named "Cells".
    SpriteAnimation *SheetClip(int32_t sheet) {
        SpriteAnimation *clip = MemoryPool::New<SpriteAnimation>();
        clip->name_ = "Cells";
        clip->playMode = ANIMATION_LOOP;
        clip->endingKeyFrame = 15;
        clip->duration = 1.0f;
        clip->rows = 4;
        clip->columns = 4;
        clip->textureID = static_cast<uint32_t>(sheet);
        AssetManager::SpriteAnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
        return clip;
    }
    // A white texture in a slot of its own.
    int32_t WhiteTexture() {
        return LoadTexture(kTextureSlot, ddswriter::Solid(16, 16, {255, 255, 255, 255}), "White");
    }

    // A font in its slot whose only glyph, 'A', is a solid 8 x 8 block on the baseline.
    void BlockFont() {
        fontbaker::Glyph block{'A', 0.0f, 8.0f, 8.0f, 8.0f, 12.0f, std::vector<uint8_t>(64, 255)};
        const std::string path = (dir_.Path() / "Block.cft").string();
        ASSERT_TRUE(fontbaker::WriteFile(path, fontbaker::EncodeFont({block})));
        testing_support::CaptureOutput();
        FontSlots[kFontSlot].Load(static_cast<int32_t>(kFontSlot), path);
        testing_support::TakeCapturedOutput();
        fontLoaded_ = true;
        ASSERT_EQ(FontSlots[kFontSlot].slotIndex, static_cast<int32_t>(kFontSlot));
    }

    static constexpr uint32_t kFontSlot = 5;
    bool fontLoaded_ = false;
    testing_support::TempDir dir_;
    testing_support::LoadedTextures textures_{dir_};
    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    GraphicsSettings savedSettings_;
    std::vector<SpriteAnimation *> clips_;
};

// The rightmost pixel of a row brighter than the threshold; -1 when there is none.
int RightEdge(const LitImage &image, int y, float threshold) {
    for (int x = static_cast<int>(image.width) - 1; x >= 0; --x) {
        if (image.Luminance(x, y, 0) > threshold) {
            return x;
        }
    }
    return -1;
}

// A crate with a white emissive texture on a black background: its glow lights the background beside its
// silhouette, and with the glow strength at 0 the background beside it stays black.
TEST_F(CameraEffectsGpuTest, AnEmissiveCrateGlowsPastItsSilhouetteUnlessTheGlowStrengthIsZero) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    VulkanRenderer *crate = scene_->Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    crate->indexEmissive = VulkanTextureData{static_cast<uint32_t>(WhiteTexture())};
    crate->colorEmissive = Color(1.0f, 1.0f, 1.0f, 1.0f);
    crate->OnLoad();

    const int row = static_cast<int>(kHeight) / 2;
    struct Case {
        float strength;
        bool glows;
    };
    for (const Case &c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "glow strength " << c.strength);
        GraphicsSettings::Live().glowStrength = c.strength;
        Frames();
        const LitImage image = Read();
        const int edge = RightEdge(image, row, 200.0f);
        ASSERT_GT(edge, static_cast<int>(kWidth) / 2) << "the crate is drawn bright";
        ASSERT_LT(edge, static_cast<int>(kWidth) - 20);
        // Well away from the crate the background is black either way.
        EXPECT_LT(image.Luminance(edge + 15, row, 0), 3.0f);
        for (int past = 2; past <= 3; ++past) {
            const float beside = image.Luminance(edge + past, row, 0);
            if (c.glows) {
                EXPECT_GT(beside, 6.0f) << past << " px past the silhouette";
            } else {
                EXPECT_LT(beside, 3.0f) << past << " px past the silhouette";
            }
        }
    }
}

// Two white crates side by side in one frame under a light from the camera's side, the right one with a white
// metallic map as well: a metal keeps no diffuse light, so its face shows only the highlight, well below its twin's,
// while the twin, drawn through the pipeline that reads no metallic map, keeps its full diffuse light.
TEST_F(CameraEffectsGpuTest, AWhiteMetallicMapTakesTheDiffuseLightOffTheCrateThatNamesItAlone) {
    scene_->Camera({0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GraphicsSettings::Live().ambientColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const VulkanTextureData white{static_cast<uint32_t>(WhiteTexture())};
    const Vector3D plainCentre{-1.2f, 0.0f, 0.0f};
    const Vector3D metalCentre{1.2f, 0.0f, 0.0f};
    VulkanRenderer *plain = scene_->Box(plainCentre, {1.0f, 1.0f, 1.0f});
    VulkanRenderer *metal = scene_->Box(metalCentre, {1.0f, 1.0f, 1.0f});
    plain->indexTexture = white;
    metal->indexTexture = white;
    metal->indexMetallic = white;
    plain->OnLoad();
    metal->OnLoad();
    // Light travelling along +z, straight onto the faces towards the camera, at 0.6 so that nothing saturates.
    scene_->Sun(testing_support::LitScene::LookRotation({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}), 0.6f, false);
    Frames();
    const LitImage image = Read();
    const float plainFace = LuminanceAt(image, plainCentre - Vector3D(0.0f, 0.0f, 0.5f));
    const float metalFace = LuminanceAt(image, metalCentre - Vector3D(0.0f, 0.0f, 0.5f));
    // Diffuse white at 0.6 is about 155 of 255; the metal keeps the highlight of a fully rough surface, about 0.4 of
    // the light (about 60).
    EXPECT_GT(plainFace, 120.0f);
    EXPECT_GT(metalFace, 25.0f) << "the metal face is drawn and lit";
    EXPECT_LT(metalFace, 0.6f * plainFace) << metalFace << " against " << plainFace;
}

// Fog of a strong blue over a white-lit floor: a far floor pixel is nearer the fog colour than a near one, and
// without fog both are the floor's own colour.
TEST_F(CameraEffectsGpuTest, FogMakesFarFloorCloserToTheFogColourThanNearFloor) {
    scene_->Camera({0.0f, 1.0f, -9.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    scene_->Floor();
    GraphicsSettings::Live().ambientColor = Color(0.8f, 0.8f, 0.8f, 1.0f);
    GraphicsSettings::Live().fogColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector3D nearFloor{0.0f, 0.0f, -6.0f};
    const Vector3D farFloor{0.0f, 0.0f, 9.0f};
    const auto fogDistance = [&](const LitImage &image, const Vector3D &world) {
        const Pixel pixel = ScreenOf(world);
        const std::array<int, 3> rgb = image.Colour(pixel.x, pixel.y);
        const float dr = static_cast<float>(rgb[0]);
        const float dg = static_cast<float>(rgb[1]);
        const float db = static_cast<float>(rgb[2] - 255);
        return std::sqrt(dr * dr + dg * dg + db * db);
    };

    Frames();
    const LitImage clear = Read();
    EXPECT_NEAR(fogDistance(clear, farFloor), fogDistance(clear, nearFloor), 4.0f) << "no fog: the same floor";

    GraphicsSettings::Live().fogDensity = 3.0f;
    Frames(1);
    const LitImage foggy = Read();
    EXPECT_LT(fogDistance(foggy, farFloor) + 40.0f, fogDistance(foggy, nearFloor));
    EXPECT_LT(fogDistance(foggy, farFloor) + 40.0f, fogDistance(clear, farFloor)) << "the fog covers the far floor";
}

// A floor meeting a wall, lit by the ambient light alone: with SSAO on, the floor right in front of the wall is
// darker than with SSAO off, while open floor well away from the wall stays as it was.
TEST_F(CameraEffectsGpuTest, SSAODarkensTheInsideCornerOfAFloorAndAWallButNotTheOpenFloor) {
    scene_->Camera({0.0f, 2.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
    // A clear colour other than black: the samples that reach the cleared texels must not stall the frame.
    scene_->camera->clearColor = Color(0.3f, 0.4f, 0.5f, 1.0f);
    scene_->Floor();
    scene_->Box({0.0f, 1.5f, 2.0f}, {20.0f, 3.0f, 0.5f});
    GraphicsSettings::Live().ambientColor = Color(0.4f, 0.4f, 0.4f, 1.0f);
    GraphicsSettings::Live().ssaoRadius = 1.0f;
    GraphicsSettings::Live().ssaoDarkness = 3.0f;
    // Floor 0.1 in front of the wall's face (at z = 1.75), and floor 3.25 in front of it.
    const Vector3D corner{0.0f, 0.0f, 1.65f};
    const Vector3D openFloor{0.0f, 0.0f, -1.5f};

    struct Case {
        bool ssao;
        float corner = 0.0f;
        float openFloor = 0.0f;
    };
    std::array<Case, 2> cases{Case{false}, Case{true}};
    for (Case &c : cases) {
        GraphicsSettings::Live().enableSSAO = c.ssao;
        Frames();
        const LitImage image = Read();
        c.corner = LuminanceAt(image, corner, 0);
        c.openFloor = LuminanceAt(image, openFloor, 0);
    }
    const Case &off = cases[0];
    const Case &on = cases[1];
    ASSERT_GT(off.corner, 60.0f) << "the floor is lit";
    EXPECT_NEAR(off.corner, off.openFloor, 6.0f) << "without SSAO the floor is even";
    EXPECT_LT(on.corner + 30.0f, off.corner) << "SSAO darkens the corner";
    EXPECT_NEAR(on.openFloor, off.openFloor, 6.0f) << "open floor is not occluded";
}

// One particle system with a live particle on the left and a dead one on the right, both spawned by the system:
// the first spawns on the right with a short life and dies, the second spawns on the left after the emitter moved.
// The live one leaves its quad, the dead one nothing.
TEST_F(CameraEffectsGpuTest, ALiveParticleLeavesPixelsAndADeadOneNone) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector3D live{-1.0f, 0.0f, 0.0f};
    const Vector3D dead{1.0f, 0.0f, 0.0f};
    GameObject *emitter = scene_->Object("Sparks", dead);
    ParticleSystem *system = emitter->AddComponent<ParticleSystem>();
    system->spawnRadius = 0.0f;
    system->startSize = Vector2D(0.6f, 0.6f);
    system->endSize = Vector2D(0.6f, 0.6f);
    system->lifetime = Vector2D(0.05f, 0.05f);
    system->spawnInterval = 0.15f;
    system->OnLoad();
    ASSERT_GE(system->slot, 0);
    system->CreateInstanceBuffer();
    ASSERT_NE(system->instanceMapping, nullptr);
    system->OnInit();
    system->Play();
    const float savedDelta = DeltaTime;
    DeltaTime = 0.1f;
    system->OnUpdate(); // spawns the short-lived particle on the right
    emitter->transform_.SetPosition(live);
    system->lifetime = Vector2D(100.0f, 100.0f);
    system->OnUpdate(); // it dies; the countdown runs
    system->OnUpdate(); // the long-lived one spawns on the left
    DeltaTime = savedDelta;
    ASSERT_EQ(system->liveIndices.size(), 1u);
    EXPECT_EQ(system->particles[system->liveIndices[0]].position, live);
    EXPECT_EQ(system->particles[system->freeIndices.back()].position, dead);
    EXPECT_LE(system->particles[system->freeIndices.back()].lifeLeft, 0.0f);

    Frames();
    const LitImage image = Read();
    EXPECT_GT(LuminanceAt(image, live), 200.0f) << "the live particle";
    EXPECT_LT(LuminanceAt(image, dead), 2.0f) << "the dead particle";
    EXPECT_LT(LuminanceAt(image, {0.0f, 1.5f, 0.0f}), 2.0f) << "nothing else";
}

// A line renderer's strip (in the G-buffer, lit by the ambient light) and a trail's strip (drawn forward) leave
// pixels along their points and none beside them.
TEST_F(CameraEffectsGpuTest, LineAndTrailRenderersLeavePixelsAlongTheirPoints) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GraphicsSettings::Live().ambientColor = Color(1.0f, 1.0f, 1.0f, 1.0f);

    VulkanCore::CreateGraphicsResources();
    // A white line from (-1.5, 1) to (1.5, 1), a tube 0.1 thick.
    LineRenderer *line = scene_->Object("Line", {0.0f, 0.0f, 0.0f})->AddComponent<LineRenderer>();
    line->points = {{-1.5f, 1.0f, 0.0f}, {1.5f, 1.0f, 0.0f}};
    line->thickness = 0.1f;
    line->OnLoad();
    ASSERT_NE(line->vertexBuffer.mapped, nullptr);
    line->OnUpdate();

    // A trail whose object moves from (-1.5, -1) to (1.5, -1) in two updates, one point each, of constant width.
    // The object is turned so that its X axis, across which the ribbon spreads, is vertical.
    GameObject *trailObject = scene_->Object("Trail", {-1.5f, -1.0f, 0.0f}, {0.0f, 0.0f, 90.0f});
    TrailRenderer *trail = trailObject->AddComponent<TrailRenderer>();
    trail->thickness = 0.1f;
    trail->factorEnd = 1.0f;
    trail->interval = 0.0f;
    trail->isEmitting = true;
    trail->OnLoad();
    ASSERT_NE(trail->vertexBuffer.mapped, nullptr);
    trail->OnUpdate();
    trailObject->transform_.SetPosition({1.5f, -1.0f, 0.0f});
    trail->OnUpdate();
    ASSERT_EQ(trail->trailPoints.size(), 2u);
    ASSERT_NEAR(std::fabs(trail->trailPoints[0].direction.y), 1.0f, 1e-4f);

    Frames();
    const LitImage image = Read();
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        EXPECT_GT(LuminanceAt(image, {x, 1.0f, 0.0f}, 0), 150.0f) << "on the line";
        EXPECT_GT(LuminanceAt(image, {x, -1.0f, 0.0f}, 0), 150.0f) << "on the trail";
        EXPECT_LT(LuminanceAt(image, {x, 0.0f, 0.0f}, 0), 2.0f) << "between them";
    }
    EXPECT_LT(LuminanceAt(image, {2.2f, 1.0f, 0.0f}, 0), 2.0f) << "past the line's end";
}

// A three-point line from red to blue across the view: it lights pixels along its projected path and none more than
// 2 px beyond the projection of its tube, its middle is green (the hue is mixed as a number) and its ends keep
// their colours.
TEST_F(CameraEffectsGpuTest, AThreePointLineIsLitAlongItsTubeWithItsHueMixed) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GraphicsSettings::Live().ambientColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    VulkanCore::CreateGraphicsResources();
    constexpr float kThickness = 0.1f;
    LineRenderer *line = scene_->Object("Line", {0.0f, 0.0f, 0.0f})->AddComponent<LineRenderer>();
    line->points = {{-1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}};
    line->thickness = kThickness;
    line->colorStart = Color(1.0f, 0.0f, 0.0f, 1.0f);
    line->colorEnd = Color(0.0f, 0.0f, 1.0f, 1.0f);
    line->OnLoad();
    line->OnUpdate();
    Frames();
    const LitImage image = Read();

    // Along the owner's X axis the tube is oriented by its forward vector: its sides lie thickness away along y and z.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (const float x : {-1.5f, 1.5f}) {
        for (const Vector3D &side : {Vector3D(0.0f, kThickness, 0.0f), Vector3D(0.0f, -kThickness, 0.0f),
                                     Vector3D(0.0f, 0.0f, kThickness), Vector3D(0.0f, 0.0f, -kThickness)}) {
            const Pixel corner = ScreenOf(Vector3D(x, 0.0f, 0.0f) + side);
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
    }
    ASSERT_GT(maxY - minY, 2) << "the tube is more than a line of pixels";
    int lit = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const std::array<int, 3> c = image.Colour(x, y);
            if (std::max({c[0], c[1], c[2]}) <= 40) {
                continue;
            }
            ++lit;
            EXPECT_TRUE(x >= minX - 2 && x <= maxX + 2 && y >= minY - 2 && y <= maxY + 2)
                << "lit pixel (" << x << ", " << y << ") off the tube";
        }
    }
    // On the path the tube shows its colour under the ambient light and the ambient occlusion: well above the
    // unlit cut, short of full value.
    for (const float x : {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f}) {
        const Pixel on = ScreenOf({x, 0.0f, 0.0f});
        const std::array<int, 3> c = image.Colour(on.x, on.y);
        EXPECT_GT(std::max({c[0], c[1], c[2]}), 80)
            << "on the line at x " << x << ": " << c[0] << ", " << c[1] << ", " << c[2];
    }
    EXPECT_GT(lit, (maxX - minX) * 2);
    const Pixel middle = ScreenOf({0.0f, 0.0f, 0.0f});
    const std::array<int, 3> green = image.Colour(middle.x, middle.y);
    EXPECT_GT(green[1], green[0] + 50) << "the middle is green";
    EXPECT_GT(green[1], green[2] + 50) << "the middle is green";
    const Pixel start = ScreenOf({-1.4f, 0.0f, 0.0f});
    const std::array<int, 3> red = image.Colour(start.x, start.y);
    EXPECT_GT(red[0], red[1] + 50) << "the start is red";
    EXPECT_GT(red[0], red[2] + 50) << "the start is red";
    const Pixel end = ScreenOf({1.4f, 0.0f, 0.0f});
    const std::array<int, 3> blue = image.Colour(end.x, end.y);
    EXPECT_GT(blue[2], blue[0] + 50) << "the end is blue";
    EXPECT_GT(blue[2], blue[1] + 50) << "the end is blue";
}

// A vertical white line through the whole view: with fadeScreen (over the top half of the image) it is darker near
// the top of the image than at its middle; without it, it is as bright there.
TEST_F(CameraEffectsGpuTest, FadeScreenDarkensALineNearTheTopOfTheImage) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GraphicsSettings::Live().ambientColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    VulkanCore::CreateGraphicsResources();
    LineRenderer *line = scene_->Object("Line", {0.0f, 0.0f, 0.0f})->AddComponent<LineRenderer>();
    line->points = {{0.0f, -6.0f, 0.0f}, {0.0f, 6.0f, 0.0f}};
    line->thickness = 0.2f;
    line->fadeScreenFactor = 0.5f;
    line->OnLoad();
    line->OnUpdate();
    ASSERT_LT(ScreenOf({0.0f, 1.0f, 0.0f}).y, ScreenOf({0.0f, 0.0f, 0.0f}).y) << "world up is the image's top";
    const int column = ScreenOf({0.0f, 0.0f, 0.0f}).x;
    const int top = 8;
    const int mid = static_cast<int>(kHeight) / 2;
    for (const bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "fadeScreen on" : "fadeScreen off");
        line->fadeScreen = fade;
        Frames();
        const LitImage image = Read();
        const float nearTop = image.Luminance(column, top, 1);
        const float middle = image.Luminance(column, mid, 1);
        EXPECT_GT(middle, 150.0f);
        if (fade) {
            EXPECT_LT(nearTop, 0.5f * middle);
        } else {
            EXPECT_GT(nearTop, 0.9f * middle);
        }
    }
}

// A trail whose object moves up the view, across its X axis, for 30 updates is wide at its newest end and narrow at
// its oldest; with a texture red where u < 0.5 and blue above, its oldest part is red and its newest blue.
TEST_F(CameraEffectsGpuTest, ATrailNarrowsWithAgeAndCarriesItsUvToTheTexture) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    VulkanCore::CreateGraphicsResources();
    const int32_t halves =
        LoadTexture(kTextureSlot, ddswriter::Cells(16, 16, 2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}}), "Halves");
    const auto trailAt = [&](float x, float factorEnd, int32_t texture) {
        GameObject *object = scene_->Object("Trail", {x, -1.5f, 0.0f});
        TrailRenderer *trail = object->AddComponent<TrailRenderer>();
        trail->thickness = 0.3f;
        trail->factorEnd = factorEnd;
        trail->interval = 0.0f;
        trail->isEmitting = true;
        trail->indexTexture.textureIndex = static_cast<uint32_t>(texture);
        trail->OnLoad();
        return trail;
    };
    // One on the left that narrows to nothing, an untextured one; one on the right of constant width, textured.
    TrailRenderer *narrowing = trailAt(-1.0f, 0.0f, -1);
    TrailRenderer *textured = trailAt(1.0f, 1.0f, halves);
    DeltaTime = 1.0f / 30.0f;
    for (int i = 0; i < 30; ++i) {
        for (TrailRenderer *trail : {narrowing, textured}) {
            Transform *transform = trail->GetTransform();
            if (i > 0) {
                transform->SetPosition(transform->GetPosition() + Vector3D(0.0f, 0.1f, 0.0f));
            }
            trail->OnUpdate();
        }
    }
    DeltaTime = 0.01f;
    ASSERT_EQ(narrowing->trailPoints.size(), 30u);
    Frames();
    const LitImage image = Read();

    // Lit pixels of the row through a point of the narrowing trail, within a unit of its centre.
    const auto width = [&](float y) {
        const Pixel centre = ScreenOf({-1.0f, y, 0.0f});
        const int reach = ScreenOf({-0.5f, y, 0.0f}).x - centre.x;
        int count = 0;
        for (int x = centre.x - std::abs(reach); x <= centre.x + std::abs(reach); ++x) {
            const std::array<int, 3> c = image.Colour(x, centre.y);
            count += std::max({c[0], c[1], c[2]}) > 60 ? 1 : 0;
        }
        return count;
    };
    // Point i lies at y = -1.5 + 0.1 i; the newest (29) at full width 0.6, the third (2) at a tenth of it.
    const int newest = width(-1.5f + 0.1f * 28.0f);
    const int oldest = width(-1.5f + 0.1f * 2.0f);
    EXPECT_GE(newest, 8);
    EXPECT_GT(newest, oldest + 5);

    // u is i / 30 along the textured trail: point 4 (u 0.13) samples the red half, point 25 (u 0.83) the blue one.
    const Pixel old = ScreenOf({1.0f, -1.5f + 0.1f * 4.0f, 0.0f});
    const std::array<int, 3> red = image.Colour(old.x, old.y);
    EXPECT_GT(red[0], red[2] + 100) << "the oldest part is red";
    const Pixel young = ScreenOf({1.0f, -1.5f + 0.1f * 25.0f, 0.0f});
    const std::array<int, 3> blue = image.Colour(young.x, young.y);
    EXPECT_GT(blue[2], blue[0] + 100) << "the newest part is blue";
}

// Two world-space sprites that overlap in their middle: each shows where its transform puts it, and where they
// overlap the one with the larger sorting order is on top, whichever was registered first.
TEST_F(CameraEffectsGpuTest, WorldSpaceSpritesShowWhereTheirTransformsPutThemInSortOrder) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const auto sprite = [&](const Vector3D &at, const Color &colour, int32_t order) {
        SpriteRenderer *renderer = scene_->Object("Sprite", at)->AddComponent<SpriteRenderer>();
        renderer->worldSpace = true;
        renderer->cutoffX = 0.0f;
        renderer->cutoffY = 0.0f;
        renderer->color = colour;
        renderer->sortingOrder = order;
        renderer->OnLoad();
        return renderer;
    };
    SpriteRenderer *red = sprite({-0.3f, 0.0f, 0.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f), 2);
    SpriteRenderer *green = sprite({0.3f, 0.0f, 0.0f}, Color(0.0f, 1.0f, 0.0f, 1.0f), 1);

    struct Case {
        int32_t redOrder;
        int32_t greenOrder;
        bool redOnTop;
    };
    for (const Case &c : {Case{2, 1, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "red " << c.redOrder << ", green " << c.greenOrder);
        red->sortingOrder = c.redOrder;
        green->sortingOrder = c.greenOrder;
        Frames(c.redOnTop ? 3 : 1);
        const LitImage image = Read();
        const Pixel redOnly = ScreenOf({-0.6f, 0.0f, 0.0f});
        const Pixel greenOnly = ScreenOf({0.6f, 0.0f, 0.0f});
        const Pixel both = ScreenOf({0.0f, 0.0f, 0.0f});
        const Pixel neither = ScreenOf({0.0f, 0.8f, 0.0f});
        EXPECT_GT(image.Colour(redOnly.x, redOnly.y)[0], 200);
        EXPECT_LT(image.Colour(redOnly.x, redOnly.y)[1], 30);
        EXPECT_GT(image.Colour(greenOnly.x, greenOnly.y)[1], 200);
        EXPECT_LT(image.Colour(greenOnly.x, greenOnly.y)[0], 30);
        EXPECT_LT(image.Luminance(neither.x, neither.y, 0), 2.0f);
        const std::array<int, 3> top = image.Colour(both.x, both.y);
        EXPECT_GT(top[c.redOnTop ? 0 : 1], 200);
        EXPECT_LT(top[c.redOnTop ? 1 : 0], 30);
    }
}

// A red world-space sprite (one unit square at the origin) and a blue world-space text (a block glyph from
// (-0.25, -0.25) up and to the right) overlap in the middle: each shows where its transform puts it, and where
// they overlap the one with the larger sorting order is on top.
TEST_F(CameraEffectsGpuTest, AWorldSpaceSpriteAndATextShowWhereTheirTransformsPutThemInSortOrder) {
    BlockFont();
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    SpriteRenderer *sprite = scene_->Object("Sprite", {0.0f, 0.0f, 0.0f})->AddComponent<SpriteRenderer>();
    sprite->worldSpace = true;
    sprite->cutoffX = 0.0f;
    sprite->cutoffY = 0.0f;
    sprite->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    sprite->OnLoad();
    FontRenderer *text = scene_->Object("Text", {-0.25f, -0.25f, 0.0f})->AddComponent<FontRenderer>();
    text->textMultiline.text = "A";
    // 8 font units of 1 / 6400 (across) and 1 / 3600 (up) times 400: 0.5 across, 0.89 up.
    text->fontSize = 400.0f;
    text->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    text->indexFont.fontIndex = kFontSlot;
    text->OnLoad();

    struct Case {
        int32_t spriteOrder;
        int32_t textOrder;
        bool spriteOnTop;
    };
    for (const Case &c : {Case{2, 1, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "sprite " << c.spriteOrder << ", text " << c.textOrder);
        sprite->sortingOrder = c.spriteOrder;
        text->sortingOrder = c.textOrder;
        Frames();
        const LitImage image = Read();
        const auto colourAt = [&](const Vector3D &world) {
            const Pixel pixel = ScreenOf(world);
            return image.Colour(pixel.x, pixel.y);
        };
        const std::array<int, 3> spriteOnly = colourAt({-0.4f, -0.4f, 0.0f});
        const std::array<int, 3> textOnly = colourAt({0.0f, 0.55f, 0.0f});
        const std::array<int, 3> both = colourAt({0.0f, 0.0f, 0.0f});
        const std::array<int, 3> neither = colourAt({0.8f, 0.8f, 0.0f});
        EXPECT_GT(spriteOnly[0], 200);
        EXPECT_LT(spriteOnly[2], 30);
        EXPECT_GT(textOnly[2], 200);
        EXPECT_LT(textOnly[0], 30);
        EXPECT_LT(neither[0] + neither[1] + neither[2], 6);
        EXPECT_GT(both[c.spriteOnTop ? 0 : 2], 200);
        EXPECT_LT(both[c.spriteOnTop ? 2 : 0], 30);
    }
}

// The sixteen colours of a 4 x 4 sheet, cell i at column i mod 4 and row i div 4: each channel 0 or 255, so that the
// colours stay apart through the texture's compression and the frame's colour steps. Cells 1 and 9, 6 and 14 match;
// the tests never read two cells of one colour against each other.
std::vector<ddswriter::Rgba> SheetColours() {
    std::vector<ddswriter::Rgba> colours;
    for (int i = 0; i < 16; ++i) {
        const int k = i % 8 == 0 ? 7 : i % 8;
        colours.push_back({static_cast<uint8_t>(k & 1 ? 255 : 0), static_cast<uint8_t>(k & 2 ? 255 : 0),
                           static_cast<uint8_t>(k & 4 ? 255 : 0), 255});
    }
    return colours;
}

// Pixels brighter than a dim threshold.
int LitPixels(const LitImage &image) {
    int lit = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            lit += image.Luminance(static_cast<int>(x), static_cast<int>(y), 0) > 20.0f ? 1 : 0;
        }
    }
    return lit;
}

// A screen sprite of scale (2, 2) covers a quarter of the camera's image; cutoffX 0.5 hides half of it, also while
// its animator shows one cell of a sheet (the cut-off is measured on the quad, not on the sheet); fillScreen covers
// every pixel.
TEST_F(CameraEffectsGpuTest, CutOffsHideAFractionOfTheQuadAndFillScreenCoversTheImage) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const int32_t sheet = LoadTexture(kTextureSlot, ddswriter::Cells(64, 64, 4, 4, SheetColours()), "Sheet");
    SheetClip(sheet);

    GameObject *object = scene_->Object("Sprite", {0.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 1.0f});
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    sprite->indexSprite.textureIndex =
        static_cast<uint32_t>(LoadTexture(kTextureSlot + 1, ddswriter::Solid(16, 16, {255, 255, 255, 255}), "White"));
    sprite->OnLoad();
    Frames();
    const int whole = LitPixels(Read());
    EXPECT_NEAR(whole, static_cast<int>(kWidth * kHeight / 4), static_cast<int>(kWidth * kHeight / 100));
    sprite->cutoffX = 0.5f;
    Frames();
    EXPECT_NEAR(LitPixels(Read()), whole / 2, whole / 50) << "half of the quad";

    SpriteAnimator *animator = object->AddComponent<SpriteAnimator>();
    animator->animatorClips.push_back(SpriteAnimatorClip{"Cells"});
    animator->OnInit();
    animator->Play("Cells");
    animator->currentFrame_ = 6; // cell (2, 1)
    sprite->cutoffX = 0.0f;
    Frames();
    const LitImage cell = Read();
    const int wholeCell = LitPixels(cell);
    EXPECT_NEAR(wholeCell, whole, whole / 50);
    const Pixel centre = ScreenOf({0.0f, 0.0f, 0.0f});
    const std::array<int, 3> colour = cell.Colour(centre.x, centre.y);
    EXPECT_LT(colour[0], 40) << "cell 6 is cyan";
    EXPECT_GT(colour[1], 180);
    EXPECT_GT(colour[2], 180);
    sprite->cutoffX = 0.5f;
    Frames();
    EXPECT_NEAR(LitPixels(Read()), wholeCell / 2, wholeCell / 50) << "half of the quad, not of the sheet";

    sprite->cutoffX = 0.0f;
    sprite->fillScreen = true;
    animator->isEnabled = false;
    Frames();
    EXPECT_EQ(LitPixels(Read()), static_cast<int>(kWidth * kHeight));
}

// A sprite whose animator plays a LOOP clip over a sheet shows, at its centre, the colour of the cell its frame
// names, at two frames; once the clip's textureID names another sheet the sprite shows that one.
TEST_F(CameraEffectsGpuTest, AnAnimatedSpriteShowsTheCellOfItsFrameFromTheClipsSheet) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const int32_t sheet = LoadTexture(kTextureSlot, ddswriter::Cells(64, 64, 4, 4, SheetColours()), "Sheet");
    const int32_t white = LoadTexture(kTextureSlot + 1, ddswriter::Solid(16, 16, {255, 255, 255, 255}), "White");
    SpriteAnimation *clip = SheetClip(sheet);

    GameObject *object = scene_->Object("Sprite", {0.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 1.0f});
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    sprite->indexSprite.textureIndex = static_cast<uint32_t>(white);
    sprite->OnLoad();
    SpriteAnimator *animator = object->AddComponent<SpriteAnimator>();
    animator->animatorClips.push_back(SpriteAnimatorClip{"Cells"});
    animator->OnInit();
    animator->Play("Cells");
    const float savedStep = DeltaTime;
    DeltaTime = 1.0f / 60.0f;
    const Pixel centre = ScreenOf({0.0f, 0.0f, 0.0f});
    struct FrameCase {
        float time;
        int frame;
        std::array<bool, 3> channels; // which channels of the cell's colour are lit
    };
    // 1/15 s gives frame 1 (red), 0.4 s frame 6 (cyan).
    for (const FrameCase &c :
         {FrameCase{1.0f / 15.0f, 1, {true, false, false}}, FrameCase{0.4f, 6, {false, true, true}}}) {
        SCOPED_TRACE(c.frame);
        animator->time_ = c.time;
        animator->OnUpdate();
        ASSERT_EQ(animator->currentFrame_, c.frame);
        Frames();
        const std::array<int, 3> colour = Read().Colour(centre.x, centre.y);
        for (int channel = 0; channel < 3; ++channel) {
            if (c.channels[static_cast<size_t>(channel)]) {
                EXPECT_GT(colour[static_cast<size_t>(channel)], 180) << "channel " << channel;
            } else {
                EXPECT_LT(colour[static_cast<size_t>(channel)], 40) << "channel " << channel;
            }
        }
    }
    clip->textureID = static_cast<uint32_t>(white);
    Frames();
    const std::array<int, 3> colour = Read().Colour(centre.x, centre.y);
    EXPECT_GT(colour[0], 180);
    EXPECT_GT(colour[1], 180);
    EXPECT_GT(colour[2], 180);
    DeltaTime = savedStep;
}

// A world text seen along its own plane: edge on, it lights nothing; as a billboard it turns to the camera and its
// glyph lights pixels.
TEST_F(CameraEffectsGpuTest, ABillboardTextFacesTheCameraSeenAlongItsPlane) {
    BlockFont();
    scene_->Camera({6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    FontRenderer *text = scene_->Object("Text", {0.0f, 0.0f, 0.0f})->AddComponent<FontRenderer>();
    text->textMultiline.text = "A";
    text->fontSize = 400.0f;
    text->indexFont.fontIndex = kFontSlot;
    text->OnLoad();
    for (const bool billboard : {false, true}) {
        SCOPED_TRACE(billboard ? "billboard" : "flat");
        text->isBillboard = billboard;
        Frames();
        const int lit = LitPixels(Read());
        if (billboard) {
            EXPECT_GT(lit, 200);
        } else {
            EXPECT_EQ(lit, 0);
        }
    }
}

// The on-screen pass applies the settings' gamma: the same grey scene reads back from the swap-chain image
// brighter with gamma 2.2 than with gamma 1.
TEST_F(CameraEffectsGpuTest, GammaOneAndGammaTwoPointTwoGiveDifferentSwapChainPixels) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
    // The green byte of the centre pixel of the image the last frame presented (B, G, R, A).
    const auto centre = [] {
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_TRUE(VulkanOffscreenTarget::ReadPixels(pixels, width, height));
        const size_t at = (size_t{height / 2} * width + width / 2) * 4;
        return at + 2 < pixels.size() ? static_cast<int>(pixels[at + 1]) : -1;
    };
    GraphicsSettings::Live().gammaCorrection = 1.0f;
    Frames(3);
    const int linear = centre();
    GraphicsSettings::Live().gammaCorrection = 2.2f;
    Frames(3);
    const int corrected = centre();
    // 0.2 raised to 1 / 2.2 is about 0.48: the corrected grey is well above the uncorrected one.
    EXPECT_GT(linear, 20);
    EXPECT_GT(corrected, linear + 40) << "gamma 1: " << linear << ", gamma 2.2: " << corrected;
}

} // namespace
