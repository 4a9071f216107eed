// A light enemy of the staged rig with its two strings, set up as a level sets it up and drawn through the real
// gather and frame at 320 x 180: its strings show the healthy hue at full health and the dead hue at none, and half
// a second after its set-up its glowing body has faded to black.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ColourHue.h"
#include "tests/support/FigureGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int kLitCut = 40;        // a pixel with a channel above this shows something; the background is black
constexpr int32_t kBlackSlot = 30; // the body's albedo: it shows its emission alone
constexpr int32_t kWhiteSlot = 31; // the body's emission map
const Color kHealthy(0.2f, 1.0f, 0.2f, 1.0f); // hue 120
const Color kDead(1.0f, 0.2f, 0.2f, 1.0f);    // hue 0

using testing_support::Hue;
using testing_support::HueDistance;
using testing_support::LitImage;

int Brightest(const std::array<int, 3> &c) {
    return std::max({c[0], c[1], c[2]});
}

// The lit pixels of an image and their mean colour.
struct LitPixels {
    int count = 0;
    std::array<float, 3> mean{0.0f, 0.0f, 0.0f};
    float MeanHue() const { return Hue(mean[0], mean[1], mean[2]); }
};

LitPixels Lit(const LitImage &image) {
    LitPixels lit;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            const std::array<int, 3> c = image.Colour(x, y);
            if (Brightest(c) <= kLitCut) {
                continue;
            }
            ++lit.count;
            for (std::size_t i = 0; i < 3; ++i) {
                lit.mean[i] += static_cast<float>(c[i]);
            }
        }
    }
    for (float &channel : lit.mean) {
        channel /= static_cast<float>(std::max(lit.count, 1));
    }
    return lit;
}

class LightEnemyGpuTest : public testing_support::FigureGpuTest {
protected:
    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        FigureGpuTest::SetUp();
        GraphicsSettings::Live().fogDensity = 0.0f;
        GraphicsSettings::Live().ambientColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        FixedTimeStep = 1.0f / 60.0f;
        DeltaTime = 1.0f / 60.0f;
        TimeScale = 1.0f;
    }
    void TearDown() override {
        scene_.reset();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        for (const int32_t slot : textures_) {
            TextureSlots[static_cast<size_t>(slot)].Destroy();
            TextureSlots[static_cast<size_t>(slot)] = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        FigureGpuTest::TearDown();
        DeltaTime = 0.01f;
        FixedTimeStep = 0.0f;
        GraphicsSettings::Live() = savedSettings_;
    }

    // A solid texture in the slot.
    void SolidTexture(int32_t slot, std::uint8_t value) {
        TextureRegistryReady = true;
        TextureFreeSlots = {slot};
        const std::string path = (dir_.Path() / ("Solid" + std::to_string(slot) + ".dds")).string();
        ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(16, 16, {value, value, value, 255})},
                                                         ddswriter::Compression::DXT5, true));
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        TextureSlots[static_cast<size_t>(slot)].CreateImage();
        testing_support::TakeCapturedOutput();
        ASSERT_NE(TextureSlots[static_cast<size_t>(slot)].image, VK_NULL_HANDLE);
        textures_.push_back(slot);
    }

    // The strings' points into their vertex buffers, then the gather and three frames.
    LitImage Draw() {
        for (LineRenderer *line : lines_) {
            line->OnUpdate();
        }
        GatherAndDrawFrames(3);
        return scene_->ReadLitImage();
    }

    GraphicsSettings savedSettings_;
    testing_support::TempDir dir_;
    std::vector<int32_t> textures_;
    std::array<LineRenderer *, 2> lines_{};
};

