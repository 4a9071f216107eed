#pragma once
#include "EngineLib/GameSystems/UI/HealthbarController.h"
#include "EngineLib/Objects/ObjectRef.h"

class GameObject;
class SpriteRenderer;

// The player's bar: three sprites below its object, the frame "BarOuter", the delayed "BarSub" and the immediate
// "BarInner" (HudNames.h). It follows the player's hit points: when they change, the inner bar jumps to the new
// value, the bar shakes, and after delay_ seconds the sub bar drains to it in 0.2 s. Missing bar sprites are made
// under the scene's root; a missing ShakeObject is added.
class PlayerHealthbarController : public HealthbarController {
    PROPERTY_CLASS(PlayerHealthbarController);
    COMPONENT_TYPE(PlayerHealthbarController);

public:
    float delay_ = 0.0f; // seconds before the sub bar drains
    float shakeIntensity_ = 0.05f;
    float shakeDuration_ = 0.2f;

    ObjectRef<Component> barSub_;   // SpriteRenderer of "BarSub"
    ObjectRef<Component> barInner_; // SpriteRenderer of "BarInner"
    ObjectRef<Component> shake_;    // ShakeObject of its own object
    float delayTimer_ = 0.0f;       // seconds left before the drain
    float targetHealth_ = 0.0f;     // the value of the last SetHealth
    ObjectRef<Component> player_;   // PlayerCharacter of "Player", whose hit points the bar follows
    bool following_ = false;        // the bar has taken the player's hit points once

    PlayerHealthbarController() = default;
    PlayerHealthbarController(const PlayerHealthbarController &source) = default;

    void OnInit() override;
    // The delay, then the drain of the sub bar; then the player's hit points are compared with the last value given.
    void OnUpdate() override;
    // Cuts the inner bar at once, shakes the bar and starts the delay and the drain toward the value.
    void SetHealth(float health) override;

    SpriteRenderer *SubBar() const;
    SpriteRenderer *InnerBar() const;

private:
    // The sprite of the child of that name, or of a bar made in its place under the scene's root.
    SpriteRenderer *BindBar(const char *name);
    // A bare bar sprite where the HUD's default bar sits, under the scene's root.
    static SpriteRenderer *MakeBar(const char *name);
    void BindShake();
    void BindPlayer();
    void Drain();
    void FollowPlayer();
};
