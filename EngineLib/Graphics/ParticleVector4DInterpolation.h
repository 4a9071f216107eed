#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Properties/Properties.h"

// One key of a particle curve: a value at a point of the particle's normalised life (0 at birth, 1 at death).
class ParticleVector4DInterpolation : public property::base {
    PROPERTY_CLASS(ParticleVector4DInterpolation);

public:
    float timestamp = 0.0f;
    Color keyframe = Color(0.0f, 0.0f, 0.0f, 1.0f);
};
