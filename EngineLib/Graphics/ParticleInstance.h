#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"

#include <cstddef>

// One particle of a particle system's pool: 49 floats, no padding. The pool is handed to the particle pipeline
// unchanged as per-instance vertex data, so the layout is fixed. A record whose lifeLeft is 0 or below is no live
// particle; the shaders leave it invisible, and dying never clears a record.
struct ParticleInstance {
    Matrix4x4 matrix;          // rotation rows in the engine's layout, no translation
    Vector3D position;         // world position
    Vector3D offset;           // position relative to the emitter
    Vector3D scale;            // current scale
    Vector3D startScale;       // scale at birth
    Vector3D endScale;         // scale at the end of life
    Color color;               // current colour
    float lifeLeft = 0.0f;     // 1 at birth (homing: the travel time); dead at 0 or below
    float lifeSeconds = 0.0f;  // lifetime in seconds
    float currentSpeed = 0.0f; // scalar speed
    Vector3D velocity;
    Vector3D spawnAngularVelocity; // the angular velocity setting at spawn
    Vector2D uvOffset;             // sheet offset of the current frame
    Vector2D uvSize{1.0f, 1.0f};   // sheet size of one frame
    float frameTime = 0.0f;        // seconds of sheet animation played
};

static_assert(sizeof(ParticleInstance) == 196, "a particle record is 49 floats");
static_assert(offsetof(ParticleInstance, matrix) == 0);
static_assert(offsetof(ParticleInstance, position) == 64);
static_assert(offsetof(ParticleInstance, offset) == 76);
static_assert(offsetof(ParticleInstance, scale) == 88);
static_assert(offsetof(ParticleInstance, startScale) == 100);
static_assert(offsetof(ParticleInstance, endScale) == 112);
static_assert(offsetof(ParticleInstance, color) == 124);
static_assert(offsetof(ParticleInstance, lifeLeft) == 140);
static_assert(offsetof(ParticleInstance, lifeSeconds) == 144);
static_assert(offsetof(ParticleInstance, currentSpeed) == 148);
static_assert(offsetof(ParticleInstance, velocity) == 152);
static_assert(offsetof(ParticleInstance, spawnAngularVelocity) == 164);
static_assert(offsetof(ParticleInstance, uvOffset) == 176);
static_assert(offsetof(ParticleInstance, uvSize) == 184);
static_assert(offsetof(ParticleInstance, frameTime) == 192);
