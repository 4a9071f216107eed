// The screen overlays and the puppet's distance display on the game's own update passes, watching the real player
// and puppet: the low-health pulse at its threshold, zero speeds, a minimum alpha of 1 or more, real-time speed in
// slow motion, the dead-puppet pulse; the display's states from the puppet's charge, send-out, tether and death,
// the debug key, whole units, the pivot and the gauge's colour.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/ColourDistanceDisplay.h"
#include "EngineLib/GameSystems/UI/DeadPuppetScreenEffect.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/LowHpPlayerScreenEffect.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace hl = platform::headless;

// One pass at 60 frames a second, in seconds. The frame counts in the tests below convert with it:
// 30 passes are 0.5 s, 72 are 1.2 s.
constexpr float kFrame60 = 1.0f / 60.0f;
constexpr int kLight = 1; // the light attack's mouse button: held while riding, it charges the send-out

// --- Overlays ----------------------------------------------------------------------------------------------------

class HudOverlays : public testing_support::PuppetWorld {
protected:
    // The clips are registered before Start() and the bodies are touched only after it. Gravity is
    // switched off for both so that neither falls while a test runs its frames.
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        Clip(PuppetClip::kDeath, 1.0f, 3);
        Clip(PuppetClip::kRevive, 1.0f, 1);
        Start();
        puppetBody_->SetGravity(false);
        playerBody_->SetGravity(false);
    }

    // Builds an overlay that starts visibly wrong: off the centre, turned by 30 degrees and at
    // alpha 0.7. A test can then tell that the overlay itself cleared the alpha and moved the
    // object to the origin, unturned. The speeds and the minimum are in place before OnInit(). The
    // health threshold is not a parameter, because the template also serves the dead-puppet
    // overlay, which is not given one.
    template <class Overlay> Overlay *MakeOverlay(const std::string &name, float in, float out, float minimum) {
        GameObject *object = Make(name, {0.3f, 0.2f, 0.0f});
        SceneManager::AddToScene(object);
        object->transform_.SetRotation(0.0f, 0.0f, 30.0f);
        object->AddComponent<SpriteRenderer>()->color = Color(1.0f, 0.0f, 0.0f, 0.7f);
        auto *overlay = object->AddComponent<Overlay>();
        overlay->fadeInSpeed_ = in;
        overlay->fadeOutSpeed_ = out;
        overlay->minAlpha_ = minimum;
        overlay->OnInit();
        return overlay;
    }
    // Reads the sprite's live colour, not a copy kept by the test, so a value written by hand and
    // one written by the overlay show up alike.
    template <class Overlay> static float Alpha(Overlay *overlay) { return overlay->Sprite()->color.a; }
};

TEST_F(HudOverlays, TheLowHealthPulseRunsAtTheThresholdAndSinksAboveIt) {
    // With 0.1 s frames a rise adds 0.4 and a fall takes 0.2. The climb goes 0.4, 0.8, then 1.2
    // cut to 1. The fall goes 0.8, 0.6, 0.4, then 0.2, which is under the minimum and is lifted to
    // 0.25.
    auto *overlay = MakeOverlay<LowHpPlayerScreenEffect>("LowHp", 4.0f, 2.0f, 0.25f);
    overlay->hpThreshold_ = 20.0f;
    EXPECT_EQ(Alpha(overlay), 0.0f) << "clear from the set-up";
    EXPECT_EQ(overlay->Sprite()->color.r, 1.0f) << "its colour kept";
    Frame(0.1f);
    EXPECT_EQ(Alpha(overlay), 0.0f) << "full health: nothing";

    // Exactly the threshold, so this pins that equal health already counts as low.
    character_->currHp_ = 20.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.4f) << "rising at 4 a second";
    EXPECT_EQ(overlay->owner_.Get()->transform_.GetPosition(), Vector3D(0.0f, 0.0f, 0.0f)) << "on the screen";
    EXPECT_NEAR(overlay->owner_.Get()->transform_.GetRotation().z, 0.0f, 1e-4f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(Alpha(overlay), 1.0f) << "the top";
    // Reaching the top flips the phase in the same frame, so the next frame already falls.
    EXPECT_TRUE(overlay->fadingOut_);
    for (int i = 0; i < 3; ++i) {
        Frame(0.1f);
    }
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.4f) << "falling at 2 a second";
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.25f) << "held at the minimum";
    EXPECT_TRUE(overlay->fadingIn_);

    // Half a point above the threshold is enough to stop the pulse. The minimum no longer holds
    // here: 0.25 less one fall step of 0.2 gives 0.05, and the next step stops at 0.
    character_->currHp_ = 20.5f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.05f) << "above the threshold it sinks";
    Frame(0.1f);
    EXPECT_EQ(Alpha(overlay), 0.0f);
    EXPECT_TRUE(overlay->fadingIn_) << "the phase survives";
    character_->currHp_ = 5.0f;
    // One rise step from 0 gives 0.4. Had the phase been lost or turned to falling while the
    // overlay sank, the alpha would not climb here.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.4f) << "and climbs from where the alpha sank to";
}

