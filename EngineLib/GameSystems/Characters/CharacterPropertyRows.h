#pragma once
#include "EngineLib/Properties/Properties.h"

// The property rows the player and the puppet share word for word, for their PROPERTY_TABLEs (where Self is the
// character): the glow that follows the health, and the slow motion of a death. Each character holds the fields
// itself, under these names; where a row stands in its table stays each table's own choice.

// The "$Emissive" group: the colours at no and at full health, the blinking at low health and the blend speed.
#define CHARACTER_EMISSIVE_ROWS                                                                                        \
    PROPERTY_GROUP("$Emissive", PROPERTY(lowHpEmissiveColor_).Text("Color of emissive when 0 hp"),                     \
                   PROPERTY(maxHpEmissiveColor_).Text("Color of emissive when max hp"),                                \
                   PROPERTY(timeBetweenBlinks_).Text("Time between emissive blinks when low hp"),                      \
                   PROPERTY(hpToStartBlinking_).Text("Hp percentage to start emissive blinks"),                        \
                   PROPERTY(emissiveLerpSpeed_).Text("Emissive lerp speed"))

// The four rows of the death's slow motion, first in each "$Slow Mo" group.
#define CHARACTER_DEATH_SLOW_MO_ROWS                                                                                   \
    PROPERTY(deathSlowMoTime_).Text("Time in game that slow mo is active (death)"),                                    \
        PROPERTY(deathSlowMoSpeed_).Text("Time scale during slow mo (death)"),                                         \
        PROPERTY(deathSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (death)"),                      \
        PROPERTY(deathSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (death)")
