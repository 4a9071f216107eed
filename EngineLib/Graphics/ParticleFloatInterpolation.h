#pragma once
#include "EngineLib/Properties/Properties.h"

// One key of a particle curve: a value at a point of the particle's normalised life (0 at birth, 1 at death).
class ParticleFloatInterpolation : public property::base {
    PROPERTY_CLASS(ParticleFloatInterpolation);

public:
    float timestamp = 0.0f;
    float keyframe = 0.0f;
};