TEST_F(HudOverlays, ZeroSpeedsHoldTheAlphaAndAMinimumOfOneAlternates) {
    // Three edge cases side by side on one health value: no rise speed, no fall speed, and a
    // minimum above full alpha. None sets a threshold, so the default decides, and the test needs
    // it to count 1 as low and 50 as healthy.
    auto *noRise = MakeOverlay<LowHpPlayerScreenEffect>("NoRise", 0.0f, 3.0f, 0.0f);
    auto *noFall = MakeOverlay<LowHpPlayerScreenEffect>("NoFall", 10.0f, 0.0f, 0.5f);
    auto *high = MakeOverlay<LowHpPlayerScreenEffect>("High", 20.0f, 1.0f, 1.5f);
    character_->currHp_ = 1.0f;
    // Set by hand after the set-up has cleared it. With a rise of 0 the alpha could not leave 0 by
    // itself, and a held 0 would prove little.
    noRise->Sprite()->color.a = 0.3f;
    Frame(0.1f);
    EXPECT_EQ(Alpha(noRise), 0.3f);
    // A rise of 10 a second over 0.1 s is exactly 1, so this overlay is at the top and in its
    // falling phase after a single frame.
    EXPECT_EQ(Alpha(noFall), 1.0f);
    EXPECT_EQ(Alpha(high), 1.0f);
    for (int i = 0; i < 6; ++i) {
        Frame(0.1f);
        EXPECT_EQ(Alpha(noRise), 0.3f) << "the rise never ends";
        // The first frame left it at 1 and falling. A fall of 0.1 gives 0.9, below the minimum, so
        // it is set to 1.5 and turns to rising; the next rise is cut back to 1 and turns again.
        // Even passes of the loop therefore see 1.5 and odd ones 1.
        EXPECT_EQ(Alpha(high), i % 2 == 0 ? 1.5f : 1.0f) << "between the minimum and 1 each frame";
    }
    EXPECT_EQ(Alpha(noFall), 1.0f) << "the fall never ends";
    // Recovery uses the fade-out speed too. At 3 a second the 0.3 is gone within the ten frames,
    // while a speed of 0 leaves the other overlay at full alpha for good.
    character_->currHp_ = 50.0f;
    for (int i = 0; i < 10; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(Alpha(noFall), 1.0f) << "it never fades away";
    EXPECT_EQ(Alpha(noRise), 0.0f);
}

TEST_F(HudOverlays, SlowMotionKeepsTheRealTimeSpeed) {
    // The rise is slow enough not to reach 1 in the half second: 1.5 times 0.5 is 0.75. Both runs
    // are thus compared in mid-climb, where a wrong speed shows, and not at the cut-off.
    auto *overlay = MakeOverlay<LowHpPlayerScreenEffect>("LowHp", 1.5f, 1.0f, 0.2f);
    character_->currHp_ = 1.0f;
    float alphas[2] = {};
    const float scales[2] = {1.0f, 0.02f};
    for (int run = 0; run < 2; ++run) {
        // The second run must begin as the first did, so the alpha and both phase flags are put
        // back together. Otherwise it would carry on from 0.75.
        overlay->Sprite()->color.a = 0.0f;
        overlay->fadingIn_ = true;
        overlay->fadingOut_ = false;
        TimeScale = scales[run];
        for (int i = 0; i < 30; ++i) {
            Frame(kFrame60); // 0.5 s of real time
        }
        alphas[run] = Alpha(overlay);
    }
    EXPECT_NEAR(alphas[0], 0.75f, 1e-3f);
    // If the overlay used scaled time, the second run would reach only 0.75 times 0.02, which is
    // 0.015.
    EXPECT_NEAR(alphas[1], alphas[0], 1e-5f);
}

TEST_F(HudOverlays, TheDeadPuppetPulseFollowsItsDeathAndRevive) {
    auto *overlay = MakeOverlay<DeadPuppetScreenEffect>("DeadPuppet", 5.0f, 5.0f, 0.5f);
    Frame(0.1f);
    EXPECT_EQ(Alpha(overlay), 0.0f);
    // Damage equal to the full hit points kills in one blow, with no attacker object given.
    puppet_->TakeDamage(puppet_->maxHp_, nullptr);
    ASSERT_TRUE(puppet_->isDead_);
    // The ramp flag is cleared before the time scale is put back to 1, so the frames measured next
    // start from normal speed.
    puppet_->slowMoRampIn_ = false;
    TimeScale = 1.0f;
    Frame(0.1f);
    // One 0.1 s frame at 5 a second is 0.5. After the revive one fall step of the same size brings
    // it to exactly 0.
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.5f);
    character_->CompleteRevive();
    ASSERT_FALSE(puppet_->isDead_);
    Frame(0.1f);
    EXPECT_EQ(Alpha(overlay), 0.0f);
}

