// The hand trail of the puppet's light attack 1 in a real 320 x 180 frame: armed by the attack's slot it leaves lit
// pixels along the path the hand took; the same hand movement without the slot armed leaves none.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/EffectSceneGpuTest.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kPathY = -0.5f;
constexpr int kSteps = 12;
using testing_support::LitImage;

class PuppetHandTrailGpuTest : public testing_support::EffectSceneGpuTest {
protected:
    PuppetHandTrailGpuTest() : EffectSceneGpuTest(0.01f) {}
    void SetUp() override {
        EffectSceneGpuTest::SetUp();
        VulkanCore::CreateGraphicsResources();
    }

    // The puppet with the hand of light attack 1: a trail whose X axis, across which the ribbon spreads, is
    // vertical, so that a hand moving sideways leaves a band of constant height.
    void MakePuppet() {
        GameObject *puppetObject = scene_->Object("Puppet", {0.0f, 0.0f, 2.0f});
        puppet_ = puppetObject->AddComponent<PlayerPuppet>();
        hand_ = scene_->Object("Hand", {-1.5f, kPathY, 0.0f}, {0.0f, 0.0f, 90.0f});
        trail_ = hand_->AddComponent<TrailRenderer>();
        trail_->thickness = 0.1f;
        trail_->factorEnd = 1.0f;
        trail_->interval = 0.0f;
        trail_->duration = 5.0f;
        trail_->OnLoad();
        ASSERT_NE(trail_->vertexBuffer.mapped, nullptr);
        puppet_->handTrails_[0].push_back(characters::RefTo<TrailRenderer>(trail_));
    }
    // The hand swings from x = -1.5 to 1.5 across the view, the trail updating on every step, then three frames.
    void Swing() {
        for (int step = 0; step <= kSteps; ++step) {
            const float x = -1.5f + 3.0f * static_cast<float>(step) / static_cast<float>(kSteps);
            hand_->transform_.SetPosition({x, kPathY, 0.0f});
            trail_->OnUpdate();
        }
        GatherAndDrawFrames(3);
    }
    float LuminanceAt(const LitImage &image, const Vector3D &world) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, 0);
    }

    PlayerPuppet *puppet_ = nullptr;
    GameObject *hand_ = nullptr;
    TrailRenderer *trail_ = nullptr;
};

TEST_F(PuppetHandTrailGpuTest, LightAttackOneLightsPixelsAlongItsHandsPath) {
    MakePuppet();
    puppet_->EnableHitbox(0);
    ASSERT_TRUE(trail_->isEmitting);
    Swing();
    const LitImage image = scene_->ReadLitImage();
    for (const float x : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        EXPECT_GT(LuminanceAt(image, {x, kPathY, 0.0f}), 150.0f) << "on the hand's path";
        EXPECT_LT(LuminanceAt(image, {x, kPathY + 1.0f, 0.0f}), 2.0f) << "above it";
        EXPECT_LT(LuminanceAt(image, {x, kPathY - 0.6f, 0.0f}), 2.0f) << "below it";
    }
    EXPECT_LT(LuminanceAt(image, {2.2f, kPathY, 0.0f}), 2.0f) << "past the swing's end";

    // The attack's end stops the trail: the hand moving on adds no points.
    puppet_->DisableHitbox(0);
    const size_t points = trail_->trailPoints.size();
    hand_->transform_.SetPosition({0.0f, 1.0f, 0.0f});
    trail_->OnUpdate();
    EXPECT_EQ(trail_->trailPoints.size(), points);
    ExpectNoValidationMessages();
}

TEST_F(PuppetHandTrailGpuTest, TheSameSwingWithoutTheAttackArmedLightsNothing) {
    MakePuppet();
    ASSERT_FALSE(trail_->isEmitting);
    Swing();
    EXPECT_EQ(LitPixels(scene_->ReadLitImage(), 2.0f), 0);
    ExpectNoValidationMessages();
}

} // namespace
