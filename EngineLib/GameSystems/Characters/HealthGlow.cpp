/*
 * Blends each colour channel linearly between the two glow colours.
 */
#include "EngineLib/GameSystems/Characters/HealthGlow.h"

HealthGlow::HealthGlow(float timeBetweenBlinks, float hpToStartBlinking, float emissiveLerpSpeed)
    : timeBetweenBlinks_(timeBetweenBlinks), hpToStartBlinking_(hpToStartBlinking),
      emissiveLerpSpeed_(emissiveLerpSpeed) {}

Color HealthGlow::GlowColour(float hp, float maxHp) const {
    // 50 of 200 hit points give 0.25; the share is not clamped, so hp above maxHp goes past the
    // high colour.
    const float f = maxHp > 0.0f ? hp / maxHp : 0.0f;
    const Color &low = lowHpEmissiveColor_;
    const Color &high = maxHpEmissiveColor_;
    return Color(low.r + (high.r - low.r) * f, low.g + (high.g - low.g) * f, low.b + (high.b - low.b) * f,
                 low.a + (high.a - low.a) * f);
}