TEST_F(LightEnemyGpuTest, TheStringsShowTheHealthAndDeadHuesAndTheBodyFadesToBlackAfterTheSetUp) {
    scene_->Camera({0.0f, 1.8f, -5.5f}, {0.0f, 1.8f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    scene_->Sun({35.0f, 20.0f, 0.0f}, 0.8f, false);
    VulkanCore::CreateGraphicsResources();
    SolidTexture(kBlackSlot, 0);
    SolidTexture(kWhiteSlot, 255);

    // The model first: the scene destroys its objects in order, a child before its parent.
    testing_support::CharacterFigures &rig = NewRig();
    ASSERT_TRUE(rig.Load("Enemies", "LightEnemy", "LE_"));
    const testing_support::CharacterFigures::Figure model = rig.Add(*scene_, {0.0f, 0.0f, 0.0f});
    model.object->SetName(LightEnemyChild::kMesh);
    model.renderer->indexTexture = VulkanTextureData{static_cast<uint32_t>(kBlackSlot)};
    model.renderer->indexEmissive = VulkanTextureData{static_cast<uint32_t>(kWhiteSlot)};
    model.renderer->colorEmissive = Color(1.0f, 1.0f, 1.0f, 1.0f);

    GameObject *enemyObject = scene_->Object("LightEnemy", {0.0f, 0.0f, 0.0f});
    enemyObject->transform_.AddChild(&model.object->transform_);
    model.object->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    const char *const bones[2] = {LightEnemyChild::kLeftStringBone, LightEnemyChild::kRightStringBone};
    for (std::size_t side = 0; side < 2; ++side) {
        GameObject *bone = MemoryPool::New<GameObject>(bones[side], Vector3D(), Vector3D(), Vector3D(1, 1, 1));
        model.object->transform_.AddChild(&bone->transform_);
        bone->transform_.SetLocalPosition(side == 0 ? 0.3f : -0.3f, 0.85f, 0.0f);
        lines_[side] = bone->AddComponent<LineRenderer>();
        lines_[side]->thickness = 0.04f;
        lines_[side]->OnLoad();
        ASSERT_NE(lines_[side]->vertexBuffer.mapped, nullptr);
    }
    GameObject *spin =
        MemoryPool::New<GameObject>(LightEnemyChild::kSpinAttack, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    enemyObject->transform_.AddChild(&spin->transform_);
    enemyObject->AddComponent<RigidBody>()->gravity_ = false;
    auto *enemy = enemyObject->AddComponent<LightEnemyCharacter>();
    enemy->maxHp_ = 30.0f;
    enemy->stringHealthyEmissiveCol_ = kHealthy;
    enemy->stringDeadEmissiveCol_ = kDead;
    enemy->puppetStringNumSegments_ = 12;
    enemy->segmentSize_ = 0.25f;
    enemy->puppetStringUpdateTick_ = 0.05f;
    enemy->stringLerp_ = 0.3f;
    testing_support::CaptureOutput();
    enemy->OnInit();
    testing_support::TakeCapturedOutput();
    ASSERT_EQ(enemy->meshRenderer.Get(), model.renderer);
    ASSERT_EQ(enemy->StringRenderer(1), lines_[1]);
    ASSERT_EQ(lines_[0]->points.size(), 12u);
    // The pose of the set-up's clip, as the model's first update takes it.
    DeltaTime = 0.0f;
    model.animator->OnUpdate();
    DeltaTime = 1.0f / 60.0f;
    enemy->UpdateStrings();

    // Just after the set-up the body still glows white: those are its emissive pixels.
    const LitImage glowing = Draw();
    std::vector<std::array<int, 2>> body;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const std::array<int, 3> c = glowing.Colour(x, y);
            if (std::min({c[0], c[1], c[2]}) > 150) {
                body.push_back({x, y});
            }
        }
    }
    ASSERT_GT(body.size(), 300u) << "the body is drawn, glowing white";

    // Half a second of the enemy's frames: the body's fade ends on black; the strings hang on in full health.
    for (int frame = 0; frame < 30; ++frame) {
        enemy->UpdateColourFade();
        enemy->UpdateStrings();
    }
    EXPECT_EQ(model.renderer->colorEmissive, Color(0.0f, 0.0f, 0.0f, 1.0f));
    const LitImage healthy = Draw();
    int dark = 0;
    for (const std::array<int, 2> &pixel : body) {
        dark += Brightest(healthy.Colour(pixel[0], pixel[1])) < 12 ? 1 : 0;
    }
    EXPECT_GT(dark, static_cast<int>(body.size() * 98 / 100)) << "the body's emissive pixels are black";
    const LitPixels healthyStrings = Lit(healthy);
    ASSERT_GT(healthyStrings.count, 150) << "the strings are drawn";
    EXPECT_LT(HueDistance(healthyStrings.MeanHue(), Hue(kHealthy.r, kHealthy.g, kHealthy.b)), 10.0f)
        << "mean " << healthyStrings.mean[0] << ", " << healthyStrings.mean[1] << ", " << healthyStrings.mean[2];

    enemy->currHp_ = 0.0f;
    enemy->UpdateStrings();
    const LitPixels deadStrings = Lit(Draw());
    ASSERT_GT(deadStrings.count, 150);
    EXPECT_LT(HueDistance(deadStrings.MeanHue(), Hue(kDead.r, kDead.g, kDead.b)), 10.0f)
        << "mean " << deadStrings.mean[0] << ", " << deadStrings.mean[1] << ", " << deadStrings.mean[2];
    ExpectNoValidationMessages();
}

} // namespace
