/*
 * Runs a small state machine that shows the tether length as a label and tints that label together
 * with the indicator sprites. OnInit binds the objects it needs, and OnUpdate does nothing while
 * the puppet is unbound. Each frame copies the puppet's flags and tether length, lets Decide
 * choose the state, then lets Act advance that state's timers, size and colours, so a new state
 * takes its first step in the frame it is entered. Both share state_, the timers and the blend
 * colours, and Act also changes state_ when a shake or shrink-out ends.
 */
#include "EngineLib/GameSystems/UI/ColourDistanceDisplay.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// clang-format off
PROPERTY_TABLE(ColourDistanceDisplay,
    PROPERTY_BASE(Component),
    PROPERTY(maxFontSize_).Text("Max font size"),
    PROPERTY(offset_).Text("offset position"),
    PROPERTY(minCol_).Text("Colour at Min distance"),
    PROPERTY(maxCol_).Text("Colour at Max distance"),
    PROPERTY(defaultCol).Text("Default Colour"),
    PROPERTY(overstretchCol_).Text("Overstretched Colour"),
    PROPERTY(shakeIntensity_).Text("Intensity of the shake"),
    PROPERTY(shakeCooldown_).Text("Cooldown of the shake"),
    PROPERTY(shakeDuration_).Text("Duration of the shake"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ColourDistanceDisplay)

namespace {

// from + (to - from) t per channel, t unbounded.
Color Mix(const Color &from, const Color &to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace

// Completion puts elapsed back to 0 and drops the overshoot: with duration 0.25, 0.24 plus a step
// of 0.02 ends at 0 and done. Since elapsed is 0 both at the start and after the end, callers must
// test done before using it as a fraction.
void ColourDistanceDisplay::Timer::Advance(float s) {
    if (done) {
        return;
    }
    elapsed += s;
    if (elapsed >= duration) {
        elapsed = 0.0f;
        done = true;
    }
}

FontRenderer *ColourDistanceDisplay::Label() const {
    return hud::Live<FontRenderer>(label_);
}

void ColourDistanceDisplay::OnInit() {
    GameObject *puppetObject = ObjectRegistry::FindByName(kPuppetObjectName);
    GameObject *playerObject = ObjectRegistry::FindByName(kPlayerObjectName);
    GameObject *displayObject = ObjectRegistry::FindByName(HudObject::kDistanceDisplay);
    GameObject *visuals = ObjectRegistry::FindByName(HudObject::kIndicatorVisuals);
    GameObject *pivotObject = ObjectRegistry::FindByName(HudObject::kDistancePivot);
    // Everything is looked up and checked before the first Bind, so a missing piece never leaves
    // the display half bound.
    if (puppetObject == nullptr || playerObject == nullptr || displayObject == nullptr || visuals == nullptr ||
        pivotObject == nullptr) {
        return;
    }
    GameObject *gaugeObject = FindChild(puppetObject, HudObject::kIndicatorGauge);
    auto *puppet = Require<PlayerPuppet>(puppetObject);
    auto *label = Require<FontRenderer>(displayObject);
    auto *gauge = Require<SpriteRenderer>(gaugeObject);
    // The visuals object must have a sprite of its own, though only its children's sprites join
    // the tinted list.
    if (puppet == nullptr || label == nullptr || Require<SpriteRenderer>(visuals) == nullptr || gauge == nullptr) {
        return;
    }
    hud::Bind(puppet_, puppet);
    hud::Bind(puppetTransform_, puppetObject);
    hud::Bind(playerTransform_, playerObject);
    hud::Bind(displayTransform_, displayObject);
    hud::Bind(pivot_, pivotObject);
    hud::Bind(label_, label);
    hud::Bind(gauge_, gauge);
    // Cleared first so that a second OnInit does not list the sprites twice.
    tintedSprites_.clear();
    tintedSprites_.emplace_back();
    hud::Bind(tintedSprites_.back(), gauge);
    for (Transform *child : visuals->transform_.children_) {
        if (auto *sprite = Require<SpriteRenderer>(child->GetGameObject())) {
            tintedSprites_.emplace_back();
            hud::Bind(tintedSprites_.back(), sprite);
        }
    }
    displayObject->transform_.SetScale(Vector3D(1.0f, 1.0f, 1.0f));
    label->fontSize = 0.0f;
}

void ColourDistanceDisplay::OnUpdate() {
    auto *puppet = hud::Live<PlayerPuppet>(puppet_);
    if (puppet == nullptr) {
        return;
    }
    // The order must match the fields of Flags: all five are bools, so a swap would compile
    // unnoticed.
    const Flags flags{puppet->isDead_, puppet->justRevived_, puppet->isDeployed_, puppet->sendOutCharged_,
                      puppet->isDashing_};
    lastStringLength_ = puppet->tetherLength_;
    RefreshText();
    // This tests the state left by the previous frame, so the pivot first turns in the frame after
    // the label starts to appear.
    if (state_ != kHidden) {
        TurnPivot();
    }
    const float distance = Distance();
    Decide(flags, distance);
    Act(flags, distance, TimeScale * DeltaTime);
}

// Deployment is tested first: a dead puppet that is not deployed gives kDisappearing, not
// kPuppetDown.
int ColourDistanceDisplay::InReachState(const Flags &flags) {
    if (!flags.deployed) {
        return kDisappearing;
    }
    return flags.dead || flags.revived ? kPuppetDown : kTracking;
}

void ColourDistanceDisplay::Decide(const Flags &flags, float distance) {
    const float length = lastStringLength_;
    // The tracking and the dead states compare whole units: 7.9 against 7.5 is 7, within reach.
    const bool beyond = std::trunc(distance) > length;
    switch (state_) {
    case kHidden:
        if (flags.charging || flags.dead) {
            state_ = kAppearing;
            appearTimer_.Restart();
            blendFrom_ = minCol_;
            blendTo_ = maxCol_;
            SetFontSize(0.0f);
        }
        break;
    case kAppearing:
        // Death or revival outranks a charge still held. Leaving for either shown state sets the
        // full size here, because Act changes the size only while appearing, disappearing or
        // coming back in reach.
        if (flags.dead || flags.revived) {
            state_ = kPuppetDown;
            SetFontSize(maxFontSize_);
            RefreshText();
        } else if (flags.charging) {
            // still charging: the grow-in goes on
        } else if (flags.deployed || flags.dashing) {
            state_ = kTracking;
            SetFontSize(maxFontSize_);
        } else {
            StartDisappear();
        }
        break;
    case kTracking:
        if (!flags.deployed) {
            StartDisappear();
        } else if (beyond) {
            // A tether of length 0 or less cannot be overstretched, so the label shrinks away
            // instead of shaking.
            if (length > 0.0f) {
                state_ = kOverstretched;
                StartShake();
            } else {
                StartDisappear();
            }
        }
        break;
    case kPuppetDown:
        // The colour is set before the state can change, so a shrink-out or shake started below
        // blends from minCol_. Only the label is written; the sprites keep their colour.
        if (FontRenderer *label = Label()) {
            label->color = minCol_;
        }
        RefreshText();
        if (!flags.dead && !flags.revived) {
            StartDisappear();
        } else if (beyond || Input::IsKeyHeld(kDebugOverstretchKey)) {
            state_ = kOverstretched;
            StartShake();
        }
        break;
    case kOverstretched:
        if (!flags.deployed) {
            // This skips StartDisappear, so disappearTimer_ is still done from its last run and
            // Act hides the label in this same frame, without a shrink-out.
            state_ = kDisappearing;
        }
        // The reach is judged again only once the shake and its cooldown are over. From then on
        // the exact distance counts, not whole units: at length 7, a distance of 7.6 starts
        // another shake.
        if (!shakeTimer_.done) {
            break;
        }
        if (length >= distance) {
            state_ = InReachState(flags);
            SetFontSize(maxFontSize_);
        } else {
            shakeTimer_.Restart();
            StartShake();
        }
        break;
    case kDisappearing:
        if (disappearTimer_.done) {
            state_ = kHidden;
        }
        break;
    default:
        break;
    }
}

void ColourDistanceDisplay::Act(const Flags &flags, float distance, float step) {
    switch (state_) {
    case kAppearing: {
        SpriteRenderer *gauge = hud::Live<SpriteRenderer>(gauge_);
        // The less of the gauge is cut off, the nearer the colour is to maxCol_: a cutoffX of 0.25
        // gives 0.75 of the way. The result is kept in gaugeColour_ for tracking; a cutoff above 1
        // leaves the last colour.
        if (gauge != nullptr && gauge->cutoffX <= 1.0f) {
            gaugeColour_ = Mix(minCol_, maxCol_, 1.0f - gauge->cutoffX);
            WriteColour(gaugeColour_);
        }
        RefreshText();
        appearTimer_.Advance(step);
        // At 0.1 s of 0.25 the size is 0.4 of the maximum, 20 of 50. A finished timer reads 0 and
        // would shrink the label to nothing, so the last size stays until Decide moves on.
        if (!appearTimer_.done) {
            SetFontSize(appearTimer_.elapsed / kAppearSeconds * maxFontSize_);
        }
        break;
    }
    case kTracking:
        blendTimer_.Advance(step);
        // Without the test of done, the elapsed of 0 after the blend would show overstretchCol_
        // again.
        WriteColour(blendTimer_.done ? gaugeColour_
                                     : Mix(overstretchCol_, gaugeColour_, blendTimer_.elapsed / kBlendSeconds));
        break;
    case kPuppetDown:
        blendTimer_.Advance(step);
        if (!blendTimer_.done) {
            Blend(blendTimer_.elapsed / kBlendSeconds);
        } else if (FontRenderer *label = Label()) {
            label->color = minCol_;
        }
        break;
    case kOverstretched:
        blendTimer_.Advance(step);
        if (!blendTimer_.done) {
            Blend(blendTimer_.elapsed / kBlendSeconds);
        }
        shakeTimer_.Advance(step);
        // Half a unit of slack before the display counts the player as back in reach.
        if (shakeTimer_.done && distance - lastStringLength_ < 0.5f) {
            state_ = InReachState(flags);
            // The blend starts from the colour the label has now, and its timer also drives the
            // fade in the tracking state.
            StartBlend(gaugeColour_);
            SetFontSize(maxFontSize_);
        }
        break;
    case kDisappearing:
        disappearTimer_.Advance(step);
        if (!disappearTimer_.done) {
            // At 0.1 s, t is 0.4: the size is 0.6 of the maximum and the colour 0.4 of the way to
            // defaultCol.
            const float t = disappearTimer_.elapsed / kAppearSeconds;
            SetFontSize((1.0f - t) * maxFontSize_);
            WriteColour(Mix(blendFrom_, defaultCol, t));
        } else {
            SetFontSize(0.0f);
            WriteColour(defaultCol);
            state_ = kHidden;
        }
        break;
    default:
        break;
    }
}

void ColourDistanceDisplay::WriteColour(const Color &colour) {
    if (FontRenderer *label = Label()) {
        label->color = colour;
    }
    for (const ObjectRef<Component> &reference : tintedSprites_) {
        if (auto *sprite = hud::Live<SpriteRenderer>(reference)) {
            sprite->color = colour;
        }
    }
}

// Unlike Timer::Restart this also zeroes elapsed, so a blend that interrupts another runs its full
// time. Without a label the previous blendFrom_ stays.
void ColourDistanceDisplay::StartBlend(const Color &target) {
    blendTimer_.elapsed = 0.0f;
    blendTimer_.done = false;
    if (FontRenderer *label = Label()) {
        blendFrom_ = label->color;
    }
    blendTo_ = target;
}

void ColourDistanceDisplay::Blend(float t) {
    const Color c = t >= 1.0f ? blendTo_ : Mix(blendFrom_, blendTo_, t);
    FontRenderer *label = Label();
    if (label != nullptr) {
        label->color = c;
    }
    // The sprites take the label's colour: without a label they keep theirs.
    if (label != nullptr) {
        WriteColour(label->color);
    }
}

void ColourDistanceDisplay::StartShake() {
    // The timer covers the shake and the rest after it: 0.1 s plus 0.2 s by default, so a tether
    // that stays overstretched shakes about every 0.3 s.
    shakeTimer_.duration = shakeCooldown_ + shakeDuration_;
    shakeTimer_.Restart();
    StartBlend(overstretchCol_);
    GameObject *labelObject = hud::LiveOwner(label_);
    if (auto *shake = Require<ShakeObject>(labelObject)) {
        // A longer shake already running on the label is not cut short, but its magnitude is
        // replaced.
        shake->remainingDuration_ = std::max(shake->remainingDuration_, shakeDuration_);
        shake->magnitude_ = shakeIntensity_;
    }
}

void ColourDistanceDisplay::StartDisappear() {
    state_ = kDisappearing;
    if (FontRenderer *label = Label()) {
        blendFrom_ = label->color;
    }
    disappearTimer_.Restart();
}

void ColourDistanceDisplay::RefreshText() {
    FontRenderer *label = Label();
    if (label == nullptr) {
        return;
    }
    // The whole units of the length, cut toward zero ("7" for 7.9), without "-0" for a length in (-1, 0).
    const double whole = std::trunc(static_cast<double>(lastStringLength_)) + 0.0;
    // The largest float has 39 digits before the point, so sign and terminator fit as well.
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", whole == 0.0 ? 0.0 : whole);
    label->textMultiline.text = text;
}

void ColourDistanceDisplay::SetFontSize(float size) {
    if (FontRenderer *label = Label()) {
        label->fontSize = size;
    }
}

void ColourDistanceDisplay::TurnPivot() {
    Transform *pivot = hud::Live(pivot_);
    Transform *puppet = hud::Live(puppetTransform_);
    if (pivot == nullptr || puppet == nullptr) {
        return;
    }
    const Vector3D rotation = puppet->GetRotation();
    // Only y and z follow the puppet; x is held at 90 degrees whatever its tilt.
    pivot->SetRotation(90.0f, rotation.y, rotation.z);
}

// Height is ignored: 3 apart in x and 4 in z is 5. A missing transform gives 0, which counts as
// within reach of any tether that is not negative.
float ColourDistanceDisplay::Distance() const {
    Transform *puppet = hud::Live(puppetTransform_);
    Transform *player = hud::Live(playerTransform_);
    if (puppet == nullptr || player == nullptr) {
        return 0.0f;
    }
    const Vector3D a = puppet->GetPosition();
    const Vector3D b = player->GetPosition();
    return std::hypot(a.x - b.x, a.z - b.z);
}
