#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Properties/Properties.h"

// One key of a particle curve: a value at a point of the particle's normalised life (0 at birth, 1 at death).
class ParticleVector3DInterpolation : public property::base {
    PROPERTY_CLASS(ParticleVector3DInterpolation);

public:
    float timestamp = 0.0f;
    Vector3D keyframe = Vector3D(0.0f, 0.0f, 0.0f);
};