// --- The distance display --------------------------------------------------------------------------------------

class DistanceDisplay : public testing_support::PuppetWorld {
protected:
    // The order matters. Clips and the prefab come before Build(), since the objects looked up by
    // name exist only after it. The number, sprites and gauge are attached before Init(), and the
    // display is initialised last, because its OnInit() looks for these named objects and stays
    // unbound if one is absent.
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        Input::GamepadConnected = 0;
        Clip(PuppetClip::kCharge, 1.0f, 1);
        Clip(PuppetClip::kChargeToDash, 1.0f);
        Clip(PuppetClip::kDeath, 1.0f, 3);
        Clip(PuppetClip::kRevive, 1.0f, 1);
        MakePrefab("DashFx");
        Build();
        GameObject *indicator = ObjectRegistry::FindByName("PuppetIndicator");
        indicator->AddComponent<RigidBody>()->gravity_ = false;
        indicator->GetComponent<RigidBody>()->OnInit();
        pivot_ = Make(HudObject::kDistancePivot);
        SceneManager::AddToScene(pivot_);
        GameObject *number = MakeChild(pivot_, HudObject::kDistanceDisplay, {0.0f, 0.5f, 0.0f});
        // Deliberately not unit scale, so that the set-up test can see the display bring the
        // number to 1.
        number->transform_.SetLocalScale(2.0f, 2.0f, 2.0f);
        label_ = number->AddComponent<FontRenderer>();
        shake_ = number->AddComponent<ShakeObject>();
        GameObject *visuals = ObjectRegistry::FindByName(HudObject::kIndicatorVisuals);
        // The visuals object has a sprite of its own, and one of its children, "Bare", has none.
        // Both are there to be left out: only the children that carry a sprite are tinted, along
        // with the gauge.
        visuals->AddComponent<SpriteRenderer>();
        ring_ = MakeChild(visuals, "Ring")->AddComponent<SpriteRenderer>();
        MakeChild(visuals, "Bare");
        arrow_ = MakeChild(visuals, "Arrow")->AddComponent<SpriteRenderer>();
        gauge_ = MakeChild(puppetObject_, HudObject::kIndicatorGauge)->AddComponent<SpriteRenderer>();
        Init();
        puppetBody_->SetGravity(false);
        puppet_->knockBackTimer_ = -1.0f;
        puppet_->dashPSPrefabName_ = "DashFx";
        puppet_->sendOutWait_ = 0.05f;
        puppet_->indicatorMoveSpeed_ = 30.0f;
        puppet_->maxDistFromPlayer_ = 6.0f;
        shake_->OnInit();
        GameObject *hud = Make("HUD");
        SceneManager::AddToScene(hud);
        display_ = hud->AddComponent<ColourDistanceDisplay>();
        display_->shakeIntensity_ = 0.05f;
        // Pure red for empty and pure blue for full, so the red and blue channels of a tint can be
        // read directly as the two shares of the blend.
        display_->minCol_ = Color(1.0f, 0.0f, 0.0f, 1.0f);
        display_->maxCol_ = Color(0.0f, 0.0f, 1.0f, 1.0f);
        display_->OnInit();
    }
    // The mouse button and the key belong to the headless platform, not to the fixture. They are
    // released even when a test stops early on a failed assertion, so a held input does not reach
    // the next test.
    void TearDown() override {
        hl::ReleaseMouseButton(kLight);
        hl::ReleaseKey('C');
        PuppetWorld::TearDown();
    }

    // The puppet out on its own at the point, the player standing at his, both still; the puppet's own reach is
    // long enough that it never comes back to him by itself.
    void DeployAt(const Vector3D &puppetAt, const Vector3D &playerAt, float tether) {
        puppet_->maxDistFromPlayer_ = 40.0f;
        // The puppet leaves the rider through the normal dismount and gets one pass before the
        // points are fixed. Holding starts only at the end, so this pass is a plain one.
        puppet_->DismountPlayer();
        Frame(kFrame60);
        puppetAt_ = puppetAt;
        playerAt_ = playerAt;
        playerBody_->SetGravity(false);
        player_->SetTag("Player");
        puppet_->tetherLength_ = tether;
        holding_ = true;
    }
    // One pass; after DeployAt the two are put back at their points first (the deployed puppet keeps its place
    // relative to the player, so a player walking off would take it along).
    void Step() {
        // The placing comes before the pass, so the display measures the intended distance
        // whatever the previous pass did to the two.
        if (holding_) {
            Place(puppetObject_, puppetAt_);
            Place(player_, playerAt_);
        }
        Frame(kFrame60);
    }
    static void Place(GameObject *object, const Vector3D &at) {
        object->transform_.SetPosition(at);
        // The velocity is cleared with the move, otherwise speed left from an earlier pass would
        // carry the object off its point. Objects without a body are simply moved.
        if (RigidBody *body = object->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
    }
    // Frames until the state is reached (at most the limit); the frames taken, or -1.
    int Until(int state, int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            // Checked after the step, so at least one pass is run, and a state that was already
            // reached gives 1, not 0. Callers test for more than 0, which the -1 of a timeout
            // fails.
            if (display_->state_ == state) {
                return i;
            }
        }
        return -1;
    }
    // Rises of the number's shake above 0 over the frames.
    int Shakes(int frames) {
        int shakes = 0;
        float last = shake_->remainingDuration_;
        for (int i = 0; i < frames; ++i) {
            Step();
            // The remaining time falls between shakes, so a rise marks a new one. Comparing with 0
            // at least keeps a climb from a negative value up to 0 from counting: from -0.01 to 0
            // is no shake, from -0.01 to 0.3 is one.
            shakes += shake_->remainingDuration_ > std::max(last, 0.0f) ? 1 : 0;
            last = shake_->remainingDuration_;
        }
        return shakes;
    }

    GameObject *pivot_ = nullptr;
    FontRenderer *label_ = nullptr;
    ShakeObject *shake_ = nullptr;
    SpriteRenderer *ring_ = nullptr;
    SpriteRenderer *arrow_ = nullptr;
    SpriteRenderer *gauge_ = nullptr;
    ColourDistanceDisplay *display_ = nullptr;
    // While false, Step() is an ordinary pass and the two points are not used.
    bool holding_ = false;
    Vector3D puppetAt_;
    Vector3D playerAt_;
};

