#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <vector>

class FontRenderer;
class PlayerPuppet;
class SpriteRenderer;

// The puppet's tether length as a number floating at the puppet ("SimpleDistanceDisplay", below the pivot
// "SimpleDistancePivot" that it turns with the puppet), tinted with the puppet's indicator sprites: it grows in when
// the puppet charges its send-out or dies, takes the colour of the puppet's gauge, follows the puppet while it is
// out, turns to the overstretch colour and shakes whenever the player is farther from the puppet than the tether,
// shows the dead colour while the puppet is down, and shrinks away once the puppet is back with the player.
// 'C' held while the puppet is down overstretches it, for trying the shake out.
class ColourDistanceDisplay : public Component {
    PROPERTY_CLASS(ColourDistanceDisplay);
    COMPONENT_TYPE(ColourDistanceDisplay);

public:
    // A countdown of the display: advancing it by s adds s to elapsed until elapsed reaches duration, which
    // completes it (elapsed back to 0, done); a restart clears done and leaves elapsed.
    struct Timer {
        float duration = 0.0f;
        float elapsed = 0.0f;
        bool done = true;

        void Advance(float s);
        void Restart() { done = false; }
    };

    enum State { kAppearing = 0, kTracking = 1, kPuppetDown = 2, kOverstretched = 3, kDisappearing = 4, kHidden = 5 };

    static constexpr float kAppearSeconds = 0.25f;    // the grow-in and the shrink-out
    static constexpr float kBlendSeconds = 0.1f;      // the colour blends
    static constexpr int kDebugOverstretchKey = 0x43; // 'C'

    float maxFontSize_ = 50.0f;
    Vector3D offset_{0.0f, 0.0f, 0.0f}; // stored; nothing reads it
    Color minCol_{1.0f, 0.0f, 0.0f, 1.0f};
    Color maxCol_{0.0f, 1.0f, 0.0f, 1.0f};
    Color defaultCol{1.0f, 1.0f, 1.0f, 1.0f};
    Color overstretchCol_{1.0f, 0.0f, 0.0f, 1.0f};
    float shakeIntensity_ = 0.0f;
    float shakeCooldown_ = 0.2f;
    float shakeDuration_ = 0.1f;

    Timer appearTimer_{kAppearSeconds, 0.0f, true};
    Timer shakeTimer_{kAppearSeconds, 0.0f, true};
    Timer disappearTimer_{kAppearSeconds, 0.0f, true};
    ObjectRef<Component> puppet_;                     // PlayerPuppet of "Puppet"
    ObjectRef<Component> label_;                      // FontRenderer of "SimpleDistanceDisplay"
    ObjectRef<Component> gauge_;                      // SpriteRenderer of "IndicatorGauge"
    std::vector<ObjectRef<Component>> tintedSprites_; // the gauge, then the indicator visuals' children's sprites
    ObjectRef<Transform> displayTransform_;
    ObjectRef<Transform> puppetTransform_;
    ObjectRef<Transform> playerTransform_;
    ObjectRef<Transform> pivot_; // "SimpleDistancePivot"
    int state_ = kHidden;
    float lastStringLength_ = 10.0f; // the tether length read this frame
    Timer blendTimer_{kBlendSeconds, 0.0f, true};
    Color blendFrom_{1.0f, 1.0f, 1.0f, 1.0f};
    Color blendTo_{1.0f, 1.0f, 1.0f, 1.0f};
    Color gaugeColour_{1.0f, 1.0f, 1.0f, 1.0f};

    ColourDistanceDisplay() = default;
    ColourDistanceDisplay(const ColourDistanceDisplay &source) = default;

    void OnInit() override;
    void OnUpdate() override;

    FontRenderer *Label() const;

private:
    // The puppet's flags as read this frame.
    struct Flags {
        bool dead;
        bool revived;
        bool deployed;
        bool charging;
        bool dashing;
    };

    void Decide(const Flags &flags, float distance);
    void Act(const Flags &flags, float distance, float step);
    // The state the display goes back to once the player is in reach again.
    static int InReachState(const Flags &flags);

    void WriteColour(const Color &colour);
    void StartBlend(const Color &target);
    void Blend(float t);
    void StartShake();
    void StartDisappear();
    void RefreshText();
    void SetFontSize(float size);
    void TurnPivot();
    // The horizontal (x, z) distance between the puppet and the player.
    float Distance() const;
};
