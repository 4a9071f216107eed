/*
 * Prepares the drain of the shown health and does the ratio arithmetic for the bars built on it.
 * SetHealth only sets the flag, the timer and the per-frame amount; currentHealth_ itself does not
 * move here.
 */
#include "EngineLib/GameSystems/UI/HealthbarController.h"

#include "EngineLib/Core/GameTime.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(HealthbarController,
    PROPERTY_BASE(Component),
    PROPERTY(maxHealth_).Text("Character's Max Health"),
    PROPERTY(currentHealth_).Text("Character's Current Health"),
    PROPERTY(healthPercent_).Text("Character's Current/Max Health ratio"),
    PROPERTY(healthUpdating_).Text("Checks if Health is Updating"),
    PROPERTY(timer_).Text("How fsat the Health will Update"),
    PROPERTY(valuePerFrame_).Text("Percentage of healthbar changed per frame"));
// clang-format on

void HealthbarController::SetHealth(float health) {
    healthUpdating_ = true;
    timer_ = kAnimationSeconds;
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs low <=
    // high.
    const float target = std::clamp(health, 0.0f, std::max(maxHealth_, 0.0f));
    // A frozen frame (time scale or frame time 0) spreads the drain over endless frames: nothing moves per frame.
    const float step = TimeScale * DeltaTime;
    // From 100 to 80 with a step of 0.02 s: 0.2 / 0.02 = 10 frames, so 2 per frame. A rise in
    // health gives a negative amount.
    valuePerFrame_ = step > 0.0f ? (currentHealth_ - target) / (kAnimationSeconds / step) : 0.0f;
}

float HealthbarController::FractionOf(float value) const {
    return maxHealth_ != 0.0f ? value / maxHealth_ : 0.0f;
}

float HealthbarController::CutoffFor(float value) const {
    return maxHealth_ != 0.0f ? 1.0f - value / maxHealth_ : 1.0f;
}
