// The screen flash frame by frame: ignored before OnInit, padded lists, clamped entries, the per-frame blend
// factors, the hold in real time and the object pinned to the origin.
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

namespace {

// Steps a ScreenFlashEffect by hand, one OnLateUpdate per frame, and reads the sprite's colour and
// the phase flags. OnInit pads the per-entry lists to the length of minColor_; SetColourIndex then
// picks an entry, shows its minimum colour and starts the fade in. OnLateUpdate blends towards the
// maximum, holds it for the entry's stay time, blends back and clears active_. SetColourIndex has
// no effect until OnInit has run. The clock is the globals DeltaTime and TimeScale, which the
// timing test sets directly.
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Each clear colour shares its red, green and blue with the solid one of the same name, so a fade
// between the two changes alpha alone.
const Color kClearRed(1.0f, 0.0f, 0.0f, 0.0f);
const Color kRed(1.0f, 0.0f, 0.0f, 0.5f);
const Color kClearBlue(0.0f, 0.0f, 1.0f, 0.0f);
const Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);

class ScreenFlashEffectTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Away from the origin, so that the pinning done by OnLateUpdate shows up as a change.
        object_ = Make("ScreenFlash", {3.0f, 4.0f, 5.0f});
        sprite_ = object_->AddComponent<SpriteRenderer>();
        // Four distinct channels, so a test can see that OnInit clears the alpha and keeps the
        // other three.
        sprite_->color = Color(0.2f, 0.3f, 0.4f, 0.9f);
        flash_ = object_->AddComponent<ScreenFlashEffect>();
    }
    void TearDown() override {
        GameObject::Destroy(object_);
        ObjectWorld::TearDown();
    }

    GameObject *object_ = nullptr;
    SpriteRenderer *sprite_ = nullptr;
    ScreenFlashEffect *flash_ = nullptr;
};

TEST_F(ScreenFlashEffectTest, ThePropertyTableUsesTheSpacedLabels) {
    testing_support::ExpectTableRows(ScreenFlashEffect::PropertyTable(), "ScreenFlashEffect",
                                     {{"Component", 41, 0, nullptr},
                                      {"Fade In Lerp Speed", 2, 0, nullptr},
                                      {"Fade Out Lerp Speed", 2, 0, nullptr},
                                      {"Min Color", 12, 0, nullptr},
                                      {"Max Color", 12, 0, nullptr},
                                      {"Time to stay at max alpha", 2, 0, nullptr}});
    EXPECT_EQ(flash_->lastIndex_, -1);
    EXPECT_EQ(flash_->minColor_.size(), 1u);
}

TEST_F(ScreenFlashEffectTest, CallsBeforeOnInitAreIgnored) {
    flash_->minColor_ = {kClearRed};
    // Index 0 is valid for this list, so the missing OnInit is the only reason left for the call
    // to be ignored.
    flash_->SetColourIndex(0);
    EXPECT_FALSE(flash_->active_);
    EXPECT_FALSE(flash_->fadingIn_);
    EXPECT_EQ(sprite_->color, Color(0.2f, 0.3f, 0.4f, 0.9f));
}

