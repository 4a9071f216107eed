// The send-out charge in a real 320 x 180 frame: the puppet's bar, a green sprite lying on the ground along the
// puppet's forward, lights pixels from the puppet outwards as far as the charge has come, and the marker's red
// visuals stand on the floor the ground probe finds under the charge's end.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "tests/support/LitScene.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr float kLongest = 5.0f;    // the longest string: the bar's length
constexpr float kFloorTop = 0.5f;   // the floor under the puppet
constexpr float kMarkerSide = 1.5f; // the marker's sprite sits this far beside the charge's end
const Vector3D kPuppetAt{0.0f, 1.0f, 0.0f};

class PuppetChargeBarGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    PuppetChargeBarGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    // Looking down at the ground in front of the puppet, which faces +z.
    void PlaceScene() override {
        scene_->Camera({0.0f, 8.0f, -3.0f}, {0.0f, kFloorTop, 2.5f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        scene_->Sun({50.0f, 20.0f, 0.0f}, 0.35f, false);
    }

    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        savedDelta_ = DeltaTime;
        savedScale_ = TimeScale;
        TimeScale = 1.0f;
        CollisionManager::CollisionMatrix.clear();

        // A grey floor, solid for the ground probe.
        VulkanRenderer *floor = scene_->Box({0.0f, kFloorTop - 0.25f, 2.5f}, {12.0f, 0.5f, 12.0f});
        GameObject *floorObject = floor->owner_.Get();
        floorObject->SetTag("Floor");
        AABBCollider3D *ground = floorObject->AddComponent<AABBCollider3D>();
        ground->OnInit();
        ground->UpdateWorldShape();

        // The player stands where the puppet is: the charge runs out from both along +z.
        GameObject *playerObject = scene_->Object("Player", kPuppetAt);
        GameObject *puppetObject = scene_->Object("Puppet", kPuppetAt);
        puppet_ = puppetObject->AddComponent<PlayerPuppet>();
        puppet_->player_ = characters::WatchedRef(playerObject);
        puppet_->maxDistFromPlayer_ = kLongest;
        puppet_->indicatorMoveSpeed_ = 1.0f;
        puppet_->sendOutWait_ = 0.1f;
        puppet_->indicatorHeight_ = 0.5f;

        // The bar as the puppet's set-up lays it: along the forward, its length the longest string.
        bar_ = WhiteSprite("PuppetBar", Color(0.0f, 1.0f, 0.0f, 1.0f), false);
        bar_->worldSpace = true;
        GameObject *barObject = bar_->owner_.Get();
        puppet_->LayChargeBar(barObject->transform_);
        puppet_->barSprite_ = ObjectRef<Transform>(barObject->uid_, barObject->GetName(), barObject->uid_);
        ProgressBarController *progress = puppetObject->AddComponent<ProgressBarController>();
        progress->barObjectName_ = "PuppetBar";
        progress->OnInit();
        ASSERT_EQ(progress->Bar(), bar_);
        characters::Bind(puppet_->progressBar_, progress);

        // The marker: the body the charge moves, and the visuals the ground probe sets down.
        puppet_->indicator_ = characters::WatchedRef(scene_->Object("PuppetIndicator", kPuppetAt));
        GameObject *visuals = scene_->Object("PuppetIndicatorVisuals", kPuppetAt);
        puppet_->indicatorVisuals_ = characters::WatchedRef(visuals);
        // Its sprite is the visuals' child, which goes with them.
        GameObject *markerObject = MemoryPool::New<GameObject>("MarkerSprite", Vector3D(0.0f, 0.0f, 0.0f),
                                                               Vector3D(90.0f, 0.0f, 0.0f), Vector3D(0.8f, 0.8f, 1.0f));
        marker_ = markerObject->AddComponent<SpriteRenderer>();
        marker_->indexSprite.textureIndex = static_cast<uint32_t>(kWhiteSlot);
        marker_->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
        marker_->sortingOrder = 10;
        marker_->worldSpace = true;
        marker_->OnLoad();
        visuals->transform_.AddChild(&markerObject->transform_);
        markerObject->transform_.SetLocalPosition(kMarkerSide, 0.0f, 0.0f);
        visuals->SetActive(false, true);

        puppet_->attackHeld_ = true; // the light button is held, the puppet is ridden
    }
    void TearDown() override {
        DeltaTime = savedDelta_;
        TimeScale = savedScale_;
        SpriteOverlayGpuTest::TearDown();
    }

    // One frame of the held button: the charge advances by the frame time, the late update places the markers,
    // then the renderer draws.
    void ChargeFor(float seconds) {
        DeltaTime = seconds;
        puppet_->ChargeSendOut();
        puppet_->OnLateUpdate();
        Frames(2);
    }

    bool Green(const testing_support::LitImage &image, const Vector3D &world) const {
        const testing_support::Pixel p = scene_->ScreenOf(world, kWidth, kHeight);
        const std::array<int, 3> c = image.Colour(p.x, p.y);
        return c[1] > 120 && c[0] < 60 && c[2] < 60;
    }
    bool Red(const testing_support::LitImage &image, const Vector3D &world) const {
        const testing_support::Pixel p = scene_->ScreenOf(world, kWidth, kHeight);
        const std::array<int, 3> c = image.Colour(p.x, p.y);
        return c[0] > 120 && c[1] < 60 && c[2] < 60;
    }

    // How far along the puppet's forward the bar is lit without a gap, from the puppet on; -1 when not at all.
    float LitExtent(const testing_support::LitImage &image) const {
        float extent = -1.0f;
        // From just off the puppet's end (its own edge pixel may go either way) outwards, in steps of 0.01.
        for (int i = 10; i <= 500; ++i) {
            const float s = kLongest * static_cast<float>(i) / 500.0f;
            if (!Green(image, kPuppetAt + Vector3D(0.0f, 0.0f, s))) {
                break;
            }
            extent = s;
        }
        return extent;
    }

    PlayerPuppet *puppet_ = nullptr;
    SpriteRenderer *bar_ = nullptr;
    SpriteRenderer *marker_ = nullptr;
    float savedDelta_ = 0.0f;
    float savedScale_ = 1.0f;
};