TEST_F(DistanceDisplay, TheSetUpBindsTheNumberAndTheSpritesItTints) {
    EXPECT_EQ(display_->Label(), label_);
    // The order is checked as well as the count, by uid, so a sprite wrongly taken in or left out
    // shows up by its place in the list.
    ASSERT_EQ(display_->tintedSprites_.size(), 3u) << "the gauge, then the visuals' children with a sprite";
    EXPECT_EQ(display_->tintedSprites_[0].uid, gauge_->uid_);
    EXPECT_EQ(display_->tintedSprites_[1].uid, ring_->uid_);
    EXPECT_EQ(display_->tintedSprites_[2].uid, arrow_->uid_);
    EXPECT_EQ(label_->fontSize, 0.0f);
    EXPECT_NEAR(label_->GetTransform()->GetScale().x, 1.0f, 1e-5f) << "the number at unit scale";

    // One named object missing: the display stays unbound and does nothing.
    GameObject *other = Make("Other");
    SceneManager::AddToScene(other);
    auto *unbound = other->AddComponent<ColourDistanceDisplay>();
    // The pivot goes before OnInit() runs, so the lookup by name fails for that one object while
    // the others are still there.
    GameObject::Destroy(pivot_);
    unbound->OnInit();
    EXPECT_FALSE(unbound->puppet_.IsSet());
    Frame(kFrame60);
    EXPECT_EQ(unbound->state_, ColourDistanceDisplay::kHidden);
}