TEST_F(ScreenFlashEffectTest, OnInitShowsTheSpriteClearAndPadsTheShortLists) {
    // Object and renderer are both switched off first, so OnInit has to turn each of them on.
    object_->SetActive(false, true);
    sprite_->isEnabled = false;
    // The length of minColor_ rules: three entries give lastIndex_ 2, and the lists of two, one
    // and no entries below are all filled up to three.
    flash_->minColor_ = {kWhite, kClearRed, kClearBlue};
    flash_->maxColor_ = {kWhite, kRed};
    flash_->fadeInLerpSpeed_ = {0.5f};
    flash_->stayTime_ = {};
    flash_->OnInit();
    EXPECT_TRUE(object_->isActiveSelf);
    EXPECT_TRUE(sprite_->isEnabled);
    EXPECT_EQ(sprite_->color, Color(0.2f, 0.3f, 0.4f, 0.0f));
    EXPECT_EQ(flash_->lastIndex_, 2);
    EXPECT_EQ(flash_->fadeInLerpSpeed_, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    // This list was not set above: the leading 0 is its stored default, and only the two entries
    // after it are padding. Speeds are padded with 1, stay times with 0 and maximum colours with
    // white.
    EXPECT_EQ(flash_->fadeOutLerpSpeed_, (std::vector<float>{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(flash_->stayTime_, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(flash_->maxColor_, (std::vector<Color>{kWhite, kRed, kWhite}));
    EXPECT_EQ(flash_->minColor_.size(), 3u);
}

TEST_F(ScreenFlashEffectTest, IndicesAreClampedIntoTheTable) {
    flash_->minColor_ = {kWhite, kClearRed, kClearBlue};
    flash_->OnInit();
    // 7 is clamped to 2, -3 to 0, and 1 stays. From the second pass on a flash is already active,
    // so these calls also show that a new index restarts it at that entry's minimum.
    for (const auto &[index, expected] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
        flash_->SetColourIndex(index);
        EXPECT_EQ(flash_->colourIndex_, expected) << index;
        EXPECT_EQ(sprite_->color, flash_->minColor_[static_cast<std::size_t>(expected)]) << index;
        EXPECT_TRUE(flash_->active_);
    }
}

// A blend of 0.5 per frame halves the distance each frame whatever the frame time; the hold takes real seconds
// at any time scale; the fade-out blends back to the minimum and ends the flash.
TEST_F(ScreenFlashEffectTest, FadesBlendOncePerFrameAndTheHoldCountsRealTime) {
    flash_->minColor_ = {kClearRed};
    flash_->maxColor_ = {Color(1.0f, 0.0f, 0.0f, 0.8f)};
    flash_->fadeInLerpSpeed_ = {0.5f};
    flash_->fadeOutLerpSpeed_ = {0.25f};
    flash_->stayTime_ = {0.3f};
    flash_->OnInit();
    flash_->SetColourIndex(0);
    // A stopped game clock: anything that still advances below does not depend on scaled time.
    TimeScale = 0.0f;
    DeltaTime = 0.05f;
    flash_->OnLateUpdate();
    // From 0 towards 0.8 by half the distance gives 0.4; the next frame adds half of the remaining
    // 0.4 and gives 0.6, although it is ten times as long.
    EXPECT_FLOAT_EQ(sprite_->color.a, 0.4f);
    DeltaTime = 0.5f;
    flash_->OnLateUpdate();
    EXPECT_FLOAT_EQ(sprite_->color.a, 0.6f) << "the factor does not scale with the frame time";
    EXPECT_EQ(object_->transform_.GetPosition(), Vector3D(0.0f, 0.0f, 0.0f)) << "pinned to the origin";
    int frames = 0;
    // Halving only creeps towards the peak, so the number of frames is left open; the cap keeps a
    // fade that never ends from hanging the test.
    while (flash_->fadingIn_ && frames < 200) {
        flash_->OnLateUpdate();
        ++frames;
    }
    ASSERT_TRUE(flash_->staying_);
    EXPECT_EQ(sprite_->color, flash_->maxColor_[0]) << "the peak exactly";
    EXPECT_FLOAT_EQ(flash_->stayTimer_, 0.3f);
    DeltaTime = 0.1f;
    int held = 0;
    while (flash_->staying_ && held < 100) {
        flash_->OnLateUpdate();
        ++held;
    }
    // Three frames of 0.1 s use up 0.3 s, but float rounding may leave a tiny remainder that takes
    // a fourth.
    EXPECT_GE(held, 3);
    EXPECT_LE(held, 4) << "0.3 s in 0.1 s frames, TimeScale 0 notwithstanding";
    EXPECT_TRUE(flash_->fadingOut_);
    flash_->OnLateUpdate();
    // The fade out has its own factor: a quarter of the way from 0.8 back to 0 is 0.2, which
    // leaves 0.6.
    EXPECT_FLOAT_EQ(sprite_->color.a, 0.6f);
    // frames carries on from the fade in, which used at most 200, so at least 200 remain for the
    // fade out.
    while (flash_->active_ && frames < 400) {
        flash_->OnLateUpdate();
        ++frames;
    }
    EXPECT_FALSE(flash_->active_);
    EXPECT_EQ(sprite_->color, kClearRed);
}

TEST_F(ScreenFlashEffectTest, ASpeedOfZeroNeverMovesAndOneJumpsInAFrame) {
    flash_->minColor_ = {kClearRed, kClearBlue};
    flash_->maxColor_ = {kRed, kBlue};
    // The factor is the share of the distance covered per frame: 0 keeps the minimum for good, 1
    // lands on the maximum at once.
    flash_->fadeInLerpSpeed_ = {0.0f, 1.0f};
    flash_->OnInit();
    flash_->SetColourIndex(0);
    for (int i = 0; i < 50; ++i) {
        flash_->OnLateUpdate();
    }
    EXPECT_TRUE(flash_->fadingIn_);
    EXPECT_EQ(sprite_->color, kClearRed);
    // Entry 0 is still fading in; choosing another index abandons that fade, and entry 1 runs with
    // its own colours and speed.
    flash_->SetColourIndex(1);
    flash_->OnLateUpdate();
    EXPECT_EQ(sprite_->color, kBlue);
    EXPECT_TRUE(flash_->staying_);
}

TEST_F(ScreenFlashEffectTest, WithoutASpriteNothingRuns) {
    GameObject *bare = Make("Bare");
    auto *flash = bare->AddComponent<ScreenFlashEffect>();
    flash->OnInit();
    // OnInit still works out lastIndex_ from the single default minimum colour; it is
    // SetColourIndex that refuses to start without a sprite.
    EXPECT_EQ(flash->lastIndex_, 0);
    flash->SetColourIndex(0);
    EXPECT_FALSE(flash->active_);
    GameObject::Destroy(bare);
}

} // namespace
