#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"

// Tunables of the particles that show the puppet's combo gauge: min/max pairs and the colours of the gauge.
struct ComboPSValues {
    Vector2D scale;
    Vector2D lifetime;
    Vector2D delay;
    Color minColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColorAtPullExplosion{1.0f, 1.0f, 1.0f, 1.0f};
    Color startColorAtPullExplosion{1.0f, 1.0f, 1.0f, 1.0f};
    Color maxColor{1.0f, 1.0f, 1.0f, 1.0f};
    float maxAlpha = 0.0f;

    bool operator==(const ComboPSValues &) const = default;
};
