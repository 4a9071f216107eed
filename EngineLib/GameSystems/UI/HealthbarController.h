#pragma once
#include "EngineLib/Objects/Component.h"

// The numbers of a health bar: the health it shows, the character's maximum, and the animation that moves the shown
// health toward a new value over 0.2 s. Characters report a new value through SetHealth. The class is the base of
// the player's and the enemies' bars and is not a registered component type itself.
class HealthbarController : public Component {
    PROPERTY_CLASS(HealthbarController);
    COMPONENT_TYPE(HealthbarController);

public:
    static constexpr float kAnimationSeconds = 0.2f;

    float maxHealth_ = 0.0f;
    float currentHealth_ = 0.0f;  // the health the slow bar shows
    float healthPercent_ = 0.0f;  // currentHealth_ / maxHealth_ as last computed
    bool healthUpdating_ = false; // an animation runs
    float timer_ = 0.2f;          // seconds left of the running animation
    float valuePerFrame_ = 0.0f;  // health taken off currentHealth_ per frame of the drain

    HealthbarController() = default;
    HealthbarController(const HealthbarController &source) = default;

    // Starts the animation toward the value, clamped into [0, maxHealth_]: the difference is spread over as many
    // frames of this frame's scaled length as fit in 0.2 s.
    virtual void SetHealth(float health);

protected:
    // 1 - value / maxHealth_: the cut-off of a bar showing the value. A bar of no maximum shows empty (1).
    float CutoffFor(float value) const;
    // value / maxHealth_, 0 for a bar of no maximum.
    float FractionOf(float value) const;
};
