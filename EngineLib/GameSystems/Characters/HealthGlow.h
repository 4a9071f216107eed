#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Properties/Properties.h"

// The glow that follows a character's health, a part the player and the puppet each own: the colours at no and at
// full health between which the light and the model's glow go with the share of hit points left, and the settings
// of the low-health blink.
class HealthGlow {
public:
    Color lowHpEmissiveColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color maxHpEmissiveColor_{1.0f, 1.0f, 1.0f, 1.0f};
    float timeBetweenBlinks_ = 0.0f;
    float hpToStartBlinking_ = 0.0f;
    float emissiveLerpSpeed_ = 0.0f;

    HealthGlow(float timeBetweenBlinks, float hpToStartBlinking, float emissiveLerpSpeed);

    // The colour at that share of the hit points, per component between the two colours; the colour of no health
    // without a maximum.
    Color GlowColour(float hp, float maxHp) const;
};

// The "$Emissive" group of each character's table (Self is the character).
#define HEALTH_GLOW_ROWS                                                                                               \
    PROPERTY_GROUP("$Emissive", PROPERTY(lowHpEmissiveColor_).Text("Color of emissive when 0 hp"),                     \
                   PROPERTY(maxHpEmissiveColor_).Text("Color of emissive when max hp"),                                \
                   PROPERTY(timeBetweenBlinks_).Text("Time between emissive blinks when low hp"),                      \
                   PROPERTY(hpToStartBlinking_).Text("Hp percentage to start emissive blinks"),                        \
                   PROPERTY(emissiveLerpSpeed_).Text("Emissive lerp speed"))
