// The level transition's state machine on a real object, step by fixed step: covering, the callbacks, the reveal,
// the loading hold and Reset; also without a sprite to draw.
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// These tests drive a level transition by hand: the fixture builds an object with a sprite, calls
// OnLoad, and each test then steps OnFixedUpdate and looks at the state, the cover's alpha and
// counters raised by the callbacks. FadeOut takes the alpha from 0 to 1 and ends in its callback;
// FadeIn takes it back to 0 and ends in onRevealed_. With a loading child, a clip in comes between
// the full cover and the callback, and a hold and a clip out come before the reveal. Fades and the
// hold run on FixedTimeStep, while the clips advance in OnUpdate by DeltaTime, so tests that play
// a clip call both.
class LevelTransitionTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // These are globals shared by the tests, so they are written anew for each one; one test
        // sets TimeScale to 0.
        FixedTimeStep = 1.0f / 60.0f;
        TimeScale = 1.0f;
        object_ = Make("Fade Transition");
        sprite_ = object_->AddComponent<SpriteRenderer>();
        transition_ = object_->AddComponent<LevelTransition>();
        // Speed is alpha per second, so 1 gives a fade of about 60 steps. At the default of 0.01
        // it would take about 6000, past the limit of StepWhile.
        transition_->fadeInSpeed = 1.0f;
        transition_->fadeOutSpeed = 1.0f;
        // OnLoad looks up the sprite, so it has to come after the SpriteRenderer is added.
        transition_->OnLoad();
    }
    void TearDown() override {
        GameObject::Destroy(object_);
        ObjectWorld::TearDown();
    }

    // Fixed updates until the state leaves the given one (at most the limit); the number taken.
    int StepWhile(LevelTransitionState state, int limit = 1000) {
        int steps = 0;
        while (transition_->state_ == state && steps < limit) {
            transition_->OnFixedUpdate();
            ++steps;
        }
        return steps;
    }

    GameObject *object_ = nullptr;
    SpriteRenderer *sprite_ = nullptr;
    LevelTransition *transition_ = nullptr;
};

TEST_F(LevelTransitionTest, DefaultsThePropertyTableAndTheRegistry) {
    // A separate instance, because SetUp has already overwritten the speeds of transition_.
    const LevelTransition fresh;
    EXPECT_EQ(fresh.fadeInSpeed, 0.01f);
    EXPECT_EQ(fresh.fadeOutSpeed, 0.01f);
    EXPECT_EQ(fresh.state_, TRANSITION_IDLE);
    EXPECT_EQ(fresh.fadeColour_, Color(0.0f, 0.0f, 0.0f, 1.0f));
    testing_support::ExpectTableRows(
        LevelTransition::PropertyTable(), "LevelTransition",
        {{"Component", 41, 0, nullptr}, {"fadeInSpeed", 2, 0, nullptr}, {"fadeOutSpeed", 2, 0, nullptr}});
    GameObject *named = Make("Named");
    EXPECT_NE(ComponentRegistry::AddComponent("class LevelTransition", named), nullptr);
    GameObject::Destroy(named);
}

TEST_F(LevelTransitionTest, OnLoadBindsTheCoverClearInTheFadeColour) {
    EXPECT_EQ(transition_->sprite_, sprite_);
    EXPECT_EQ(transition_->loadingAnimator_, nullptr);
    EXPECT_EQ(transition_->loadingObject_, nullptr);
    EXPECT_EQ(sprite_->color, Color(0.0f, 0.0f, 0.0f, 0.0f));
}

