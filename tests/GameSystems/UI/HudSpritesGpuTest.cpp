// The screen flash and the progress bar drawn over a lit scene by the real renderer: the flash's peak tints the
// centre and its end gives the scene back; a bar reset full lights its whole rectangle, one reset empty none of it.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using HudSpritesGpuTest = testing_support::SpriteOverlayGpuTest;

TEST_F(HudSpritesGpuTest, ARedFlashAtItsPeakReddensTheCentreAndItsEndGivesTheSceneBack) {
    Frames();
    const auto before = Centre();
    // A red below 150 leaves at least 106 steps up to 255, enough for the rise of more than 100
    // demanded at the peak.
    ASSERT_LT(before[0], 150) << "room for the flash to show";
    ASSERT_GT(before[0] + before[1] + before[2], 30) << "the lit box is seen";

    SpriteRenderer *sprite = WhiteSprite("ScreenFlash", Color(1.0f, 0.0f, 0.0f, 1.0f), true, {0.4f, 0.2f, 0.0f});
    auto *flash = sprite->owner_.Get()->AddComponent<ScreenFlashEffect>();
    // The settings are lists with one entry per flash colour; SetColourIndex(0) below picks these.
    // The alpha goes from 0 to 0.8, so the idle sprite is drawn but invisible.
    flash->minColor_ = {Color(1.0f, 0.0f, 0.0f, 0.0f)};
    flash->maxColor_ = {Color(1.0f, 0.0f, 0.0f, 0.8f)};
    flash->fadeInLerpSpeed_ = {0.5f};
    flash->fadeOutLerpSpeed_ = {0.5f};
    flash->stayTime_ = {0.05f};
    flash->OnInit();
    Frames();
    const auto idle = Centre();
    EXPECT_NEAR(idle[0], before[0], 8) << "a clear flash sprite changes nothing";

    flash->SetColourIndex(0);
    DeltaTime = 0.02f;
    // The effect is stepped by hand with a fixed DeltaTime and no drawing, so the picture taken
    // next shows the end of the fade-in.
    while (flash->fadingIn_) {
        flash->OnLateUpdate();
    }
    Frames();
    const auto peak = Centre();
    EXPECT_GT(peak[0] - before[0], 100) << "red " << before[0] << " -> " << peak[0];
    EXPECT_LT(peak[1], before[1]) << "the other channels are covered";

    int frames = 0;
    // The limit turns a flash that never ends into a failed assertion below instead of a hang.
    while (flash->active_ && frames < 1000) {
        flash->OnLateUpdate();
        ++frames;
    }
    ASSERT_FALSE(flash->active_);
    Frames();
    const auto after = Centre();
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(after[channel], before[channel], 8) << channel;
    }
}

TEST_F(HudSpritesGpuTest, ABarResetFullLightsItsWholeRectangleAndOneResetEmptyNoneOfIt) {
    const auto green = [](const std::array<int, 3> &c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; };
    Frames();
    // The scene itself holds no such green, so every pixel counted later belongs to the bar.
    ASSERT_EQ(CountPixels(green), 0);

    SpriteRenderer *sprite =
        WhiteSprite("DashBar", Color(0.0f, 1.0f, 0.0f, 1.0f), false, {0.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 1.0f});
    // Starts half cut off, so a full rectangle can come only from the reset in OnInit.
    sprite->cutoffX = 0.5f;
    GameObject *owner = scene_->Object("Puppet", {});
    // The controller sits on another object than the sprite and finds it by the name given next.
    auto *bar = owner->AddComponent<ProgressBarController>();
    bar->barObjectName_ = "DashBar";

    bar->resetToFull_ = true;
    bar->OnInit();
    Frames();
    const int full = CountPixels(green);
    EXPECT_GT(full, 20) << "the whole rectangle";
    sprite->cutoffX = 0.5f;
    Frames();
    const int half = CountPixels(green);
    // The margin is an eighth of the full count plus two pixels for the edges: 400 pixels would
    // allow 200 give or take 52.
    EXPECT_NEAR(half, full / 2, full / 8 + 2) << "the cut-off hides half of it";

    bar->resetToFull_ = false;
    bar->OnInit();
    Frames();
    EXPECT_EQ(CountPixels(green), 0) << "an empty bar lights none of it";
}

} // namespace