TEST_F(DistanceDisplay, TheChargeGrowsTheNumberInAndTheSendOutTracksThePuppet) {
    // The pivot and the puppet start with different headings, 0 and 40 degrees. The pivot staying
    // at 0 while hidden and taking the 40 once shown are then two distinct results.
    pivot_->transform_.SetRotation(0.0f, 0.0f, 0.0f);
    puppetObject_->transform_.SetRotation(0.0f, 40.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        Frame(kFrame60);
    }
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kHidden);
    EXPECT_EQ(label_->fontSize, 0.0f);
    EXPECT_EQ(label_->textMultiline.text, "0") << "refreshed while hidden";
    EXPECT_NEAR(pivot_->transform_.GetRotation().y, 0.0f, 1e-4f) << "not turned while hidden";

    // The cutoff is the part cut away, so 0.25 leaves a fill of 0.75. The blend is a quarter red
    // and three quarters blue, which gives the (0.25, 0, 0.75) expected below.
    gauge_->cutoffX = 0.25f;
    hl::PressMouseButton(kLight);
    ASSERT_GT(Until(ColourDistanceDisplay::kAppearing), 0) << "the charge";
    EXPECT_TRUE(puppet_->sendOutCharged_);
    EXPECT_EQ(label_->color, Color(0.25f, 0.0f, 0.75f, 1.0f)) << "the gauge's fill, three quarters to the max";
    EXPECT_EQ(ring_->color, label_->color);
    EXPECT_EQ(gauge_->color, label_->color);
    Frame(kFrame60);
    EXPECT_GT(label_->fontSize, 0.0f);
    EXPECT_LT(label_->fontSize, 50.0f) << "growing";
    EXPECT_NEAR(pivot_->transform_.GetRotation().x, 90.0f, 1e-3f) << "turned with the puppet";
    EXPECT_NEAR(pivot_->transform_.GetRotation().y, 40.0f, 1e-3f);

    // A gauge past empty leaves the colour as it was.
    gauge_->cutoffX = 1.5f;
    const Color before = label_->color;
    Frame(kFrame60);
    EXPECT_EQ(label_->color, before);
    EXPECT_EQ(display_->gaugeColour_, before);

    for (int i = 0; i < 20; ++i) {
        Frame(kFrame60);
    }
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kAppearing) << "as long as it charges";
    // While charging, the number shows the tether's length cut to a whole number, not the distance
    // to the puppet.
    EXPECT_EQ(label_->textMultiline.text, std::to_string(static_cast<int>(puppet_->tetherLength_)));
    hl::ReleaseMouseButton(kLight);
    // The wait of 0.05 s set in the fixture is three frames at 60 a second, so five passes leave a
    // little room.
    ASSERT_GT(Until(ColourDistanceDisplay::kTracking, 5), 0) << "sent out";
    EXPECT_TRUE(puppet_->isDeployed_ || puppet_->isDashing_);
    EXPECT_EQ(label_->fontSize, 50.0f);
}

TEST_F(DistanceDisplay, BeyondTheTetherItShakesEveryWaitAndBackInReachItTracksAgain) {
    DeployAt({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -3.0f}, 5.0f);
    // The state is set by hand to skip the charge and the send-out. At 3 units apart on a tether
    // of 5 it should then stay as it is.
    display_->state_ = ColourDistanceDisplay::kTracking;
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    ASSERT_EQ(display_->state_, ColourDistanceDisplay::kTracking);

    // Now 8 units apart, past the tether of 5, and a single pass must notice it.
    playerAt_ = {0.0f, 1.0f, -8.0f};
    Step();
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kOverstretched);
    EXPECT_FLOAT_EQ(shake_->magnitude_, 0.05f);
    EXPECT_FLOAT_EQ(display_->shakeTimer_.duration, 0.3f) << "cooldown and duration";
    // 0.3 s apart while he stays out: 1.2 s more hold four more shakes.
    const int shakes = Shakes(72);
    // Four shakes are expected; one either way allows for where the frames fall against the 0.3 s
    // wait.
    EXPECT_GE(shakes, 3);
    EXPECT_LE(shakes, 5);
    // Each blend stops a frame short of its target, the frame that ends it writing nothing.
    EXPECT_NEAR(label_->color.r, 1.0f, 0.02f);
    EXPECT_NEAR(label_->color.g, 0.0f, 0.02f) << "the overstretch colour";
    EXPECT_EQ(ring_->color, label_->color) << "the sprites with it";

    playerAt_ = {0.0f, 1.0f, -4.0f};
    const int back = Until(ColourDistanceDisplay::kTracking, 40);
    EXPECT_GT(back, 0) << "tracking once the wait is over";
    // The wait of 0.3 s is 18 frames, so a return within 20 shows that nothing beyond the running
    // wait delays it.
    EXPECT_LE(back, 20);
}