TEST_F(PuppetChargeBarGpuTest, TheBarLightsFromThePuppetAsFarAsTheChargeAndTheMarkerStandsOnTheFloor) {
    // A quarter of the longest string: the first second of the charge.
    ChargeFor(1.25f);
    ASSERT_TRUE(puppet_->sendOutCharged_);
    ASSERT_FLOAT_EQ(puppet_->indicatorDistance_, 1.25f);
    ASSERT_FLOAT_EQ(dynamic_cast<ProgressBarController *>(puppet_->progressBar_.Get())->value_, 0.25f);
    ASSERT_FLOAT_EQ(bar_->cutoffX, 0.75f);
    const testing_support::LitImage quarter = Read();
    const float quarterExtent = LitExtent(quarter);
    EXPECT_FALSE(Green(quarter, kPuppetAt + Vector3D(0.0f, 0.0f, 3.0f))) << "the rest of the bar is cut off";

    const Vector3D marker = puppet_->indicatorVisuals_.Get()->transform_.GetPosition();
    EXPECT_NEAR(marker.y, kFloorTop + 0.2f, 1e-4f) << "the probe set the visuals on the floor";
    EXPECT_NEAR(marker.z, 1.25f, 1e-4f) << "under the charge's end";
    EXPECT_TRUE(Red(quarter, {kMarkerSide, kFloorTop + 0.2f, 1.25f})) << "drawn where it stands";
    EXPECT_FALSE(Red(quarter, {kMarkerSide, kPuppetAt.y + 0.5f, 1.25f})) << "not at the charge's height";

    // The whole string.
    ChargeFor(4.0f);
    ASSERT_FLOAT_EQ(puppet_->indicatorDistance_, kLongest);
    ASSERT_FLOAT_EQ(bar_->cutoffX, 0.0f);
    const testing_support::LitImage full = Read();
    const float fullExtent = LitExtent(full);

    ASSERT_GT(fullExtent, 0.0f) << "the bar is drawn";
    EXPECT_GT(fullExtent, 0.9f * kLongest) << "the full bar runs the whole string";
    ASSERT_GT(quarterExtent, 0.0f) << "the quarter bar starts at the puppet";
    EXPECT_NEAR(quarterExtent / fullExtent, 0.25f, 0.25f * 0.05f);
    EXPECT_TRUE(Red(full, {kMarkerSide, kFloorTop + 0.2f, kLongest})) << "the marker went with the charge";
    EXPECT_FALSE(Red(full, {kMarkerSide, kFloorTop + 0.2f, 1.25f}));
    ExpectNoValidationMessages();
}

} // namespace