// Speed 1 at 1/60 s steps: the summed steps reach 1 in the 60th update (float sums may need one more); the
// callback runs once there and the cover stays opaque while idle.
TEST_F(LevelTransitionTest, FadeOutCoversInTheStepThatReachesOneSecondCallsBackOnceAndStaysCovered) {
    int calls = 0;
    transition_->FadeOut([&calls] { ++calls; });
    EXPECT_EQ(transition_->state_, TRANSITION_FADING_OUT);
    float summed = 0.0f;
    int expected = 0;
    // Repeats the float additions of the fade itself, so expected is the exact step of completion,
    // whether rounding makes it 60 or 61.
    while (summed < 1.0f) {
        summed += FixedTimeStep;
        ++expected;
    }
    // Starts at 1 to take one step fewer than expected; the completing step is taken alone below,
    // so that its effects can be told apart.
    for (int i = 1; i < expected; ++i) {
        transition_->OnFixedUpdate();
        ASSERT_EQ(calls, 0) << "covered early, at step " << i;
        ASSERT_LT(sprite_->color.a, 1.0f);
    }
    EXPECT_NEAR(sprite_->color.a, (expected - 1) / 60.0f, 1e-4f) << "the alpha follows the summed steps";
    transition_->OnFixedUpdate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    EXPECT_EQ(sprite_->color.a, 1.0f);
    EXPECT_NEAR(expected, 60, 1);
    for (int i = 0; i < 120; ++i) {
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(calls, 1) << "the callback runs once";
    EXPECT_EQ(sprite_->color.a, 1.0f) << "covered until FadeIn";
    EXPECT_TRUE(object_->isActiveSelf);
}

TEST_F(LevelTransitionTest, ASecondFadeOutRestartsFromClearAndReplacesTheCallback) {
    int first = 0;
    int second = 0;
    transition_->FadeOut([&first] { ++first; });
    // 30 steps bring the alpha to about 0.5, so a restart from 0 is a visible change.
    for (int i = 0; i < 30; ++i) {
        transition_->OnFixedUpdate();
    }
    transition_->FadeOut([&second] { ++second; });
    EXPECT_EQ(transition_->coverAlpha_, 0.0f);
    EXPECT_LE(StepWhile(TRANSITION_FADING_OUT), 61) << "a whole second again, not the rest of the first";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A callback that starts the next fade on the same transition replaces itself while it runs (ASan reports a
// callback destroyed under its own call).
TEST_F(LevelTransitionTest, ACallbackMayStartTheNextFadeOnItsOwnTransition) {
    int first = 0;
    int second = 0;
    transition_->FadeOut([this, &first, &second] {
        transition_->FadeOut([&second] { ++second; });
        ++first; // reads the closure after the replacement
    });
    // Waits on the counter and not on the state: the callback puts the state back to
    // TRANSITION_FADING_OUT within the same update, so StepWhile would run on through the second
    // fade.
    for (int i = 0; i < 100 && first == 0; ++i) {
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(transition_->state_, TRANSITION_FADING_OUT) << "the second fade has begun";
    EXPECT_EQ(transition_->coverAlpha_, 0.0f);
    StepWhile(TRANSITION_FADING_OUT);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(LevelTransitionTest, FadeInClearsFromFullSwitchesTheCoverOffAndReportsTheReveal) {
    int revealed = 0;
    transition_->onRevealed_ = [&revealed] { ++revealed; };
    transition_->FadeIn();
    EXPECT_EQ(transition_->coverAlpha_, 1.0f);
    transition_->OnFixedUpdate();
    // One step down from full: 1 - 1/60, about 0.983.
    EXPECT_NEAR(sprite_->color.a, 1.0f - 1.0f / 60.0f, 1e-5f);
    EXPECT_LE(StepWhile(TRANSITION_FADING_IN), 61);
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    EXPECT_EQ(sprite_->color.a, 0.0f);
    EXPECT_FALSE(object_->isActiveSelf) << "the cover is switched off once clear";
    EXPECT_EQ(revealed, 1);
}

TEST_F(LevelTransitionTest, ATimeScaleOfZeroAdvancesNothing) {
    transition_->FadeOut([] {});
    TimeScale = 0.0f;
    // At a scale of 1 these 100 steps would be more than enough to finish the fade.
    for (int i = 0; i < 100; ++i) {
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(transition_->coverAlpha_, 0.0f);
    EXPECT_EQ(transition_->state_, TRANSITION_FADING_OUT);
}

TEST_F(LevelTransitionTest, WithoutASpriteTheStatesAndCallbacksRunUndrawn) {
    GameObject *bare = Make("Bare Transition");
    auto *transition = bare->AddComponent<LevelTransition>();
    transition->fadeOutSpeed = 1.0f;
    transition->fadeInSpeed = 1.0f;
    transition->OnLoad();
    EXPECT_EQ(transition->sprite_, nullptr);
    int covered = 0;
    int revealed = 0;
    transition->onRevealed_ = [&revealed] { ++revealed; };
    transition->FadeOut([&covered] { ++covered; });
    // 60 steps make the full second and one is spare for float rounding; if it is not needed, it
    // falls in the idle state and changes nothing.
    for (int i = 0; i < 61; ++i) {
        transition->OnFixedUpdate();
    }
    EXPECT_EQ(covered, 1);
    transition->FadeIn();
    for (int i = 0; i < 61; ++i) {
        transition->OnFixedUpdate();
    }
    EXPECT_EQ(revealed, 1);
    transition->Reset();
    EXPECT_EQ(transition->state_, TRANSITION_IDLE);
    // TearDown destroys only object_, so this extra object is destroyed here.
    GameObject::Destroy(bare);
}

// A transition with a loading child: the callback waits for "Loading_In", the hold counts fixed-step time, and
// Reset in the hold switches both off with no callback.
class LoadingTransitionTest : public LevelTransitionTest {
protected:
    void SetUp() override {
        LevelTransitionTest::SetUp();
        loading_ = MakeChild(object_, "Loading");
        loading_->AddComponent<SpriteRenderer>();
        animator_ = loading_->AddComponent<SpriteAnimator>();
        const char *names[] = {"Loading_None", "Loading_In", "Loading", "Loading_Out"};
        for (std::size_t i = 0; i < clips_.size(); ++i) {
            clips_[i].name_ = names[i];
            clips_[i].duration = 0.5f;
            clips_[i].playMode = ANIMATION_NO_END_ACTION;
            // The map holds pointers into clips_, so the array must stay in place for as long as
            // the animator uses it.
            animator_->clips_[clips_[i].name_] = &clips_[i];
        }
        animator_->clipsBuilt_ = true;
        // The first OnLoad, in the base SetUp, ran before the child existed and found no animator;
        // this second call binds it and starts "Loading_None".
        transition_->OnLoad();
    }

    SpriteAnimator *animator_ = nullptr;
    GameObject *loading_ = nullptr;
    std::array<SpriteAnimation, 4> clips_;
};

TEST_F(LoadingTransitionTest, TheCallbackWaitsForTheLoadingInClipAndTheHoldCountsFixedStepTime) {
    ASSERT_EQ(transition_->loadingAnimator_, animator_);
    ASSERT_EQ(transition_->loadingObject_, loading_);
    ASSERT_NE(animator_->Clip(), nullptr);
    EXPECT_EQ(animator_->Clip()->name_, "Loading_None");

    int covered = 0;
    transition_->FadeOut([&covered] { ++covered; });
    StepWhile(TRANSITION_FADING_OUT);
    EXPECT_EQ(transition_->state_, TRANSITION_LOADING_IN);
    EXPECT_EQ(animator_->Clip()->name_, "Loading_In");
    EXPECT_EQ(covered, 0) << "not when the opacity reaches 1";
    // Three passes of 0.1 s play 0.3 s of the 0.5 s clip, so the callback must still be waiting.
    DeltaTime = 0.1f;
    for (int i = 0; i < 3; ++i) {
        transition_->OnUpdate();
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(covered, 0) << "the clip has not run its length";
    while (transition_->state_ == TRANSITION_LOADING_IN) {
        transition_->OnUpdate();
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    EXPECT_EQ(animator_->Clip()->name_, "Loading");

    int revealed = 0;
    transition_->onRevealed_ = [&revealed] { ++revealed; };
    // The hold is entered by hand, since the callback here loads no scene and the transition has
    // gone idle under the "Loading" clip.
    transition_->state_ = TRANSITION_LOADING_HOLD;
    transition_->holdTimer_ = 2.0f;
    EXPECT_NEAR(StepWhile(TRANSITION_LOADING_HOLD), 121, 1) << "2 s of 1/60 s steps, then below zero";
    EXPECT_EQ(transition_->state_, TRANSITION_LOADING_OUT);
    EXPECT_EQ(animator_->Clip()->name_, "Loading_Out");
    while (transition_->state_ == TRANSITION_LOADING_OUT) {
        transition_->OnUpdate();
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(transition_->state_, TRANSITION_FADING_IN);
    StepWhile(TRANSITION_FADING_IN);
    EXPECT_EQ(revealed, 1);
    EXPECT_FALSE(loading_->isActive) << "the loading object goes with its parent cover";
}

TEST_F(LoadingTransitionTest, ResetInTheLoadingHoldSwitchesBothOffAndCallsNothing) {
    int covered = 0;
    int revealed = 0;
    transition_->FadeOut([&covered] { ++covered; });
    transition_->onRevealed_ = [&revealed] { ++revealed; };
    StepWhile(TRANSITION_FADING_OUT);
    ASSERT_TRUE(loading_->isActive);
    // The fade stopped in TRANSITION_LOADING_IN with its callback still waiting, so from here any
    // call would come from the hold or from Reset.
    covered = 0;
    transition_->state_ = TRANSITION_LOADING_HOLD;
    transition_->holdTimer_ = 2.0f;
    transition_->OnFixedUpdate();
    transition_->Reset();
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    EXPECT_EQ(transition_->coverAlpha_, 0.0f);
    EXPECT_EQ(sprite_->color.a, 0.0f);
    EXPECT_FALSE(object_->isActiveSelf);
    // Checks the child's own flag: isActive alone would also be false just because the parent is
    // off.
    EXPECT_FALSE(loading_->isActiveSelf);
    // 300 steps are 5 s, well past the end of the 2 s hold that Reset cut short.
    for (int i = 0; i < 300; ++i) {
        transition_->OnFixedUpdate();
    }
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(revealed, 0);
}

} // namespace