TEST_F(DistanceDisplay, WholeUnitsDecideTheTrackingStateAndTheTextIsCutTowardZero) {
    // The tether lies between the real distance of 7.9 and its whole part 7. Compared unrounded,
    // 7.9 would be beyond 7.5 and the display would be overstretched.
    DeployAt({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -7.9f}, 7.5f);
    display_->state_ = ColourDistanceDisplay::kTracking;
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kTracking) << "7.9 counts as 7 against 7.5";
    EXPECT_EQ(label_->textMultiline.text, "7");
    // Rounding to the nearest would show 8 here; cutting toward zero keeps 7.
    puppet_->tetherLength_ = 7.9f;
    Step();
    EXPECT_EQ(label_->textMultiline.text, "7");
    // Any distance exceeds a tether of 0, so without a case of its own this would read as
    // overstretched. The number goes away instead.
    puppet_->tetherLength_ = 0.0f;
    playerAt_ = {0.0f, 1.0f, -3.0f};
    Step();
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kDisappearing) << "no tether to stretch";
}

TEST_F(DistanceDisplay, MountingWhileOverstretchedHidesTheNumberAtOnce) {
    DeployAt({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -9.0f}, 5.0f);
    display_->state_ = ColourDistanceDisplay::kTracking;
    // Jumping straight to tracking skips the growth, so the full size is set by hand. Without it
    // the size of 0 checked at the end could simply be the starting value.
    label_->fontSize = 50.0f;
    ASSERT_GT(Until(ColourDistanceDisplay::kOverstretched, 3), 0);
    // Holding ends before the mount, so a later step would not pull the rider and the puppet apart
    // again.
    holding_ = false;
    puppet_->MountPlayer(false);
    Frame(kFrame60);
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kHidden);
    EXPECT_EQ(label_->fontSize, 0.0f);
    EXPECT_EQ(label_->color, display_->defaultCol);
}

TEST_F(DistanceDisplay, TheDeadPuppetShowsDownAndTheDebugKeyOverstretchesIt) {
    DeployAt({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -2.0f}, 5.0f);
    puppet_->TakeDamage(puppet_->maxHp_, nullptr);
    ASSERT_TRUE(puppet_->isDead_);
    puppet_->slowMoRampIn_ = false;
    TimeScale = 1.0f;
    // The tether is written back to 5 here and after each pass of the loop below, which keeps the
    // distance of 2 within reach. The down state is then not mixed up with an overstretch.
    puppet_->tetherLength_ = 5.0f;
    ASSERT_GT(Until(ColourDistanceDisplay::kPuppetDown, 5), 0);
    EXPECT_EQ(label_->fontSize, 50.0f);
    for (int i = 0; i < 10; ++i) {
        Step();
        puppet_->tetherLength_ = 5.0f;
    }
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kPuppetDown);
    EXPECT_EQ(label_->color, display_->minCol_);

    // The two are still only 2 units apart on a tether of 5, so the overstretch seen on the second
    // pass comes from the key and not from the distance.
    hl::PressKey('C');
    Step(); // down in this pass only
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kPuppetDown);
    Step(); // held
    EXPECT_EQ(display_->state_, ColourDistanceDisplay::kOverstretched);
    hl::ReleaseKey('C');

    // A tinted sprite destroyed mid-scene is passed over; the others keep their tint.
    GameObject::Destroy(ring_->owner_.Get(), true);
    // The component went with its owner, so the fixture's pointer is cleared and not read again.
    ring_ = nullptr;
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    // The destroyed ring stood before the arrow in the tint list, so a matching arrow shows that
    // the pass over the list went on beyond the gap.
    EXPECT_EQ(arrow_->color, label_->color);
}

} // namespace
