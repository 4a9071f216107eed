// The camera passes' effects and forward draws through the real gather and frame: glow, ambient occlusion, fog,
// particles, trails, line renderers, sprites and the gamma of the on-screen pass. Each check compares pixels of a
// real frame that a shader computing one colour everywhere would leave equal.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/FontRenderer.h"
#include "tests/support/LineRenderer.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"
#include "tests/support/ParticleSystem.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/SpriteRenderer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TrailRenderer.h"
#include "tools/dds_writer/DdsWriter.h"
#include "tools/font_baker/FontBaker.h"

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
        VulkanFrameRecords::LiveParticles = nullptr;
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        if (textureLoaded_) {
            TextureSlots[kTextureSlot].Destroy();
            TextureSlots[kTextureSlot] = VulkanTexture();
            TextureFreeSlots.clear();
            TextureRegistryReady = false;
        }
        RendererGpuTest::TearDown();
        if (fontLoaded_) {
            FontSlots[kFontSlot] = VulkanFont();
        }
        GraphicsSettings::Live() = savedSettings_;
    }

    static void Frames(int count = 3) { GatherAndDrawFrames(count); }
    LitImage Read() const { return scene_->ReadLitImage(); }
    Pixel ScreenOf(const Vector3D &world) const { return scene_->ScreenOf(world, kWidth, kHeight); }
    float LuminanceAt(const LitImage &image, const Vector3D &world, int half = 1) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, half);
    }
    // A white texture in a slot of its own.
    int32_t WhiteTexture() {
        TextureRegistryReady = true;
        TextureFreeSlots = {kTextureSlot};
        const std::string path = (dir_.Path() / "White.dds").string();
        ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(16, 16, {255, 255, 255, 255})},
                                                         ddswriter::Compression::DXT5, true));
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        TextureSlots[kTextureSlot].CreateImage();
        testing_support::TakeCapturedOutput();
        textureLoaded_ = TextureSlots[kTextureSlot].image != VK_NULL_HANDLE;
        EXPECT_TRUE(textureLoaded_);
        return kTextureSlot;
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
    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    GraphicsSettings savedSettings_;
    bool textureLoaded_ = false;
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

// One particle system with a live particle on the left and a dead one (no life left) on the right: the live one
// leaves its quad, the dead one nothing.
TEST_F(CameraEffectsGpuTest, ALiveParticleLeavesPixelsAndADeadOneNone) {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    ParticleSystem *system = scene_->Object("Sparks", {0.0f, 0.0f, 0.0f})->AddComponent<ParticleSystem>();
    system->playing = true;
    system->OnLoad();
    ASSERT_GE(system->slot, 0);
    const auto place = [&](size_t index, const Vector3D &position, float life) {
        ParticleSystem::ParticleRecord &record = system->particles[index];
        record.fill(0.0f);
        for (int d = 0; d < 4; ++d) {
            record[static_cast<size_t>(d * 5)] = 1.0f;
        }
        record[16] = position.x;
        record[17] = position.y;
        record[18] = position.z;
        record[22] = record[23] = record[24] = 0.6f;
        record[31] = record[32] = record[33] = record[34] = 1.0f;
        record[35] = life;
        record[46] = record[47] = 1.0f;
    };
    const Vector3D live{-1.0f, 0.0f, 0.0f};
    const Vector3D dead{1.0f, 0.0f, 0.0f};
    place(0, live, 1.0f);
    place(1, dead, 0.0f);
    system->liveParticles = 1;
    VulkanFrameRecords::LiveParticles = [system](int32_t slot) -> const void * {
        return slot == system->slot && system->liveParticles > 0 ? system->particles.data() : nullptr;
    };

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

    // A line from (-1.5, 1) to (1.5, 1): ten strip vertices, alternately 0.1 above and below the segment.
    LineRenderer *line = scene_->Object("Line", {0.0f, 0.0f, 0.0f})->AddComponent<LineRenderer>();
    line->points = {{-1.5f, 1.0f, 0.0f}, {1.5f, 1.0f, 0.0f}};
    line->OnLoad();
    line->CreateVertexBuffer();
    ASSERT_NE(line->vertexBuffer.mapped, nullptr);
    std::vector<float> lineVertices;
    for (int i = 0; i < 10; ++i) {
        const float x = -1.5f + 3.0f * static_cast<float>(i / 2 * 2) / 8.0f;
        const float y = 1.0f + (i % 2 == 0 ? 0.1f : -0.1f);
        lineVertices.insert(lineVertices.end(), {1.0f, 1.0f, 1.0f, 1.0f, x, y, 0.0f});
    }
    std::memcpy(line->vertexBuffer.mapped, lineVertices.data(), lineVertices.size() * sizeof(float));

    // A trail from (-1.5, -1) to (1.5, -1): two points, four strip vertices of position, uv and colour (36 bytes).
    TrailRenderer *trail = scene_->Object("Trail", {0.0f, 0.0f, 0.0f})->AddComponent<TrailRenderer>();
    trail->trailPoints = {{{-1.5f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f},
                          {{1.5f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f}};
    trail->OnLoad();
    trail->CreateVertexBuffer();
    ASSERT_NE(trail->vertexBuffer.mapped, nullptr);
    std::vector<float> trailVertices;
    for (int i = 0; i < 4; ++i) {
        const float x = i < 2 ? -1.5f : 1.5f;
        const float y = -1.0f + (i % 2 == 0 ? 0.1f : -0.1f);
        trailVertices.insert(trailVertices.end(), {x, y, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    }
    std::memcpy(trail->vertexBuffer.mapped, trailVertices.data(), trailVertices.size() * sizeof(float));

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
    text->text = "A";
    // 8 font units of 1 / 6400 (across) and 1 / 3600 (up) times 400: 0.5 across, 0.89 up.
    text->fontSize = 400.0f;
    text->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    text->indexFont = kFontSlot;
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
