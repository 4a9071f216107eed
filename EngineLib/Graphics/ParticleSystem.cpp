/*
 * Simulates a fixed pool of particles on the CPU and copies the pool into a mapped vertex buffer.
 * The queue of free indices and the list of live ones share out the records: Emit moves an index
 * from free to live, and UpdateParticles or KillAll moves it back. RegisterWithRenderer fills the
 * free queue once a renderer slot is obtained, so nothing spawns before that. In a step, Simulate
 * updates the live particles, then emits, then copies the pool. SelectSimulation has to run after
 * the emitter type changes, because the update hooks call through the member pointer it sets.
 */
#include "EngineLib/Graphics/ParticleSystem.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

// clang-format off
PROPERTY_TABLE(ParticleFloatInterpolation,
    PROPERTY(timestamp),
    PROPERTY(keyframe));

PROPERTY_TABLE(ParticleVector3DInterpolation,
    PROPERTY(timestamp),
    PROPERTY(keyframe));

PROPERTY_TABLE(ParticleVector4DInterpolation,
    PROPERTY(timestamp),
    PROPERTY(keyframe));

// The curve names in this table are also spelled out as path fragments in FillCurveVisibility, so
// renaming a curve means changing both places.
PROPERTY_TABLE(ParticleSystem,
    PROPERTY_BASE(Component),
    PROPERTY(startDelay),
    PROPERTY_GROUP("$Lifetime",
        PROPERTY(lifetime),
        PROPERTY(lifetimeRandomType)),
    PROPERTY_GROUP("$Emission",
        PROPERTY(spawnInterval),
        PROPERTY(spawnAmount),
        PROPERTY(directionType),
        PROPERTY(isLocal).Text("particles will follow emitter when enabled")),
    PROPERTY_GROUP("$Shape",
        PROPERTY(type).Text("Emitter type"),
        PROPERTY(fillType),
        PROPERTY(spawnRadius)),
    PROPERTY_GROUP("$Speed",
        PROPERTY(speed).Text("range to random, if no random, just setting 1st component is enough"),
        PROPERTY(speedRandomType),
        PROPERTY(changeVelocity),
        PROPERTY(useAccelerationInterpolation),
        PROPERTY(accelerationInterpolation),
        PROPERTY(useSpeedInterpolation),
        PROPERTY(speedInterpolation)),
    PROPERTY_GROUP("$Size",
        PROPERTY(startSize).Text("range to random, if no random, just setting 1st component is enough"),
        PROPERTY(endSize).Text("range to random, if no random, just setting 1st component is enough"),
        PROPERTY(sizeRandomType),
        PROPERTY_GROUP("$Non Uniform",
            PROPERTY(nonUniformScale),
            PROPERTY(scaleStartMin),
            PROPERTY(scaleStartMax),
            PROPERTY(scaleEndMin),
            PROPERTY(scaleEndMax),
            PROPERTY(useScaleInterpolation),
            PROPERTY(scaleInterpolation))),
    PROPERTY_GROUP("$Color",
        PROPERTY(startColor),
        PROPERTY(endColor),
        PROPERTY(useColorInterpolation),
        PROPERTY(colorInterpolation)),
    PROPERTY_GROUP("$Rotation",
        PROPERTY(startRotation).Text("start rotation of the particle"),
        PROPERTY(startRotationEnd).Text("range from the above value to this. only work if type is not none"),
        PROPERTY(startRotationType).Text("start rotation random type"),
        PROPERTY(angularVelocity).Text("angular velocity"),
        PROPERTY(angularVelocityEnd).Text("range from the above value to this. only work if type is not none"),
        PROPERTY(angularVelocityType).Text("angular velocity random type"),
        PROPERTY(faceSource).Text("rotation particle to look at source"),
        PROPERTY(useRotationInterpolation),
        PROPERTY(rotationInterpolation),
        PROPERTY(useAngularVelocityInterpolation),
        PROPERTY(angularVelocityInterpolation)),
    PROPERTY_GROUP("$Render",
        PROPERTY(indexTexture),
        PROPERTY(indexMesh).Text("Mesh used for the Particle. Only applied when not using Billboard"),
        PROPERTY(billboardType),
        PROPERTY(isEmissive)),
    PROPERTY_GROUP("$Animation",
        PROPERTY(hasAnimation),
        PROPERTY(rows),
        PROPERTY(columns),
        PROPERTY(startFrame),
        PROPERTY(endFrame),
        PROPERTY(duration),
        PROPERTY(playOverLife).Text("If true, overrides duration to become lifespan")),
    PROPERTY(playOnAwake),
    PROPERTY(playOnce),
    PROPERTY(playBurst).Text("Indicate if all of the particles are to be spawned in one-shot"),
    PROPERTY(playing).Flags(property::flags::kNotListed),
    PROPERTY(homingTargetName).Text("Name of object to home to. Only used for homing particle system type"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ParticleSystem)

static_assert(sizeof(ParticleSystem) <= 0x10000, "a particle system with its pool fits one pool block");

namespace {

// Speeds below this count as standing still, and RandomFloat treats a range narrower than this as
// a single value.
constexpr float kEpsilon = 0.00001f;

// The first and last key's value of a curve; a curve without keys gives the key class's default.
template <class Key> auto FirstKey(const std::vector<Key> &curve) {
    return curve.empty() ? Key{}.keyframe : curve.front().keyframe;
}
template <class Key> auto LastKey(const std::vector<Key> &curve) {
    return curve.empty() ? Key{}.keyframe : curve.back().keyframe;
}

// Each call advances the engine shared with other code, so the number and order of calls decide
// what a seeded run produces.
float Uniform() {
    return RandomEngine::Shared().Uniform();
}

} // namespace

// Each curve starts with two default keys. The free queue is not filled here but in
// RegisterWithRenderer, so a system that was never registered cannot spawn.
ParticleSystem::ParticleSystem()
    : angularVelocityInterpolation(2), accelerationInterpolation(2), speedInterpolation(2), scaleInterpolation(2),
      colorInterpolation(2), rotationInterpolation(2) {
    for (ParticleInstance &particle : particles) {
        InitParticle(particle);
    }
    FillCurveVisibility();
}

// Copies the settings and the chosen simulation step, but not the runtime state: the slot,
// instance buffer, index lists, playback counters and bound homing target are left out. The copy
// therefore has to be registered for a slot of its own, and it starts with a pool of dead
// particles. A new setting has to be added to this list by hand, or copies lose it.
ParticleSystem::ParticleSystem(const ParticleSystem &source)
    : Component(source), type(source.type), spawnInterval(source.spawnInterval), spawnAmount(source.spawnAmount),
      lifetime(source.lifetime), lifetimeRandomType(source.lifetimeRandomType), speed(source.speed),
      speedRandomType(source.speedRandomType), angularVelocity(source.angularVelocity),
      angularVelocityEnd(source.angularVelocityEnd), angularVelocityType(source.angularVelocityType),
      changeVelocity(source.changeVelocity), useAngularVelocityInterpolation(source.useAngularVelocityInterpolation),
      angularVelocityInterpolation(source.angularVelocityInterpolation),
      useAccelerationInterpolation(source.useAccelerationInterpolation),
      accelerationInterpolation(source.accelerationInterpolation), useSpeedInterpolation(source.useSpeedInterpolation),
      speedInterpolation(source.speedInterpolation), startSize(source.startSize), endSize(source.endSize),
      sizeRandomType(source.sizeRandomType), nonUniformScale(source.nonUniformScale),
      scaleStartMin(source.scaleStartMin), scaleStartMax(source.scaleStartMax), scaleEndMin(source.scaleEndMin),
      scaleEndMax(source.scaleEndMax), useScaleInterpolation(source.useScaleInterpolation),
      scaleInterpolation(source.scaleInterpolation), startColor(source.startColor), endColor(source.endColor),
      useColorInterpolation(source.useColorInterpolation), colorInterpolation(source.colorInterpolation),
      startRotation(source.startRotation), startRotationEnd(source.startRotationEnd),
      startRotationType(source.startRotationType), useRotationInterpolation(source.useRotationInterpolation),
      rotationInterpolation(source.rotationInterpolation), playOnAwake(source.playOnAwake), playOnce(source.playOnce),
      playBurst(source.playBurst), startDelay(source.startDelay), spawnRadius(source.spawnRadius),
      homingTargetName(source.homingTargetName), indexMesh(source.indexMesh), billboardType(source.billboardType),
      directionType(source.directionType), fillType(source.fillType), isLocal(source.isLocal),
      isEmissive(source.isEmissive), faceSource(source.faceSource), hasAnimation(source.hasAnimation),
      rows(source.rows), columns(source.columns), startFrame(source.startFrame), endFrame(source.endFrame),
      duration(source.duration), playOverLife(source.playOverLife), simulationStep(source.simulationStep),
      indexTexture(source.indexTexture) {
    for (ParticleInstance &particle : particles) {
        InitParticle(particle);
    }
    // The table holds pointers to this object's own flags; taking it from the source would make
    // the copy follow the source's switches.
    FillCurveVisibility();
}

ParticleSystem::~ParticleSystem() {
    if (slot >= 0) {
        if (instanceBuffer.buffer != VK_NULL_HANDLE) {
            // The buffer is handed over instead of destroyed here, since Vulkan forbids destroying
            // a buffer that pending command buffers still use.
            ReleasedBuffers.push_back(instanceBuffer);
        }
        instanceBuffer = VulkanBuffer{};
        instanceMapping = nullptr;
        // Releasing the slot lets it go to another system, so the buffer and mapping are detached
        // from this one first.
        VulkanSlotRegistries::ParticleSystems.Release(slot);
        slot = -1;
    }
}

void ParticleSystem::FillCurveVisibility() {
    // The closing bracket makes a fragment match the elements inside a curve, such as its first
    // key, and not the path of the curve itself. The pointers let OnPropertiesChanged read the
    // current state of each switch.
    curveVisibility = {{{"accelerationInterpolation[", &useAccelerationInterpolation},
                        {"angularVelocityInterpolation[", &useAngularVelocityInterpolation},
                        {"colorInterpolation[", &useColorInterpolation},
                        {"rotationInterpolation[", &useRotationInterpolation},
                        {"speedInterpolation[", &useSpeedInterpolation},
                        {"scaleInterpolation[", &useScaleInterpolation}}};
}

void ParticleSystem::InitParticle(ParticleInstance &particle) {
    // A default record has lifeLeft 0 and so counts as dead.
    particle = ParticleInstance{};
}

// Can be called repeatedly: once a slot is held it returns at once, which matters because both
// OnLoad and OnInstantiate call it. If no slot is available, slot stays negative and a later call
// tries again.
void ParticleSystem::RegisterWithRenderer() {
    if (slot >= 0) {
        return;
    }
    slot = VulkanSlotRegistries::RegisterParticleSystem(this);
    if (slot < 0) {
        return;
    }
    // Only the call that obtained the slot fills the queue, so that no record is handed out twice.
    freeIndices.clear();
    liveIndices.clear();
    // The queue starts as 0, 1, 2 and so on, so the first spawns use the pool from its beginning.
    for (uint32_t i = 0; i < static_cast<uint32_t>(kParticleCount); ++i) {
        freeIndices.push_back(i);
    }
}

void ParticleSystem::OnLoad() {
    RegisterWithRenderer();
}

void ParticleSystem::OnInstantiate() {
    RegisterWithRenderer();
    SelectSimulation();
}

// The order matters: the simulation step is selected and the homing target bound before Play, so
// the first emission already has a target to aim at.
void ParticleSystem::OnInit() {
    SelectSimulation();
    if (type.value == kHoming) {
        GameObject *target = ObjectRegistry::FindByName(homingTargetName);
        if (target == nullptr) {
            // A missing homing target is not reported: it is made on the spot.
            target = MemoryPool::New<GameObject>(homingTargetName, Vector3D(0.0f, 0.0f, 0.0f),
                                                 Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
            // The new object joins the scene at the origin with the configured name, so a later
            // lookup by that name can find it.
            SceneManager::AddToScene(target);
        }
        if (target != nullptr) {
            BindHomingTarget(*target);
        }
    }
    if (playOnAwake) {
        Play();
    }
}

// The call goes through the pointer that SelectSimulation set, so the type is not examined every
// frame. The editor hook below runs the same step, which makes particles move there as well.
void ParticleSystem::OnUpdate() {
    (this->*simulationStep)();
}

void ParticleSystem::OnEditorUpdate() {
    (this->*simulationStep)();
}

void ParticleSystem::SelectSimulation() {
    switch (type.value) {
    case kSphere:
        simulationStep = &ParticleSystem::SimulateType0;
        break;
    case kHoming:
        simulationStep = &ParticleSystem::SimulateType1;
        break;
    case kCircle:
        simulationStep = &ParticleSystem::SimulateType2;
        break;
    // An unknown type keeps the step selected before, so the pointer is not cleared.
    default:
        break;
    }
}

void ParticleSystem::BindHomingTarget(GameObject &target) {
    // The target is kept as an id and a name and looked up through Get when needed; callers test
    // the result for null, as the object may be gone by then.
    homingTarget.Set(target.uid_, target.GetName());
}

void ParticleSystem::OnPropertiesChanged() {
    SelectSimulation();
    // Unlike OnInit, this makes no object when the name is unknown; the target bound earlier stays
    // in place.
    if (GameObject *target = ObjectRegistry::FindByName(homingTargetName)) {
        BindHomingTarget(*target);
    }
    NormaliseKeyTimes(rotationInterpolation);
    NormaliseKeyTimes(accelerationInterpolation);
    NormaliseKeyTimes(scaleInterpolation);
    NormaliseKeyTimes(angularVelocityInterpolation);
    NormaliseKeyTimes(colorInterpolation);
    NormaliseKeyTimes(speedInterpolation);
    for (PropertyRecord &record : propertyRecords_) {
        // The first fragment found in the path decides, and the rest are skipped. Paths that
        // contain no fragment keep their flags.
        for (const auto &[fragment, shown] : curveVisibility) {
            if (record.path.find(fragment) == std::string::npos) {
                continue;
            }
            // Only the hidden bit is changed, so other flags on the record survive: switching a
            // curve on shows its keys, and switching it off hides them.
            if (*shown) {
                record.flags = static_cast<property::flags::type>(record.flags & ~property::flags::kHidden);
            } else {
                record.flags = static_cast<property::flags::type>(record.flags | property::flags::kHidden);
            }
            break;
        }
    }
}

// Restarts emission without touching particles that are already alive. A countdown of zero lets
// the first batch spawn as soon as the delay has run out, instead of one interval later.
void ParticleSystem::Play() {
    playing = true;
    stopEmitting = false;
    emissionCount = 0;
    spawnCountdown = 0.0f;
    delayCountdown = startDelay;
    // The notice is written once per system, however often it is played. It matches burstDone in
    // Emit, which blocks spawning for these two types, whereas a circle emitter ignores playBurst.
    if (playBurst && (type.value == kSphere || type.value == kHoming) && !burstNoticeGiven) {
        burstNoticeGiven = true;
        Output::Stream() << "ParticleSystem on " << (owner_.Get() != nullptr ? owner_.Get()->GetName() : "")
                         << ": playBurst is set, so this system spawns no particles" << std::endl;
    }
}

void ParticleSystem::Stop() {
    // Emission ends, but live particles fly on to the end of their lives; Emit clears playing once
    // none is left.
    stopEmitting = true;
}

void ParticleSystem::KillAll() {
    for (const uint32_t index : liveIndices) {
        // Zeroing the life makes the dead state reach the shaders with the next copy of the pool,
        // since dead records are copied too.
        particles[index].lifeLeft = 0.0f;
        freeIndices.push_back(index);
    }
    // The list must be emptied after its indices went back to the queue; otherwise the next update
    // would return them a second time and two particles would share one record.
    liveIndices.clear();
}

// The three wrappers exist because simulationStep points to a method without arguments; each one
// fixes the kind passed to Simulate.
void ParticleSystem::SimulateType0() {
    Simulate(kSphere);
}

void ParticleSystem::SimulateType1() {
    Simulate(kHoming);
}

void ParticleSystem::SimulateType2() {
    Simulate(kCircle);
}

// Without a transform the emitter counts as being at the origin, and EmitterRotation likewise
// gives no rotation.
Vector3D ParticleSystem::EmitterPosition() {
    Transform *transform = GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3D();
}

Vector3D ParticleSystem::EmitterRotation() {
    Transform *transform = GetTransform();
    return transform != nullptr ? transform->GetRotation() : Vector3D();
}

// Updating before emitting means new particles are not aged in the step that spawns them, and
// records freed by the update can be reused at once. The copy comes last so that the buffer shows
// both results.
void ParticleSystem::Simulate(int32_t kind) {
    const float dt = DeltaTime * TimeScale;
    const Vector3D emitter = EmitterPosition();
    UpdateParticles(dt, emitter, kind);
    Emit(dt, emitter, kind);
    if (instanceMapping != nullptr) {
        // The whole pool is copied, dead records included, because that is how the shaders learn
        // that a particle has died.
        std::memcpy(instanceMapping, particles.data(), kInstanceBytes);
    }
}

// Ages and moves the live particles and compacts the live list in place. The write position never
// passes the read position, so entries not yet visited are not overwritten, and survivors keep
// their order.
void ParticleSystem::UpdateParticles(float dt, const Vector3D &emitterPosition, int32_t kind) {
    // The colour ends in HSV are the same for every particle of the step.
    const Color startHsv = startColor.RGBToHSV();
    const Color endHsv = endColor.RGBToHSV();
    // The homing target is read once per step; a target that is gone leaves the particles flying as they were.
    bool steer = false;
    // These stay at their defaults when there is no target; steer tells UpdateHoming whether to
    // use them.
    Vector3D targetPosition;
    Vector3D targetVelocity;
    if (kind == kHoming) {
        if (GameObject *target = homingTarget.Get()) {
            steer = true;
            targetPosition = target->transform_.GetPosition();
            // The velocity callback is optional; without it the target is treated as standing
            // still.
            if (HomingTargetVelocity != nullptr) {
                targetVelocity = HomingTargetVelocity(target);
            }
        }
    }
    size_t kept = 0;
    for (const uint32_t index : liveIndices) {
        ParticleInstance &particle = particles[index];
        if (kind == kHoming) {
            UpdateHoming(particle, dt, emitterPosition, steer, targetPosition, targetVelocity, startHsv, endHsv);
        } else {
            UpdateShaped(particle, dt, emitterPosition, startHsv, endHsv);
        }
        // A lifetime of no length (or not a number) ends at the first update instead of dividing by it.
        if (particle.lifeSeconds > 0.0f) {
            // Life is counted in lifetimes, not seconds: a step of 0.5 s in a lifetime of 2 s
            // takes off 0.25.
            particle.lifeLeft -= dt / particle.lifeSeconds;
        } else {
            particle.lifeLeft = 0.0f;
        }
        if (particle.lifeLeft > 0.0f) {
            // With live indices {4, 9, 2} and 9 dying, the list becomes {4, 2} and 9 joins the end
            // of the free queue.
            liveIndices[kept++] = index;
        } else {
            freeIndices.push_back(index);
        }
    }
    // Cuts off the stale tail that compaction leaves behind; without this, dead indices would be
    // updated and freed again.
    liveIndices.resize(kept);
}

// A local particle is rebuilt from the emitter's present position plus its offset, so it follows a
// moving emitter. A world particle advances from its own last position, though its offset is kept
// up to date as well.
void ParticleSystem::Move(ParticleInstance &particle, float dt, const Vector3D &emitterPosition) const {
    particle.offset += particle.velocity * dt;
    if (isLocal) {
        particle.position = emitterPosition + particle.offset;
    } else {
        particle.position += particle.velocity * dt;
    }
}

void ParticleSystem::ColourOverLife(ParticleInstance &particle, const Color &startHsv, const Color &endHsv) {
    // Straight between the two colours in HSV, so red to blue passes through green rather than purple. The age is
    // not limited: a homing particle's life starts above 1 and its colour extrapolates until then.
    const float a = 1.0f - particle.lifeLeft;
    const float b = 1.0f - a;
    // With lifeLeft 0.25, a is 0.75 and b is 0.25, so the result is three quarters of the way to
    // the end colour. The channels hold hue, saturation and value until the conversion below.
    Color colour(b * startHsv.r + a * endHsv.r, b * startHsv.g + a * endHsv.g, b * startHsv.b + a * endHsv.b,
                 b * startHsv.a + a * endHsv.a);
    colour.HSVToRGB();
    particle.color = colour;
}

void ParticleSystem::ScaleOverLife(ParticleInstance &particle) {
    const float a = 1.0f - particle.lifeLeft;
    // Unlike the colour, the scale is held at its ends: a homing particle with a life of 2 has an
    // age of -1 and keeps its start scale until the life falls below 1.
    if (a <= 0.0f) {
        particle.scale = particle.startScale;
    } else if (a >= 1.0f) {
        particle.scale = particle.endScale;
    } else {
        particle.scale = particle.startScale * (1.0f - a) + particle.endScale * a;
    }
}

// Applies one step to a sphere or circle particle. A curve that is switched on replaces the
// matching plain rule. The life read here is the value before this step's ageing, since
// UpdateParticles subtracts dt afterwards; CurveTime adds the step itself.
void ParticleSystem::UpdateShaped(ParticleInstance &particle, float dt, const Vector3D &emitterPosition,
                                  const Color &startHsv, const Color &endHsv) {
    const float life = particle.lifeLeft;
    const float seconds = particle.lifeSeconds;
    // The move uses the velocity left by the previous step; acceleration and the speed curve below
    // take effect in the next move.
    Move(particle, dt, emitterPosition);

    // The random draw is made every step even when a curve replaces it, so that a seeded run draws the same
    // sequence with the curve on or off.
    Vector3D omega = RandomVector(angularVelocityType.value, angularVelocity, angularVelocityEnd);
    if (useAngularVelocityInterpolation) {
        omega = EvaluateVector3Curve(angularVelocityInterpolation, life, seconds, dt);
    }
    if (useRotationInterpolation) {
        // A rotation curve gives the orientation itself, so it overwrites the matrix and omega
        // goes unused. Without it, the turn of this step is multiplied onto the existing
        // orientation, and the factors cannot be swapped because rotations do not commute.
        particle.matrix = Matrix4x4::FromEuler(EvaluateVector3Curve(rotationInterpolation, life, seconds, dt));
    } else {
        particle.matrix = Matrix4x4::FromEuler(omega * dt) * particle.matrix;
    }

    if (useColorInterpolation) {
        // Curve colours are mixed channel by channel as they are stored, without the detour
        // through HSV that ColourOverLife takes.
        particle.color = EvaluateVector4Curve(colorInterpolation, life, seconds, dt);
    } else {
        ColourOverLife(particle, startHsv, endHsv);
    }

    if (useScaleInterpolation) {
        particle.scale = EvaluateVector3Curve(scaleInterpolation, life, seconds, dt);
    } else {
        ScaleOverLife(particle);
    }

    const Vector3D g = useAccelerationInterpolation ? EvaluateVector3Curve(accelerationInterpolation, life, seconds, dt)
                                                    : changeVelocity;
    // Here changeVelocity acts as an acceleration: a value of 2 on an axis adds 2 units per second
    // for each second.
    particle.velocity += g * dt;

    if (useSpeedInterpolation) {
        const float s = EvaluateFloatCurve(speedInterpolation, life, seconds, dt);
        const float s0 = particle.currentSpeed;
        // The curve's speed is stored even when it is near zero, because the next step uses it as
        // the divisor of the ratio.
        particle.currentSpeed = s;
        if (std::fabs(s) < kEpsilon) {
            particle.velocity = Vector3D();
        } else if (std::fabs(s0) >= kEpsilon) {
            // The velocity is scaled by a ratio, which keeps its direction: a stored speed of 2
            // and a curve value of 3 give a factor of 1.5. The acceleration was added above, so
            // its share is scaled too.
            particle.velocity *= s / s0;
        }
        // After the curve came near zero the stored speed is no ratio to scale by: the velocity is left as it is
        // (still at rest unless an acceleration moved it) and the next step scales from s.
    }

    if (hasAnimation) {
        AnimateSheet(particle, dt);
    }
}

// Applies one step to a homing particle. The interpolation curves, the random angular velocity and
// changeVelocity are not consulted here; motion comes from the target, and rotation from the plain
// angular velocity.
void ParticleSystem::UpdateHoming(ParticleInstance &particle, float dt, const Vector3D &emitterPosition, bool steer,
                                  const Vector3D &targetPosition, const Vector3D &targetVelocity, const Color &startHsv,
                                  const Color &endHsv) {
    if (steer) {
        const Vector3D d = targetPosition - particle.position;
        const float distance = d.Length();
        // The direction is taken afresh each step, so the particle bends towards a moving target.
        // A difference of (3, 0, 4) has length 5, and at speed 10 gives (6, 0, 8) plus the
        // target's velocity. On the target itself there is no direction, and the division is
        // avoided.
        particle.velocity = distance > 0.0f ? d / distance * particle.currentSpeed + targetVelocity : targetVelocity;
    }
    Move(particle, dt, emitterPosition);
    particle.matrix = Matrix4x4::FromEuler(angularVelocity * dt) * particle.matrix;
    ColourOverLife(particle, startHsv, endHsv);
    ScaleOverLife(particle);
    if (hasAnimation) {
        AnimateSheet(particle, dt);
    }
}

// Picks the sheet cell from the time played. With frames 0 to 8, a duration of 2 s and a frame
// time of 1.5 s, progress is 6; in a sheet of 4 columns by 2 rows this is column 2 of row 1, so
// the offset is (0.5, 0.5).
void ParticleSystem::AnimateSheet(ParticleInstance &particle, float dt) const {
    particle.frameTime += dt;
    const float frames = static_cast<float>(endFrame - startFrame);
    float progress = 0.0f;
    if (playOverLife) {
        progress = particle.frameTime / particle.lifeSeconds * frames;
    } else {
        if (particle.frameTime > duration) {
            // Subtracting the duration instead of resetting to zero keeps the remainder, so the
            // loop does not lose time at the wrap.
            particle.frameTime -= duration;
        }
        progress = particle.frameTime / duration * frames;
    }
    // Frames past the last cell are kept (the offset leaves the sheet); only a progress that no int can hold (a
    // lifetime or duration of no length) is held at a bound so that the conversion stays defined.
    constexpr float kFrameBound = 16777216.0f;
    // NaN, such as 0 / 0 with no lifetime, is tested first because clamping cannot bring it into
    // range. Rounding moves to the next cell halfway between two frames.
    const float rounded = std::isnan(progress) ? 0.0f : std::clamp(std::round(progress), -kFrameBound, kFrameBound);
    const int32_t frame = startFrame + static_cast<int32_t>(rounded);
    // At least one column keeps the remainder and division below from dividing by zero.
    const int32_t c = std::max(columns, 1);
    particle.uvOffset =
        Vector2D(static_cast<float>(frame % c) * particle.uvSize.x, static_cast<float>(frame / c) * particle.uvSize.y);
}

namespace {

// Gives the age at the end of the step: a life of 0.75, a lifetime of 2 s and a step of 0.1 s give
// 0.25 + 0.05 = 0.3. The value 2 lies past the last key time, so Evaluate returns the final key.
float CurveTime(float lifeLeft, float lifeSeconds, float dt) {
    // A lifetime of no length reads the end of the curve.
    return lifeSeconds > 0.0f ? (1.0f - lifeLeft) + dt / lifeSeconds : 2.0f;
}

float Mix(float a, float b, float f) {
    // A factor of 0 gives a and 1 gives b; the overloads below apply this to each component.
    return a + (b - a) * f;
}
Vector3D Mix(const Vector3D &a, const Vector3D &b, float f) {
    return {Mix(a.x, b.x, f), Mix(a.y, b.y, f), Mix(a.z, b.z, f)};
}
Color Mix(const Color &a, const Color &b, float f) {
    return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

// Reads a curve at time t, from 0 at birth to 1 at death. Keys of value 1 at time 0 and value 3 at
// time 0.5 give 1 + 2 * 0.5 = 2 at time 0.25. Times outside 0 to 1 return the last or first key of
// the list, whatever their timestamps are.
template <class Key> auto Evaluate(const std::vector<Key> &curve, float t) -> decltype(Key{}.keyframe) {
    if (curve.empty()) {
        return Key{}.keyframe;
    }
    if (t > 1.0f) {
        return curve.back().keyframe;
    }
    if (t < 0.0f) {
        return curve.front().keyframe;
    }
    // One pass: a key at t wins wherever it lies; otherwise B is the first key after t and A the last key before
    // t that comes ahead of B in the list.
    const size_t n = curve.size();
    size_t after = n;
    size_t before = n;
    for (size_t i = 0; i < n; ++i) {
        const float time = curve[i].timestamp;
        if (time == t) {
            return curve[i].keyframe;
        }
        // Once B is found, later keys matter only if they lie exactly at t. With key times listed
        // as 0.8, 0.2 and t = 0.5, B is the first key and no A precedes it, so the 0.8 key is
        // returned unblended.
        if (after == n) {
            if (time > t) {
                after = i;
            } else if (time < t) {
                before = i;
            }
        }
    }
    if (after < n && before < n) {
        const Key &a = curve[before];
        const Key &b = curve[after];
        // The divisor is above zero, because A lies strictly before t and B strictly after it.
        return Mix(a.keyframe, b.keyframe, (t - a.timestamp) / (b.timestamp - a.timestamp));
    }
    // With keys on just one side of t there is nothing to blend, so the nearest one found holds
    // its value.
    if (after < n) {
        return curve[after].keyframe;
    }
    if (before < n) {
        return curve[before].keyframe;
    }
    // Only a time that compares with nothing (not a number) gets here.
    return curve.back().keyframe;
}

} // namespace

float ParticleSystem::EvaluateFloatCurve(const std::vector<ParticleFloatInterpolation> &curve, float lifeLeft,
                                         float lifeSeconds, float dt) {
    return Evaluate(curve, CurveTime(lifeLeft, lifeSeconds, dt));
}

Vector3D ParticleSystem::EvaluateVector3Curve(const std::vector<ParticleVector3DInterpolation> &curve, float lifeLeft,
                                              float lifeSeconds, float dt) {
    return Evaluate(curve, CurveTime(lifeLeft, lifeSeconds, dt));
}

Color ParticleSystem::EvaluateVector4Curve(const std::vector<ParticleVector4DInterpolation> &curve, float lifeLeft,
                                           float lifeSeconds, float dt) {
    return Evaluate(curve, CurveTime(lifeLeft, lifeSeconds, dt));
}

// Decides whether this step spawns a batch. The tests run in a fixed order: stopped, no slot, no
// homing target, start delay, finished emission, and finally the interval. A test that returns
// early leaves the later counters untouched, so waiting for a target uses up neither the delay nor
// the interval.
void ParticleSystem::Emit(float dt, const Vector3D &emitterPosition, int32_t kind) {
    if (stopEmitting) {
        if (liveIndices.empty()) {
            // The system counts as playing until its last particle has died, not just until
            // emission stops.
            playing = false;
        }
        return;
    }
    if (slot < 0) {
        return;
    }
    GameObject *target = nullptr;
    if (kind == kHoming) {
        target = homingTarget.Get();
        if (target == nullptr) {
            return;
        }
    }
    if (delayCountdown > 0.0f) {
        delayCountdown -= dt;
        // The step that brings the delay to zero still returns, so emission begins one step later
        // at the earliest.
        return;
    }
    const bool burstDone = playBurst && (kind == kSphere || kind == kHoming);
    // The counter counts batches, not particles, so playOnce allows one batch of spawnAmount.
    if ((playOnce && emissionCount > 0) || burstDone) {
        if (liveIndices.empty()) {
            playing = false;
        }
        return;
    }
    spawnCountdown -= dt;
    if (spawnCountdown > 0.0f) {
        return;
    }
    // The batch is counted even if the pool turns out to have no free record.
    ++emissionCount;
    const Matrix4x4 rotation = Matrix4x4::FromEuler(EmitterRotation());
    const Vector3D targetPosition = target != nullptr ? target->transform_.GetPosition() : Vector3D();
    // The pool limits the batch: with 10 wanted and 4 records free, 4 particles spawn and the rest
    // are dropped, not postponed.
    for (int32_t n = 0; n < spawnAmount && !freeIndices.empty(); ++n) {
        const uint32_t index = freeIndices.front();
        // Records are taken from the front and returned at the back, so the one that has been free
        // longest is reused first.
        freeIndices.pop_front();
        liveIndices.push_back(index);
        ParticleInstance &particle = particles[index];
        if (kind == kHoming) {
            SpawnHoming(particle, emitterPosition, targetPosition);
        } else {
            SpawnShaped(particle, kind, rotation, emitterPosition);
        }
    }
    // The countdown restarts from the full interval, so a step spawns at most one batch, even when
    // the interval is shorter than the step.
    spawnCountdown = spawnInterval;
}

// Sets the start and end scale of a new particle and begins it at the start scale. A scale curve
// comes first, then the per-axis ranges, then the uniform sizes; homing passes false for
// withCurve, since its update never reads the curve.
void ParticleSystem::SpawnScale(ParticleInstance &particle, bool withCurve) {
    if (withCurve && useScaleInterpolation) {
        particle.startScale = particle.scale = FirstKey(scaleInterpolation);
        particle.endScale = LastKey(scaleInterpolation);
    } else if (nonUniformScale) {
        particle.startScale = particle.scale = RandomVector(sizeRandomType.value, scaleStartMin, scaleStartMax);
        particle.endScale = RandomVector(sizeRandomType.value, scaleEndMin, scaleEndMax);
    } else {
        const float s = RandomFloat(sizeRandomType.value, startSize.x, startSize.y);
        // One draw serves all three axes so that the particle keeps its proportions, unlike the
        // per-axis ranges above.
        particle.startScale = particle.scale = Vector3D(s, s, s);
        const float e = RandomFloat(sizeRandomType.value, endSize.x, endSize.y);
        particle.endScale = Vector3D(e, e, e);
    }
}

// Fills a reused record for a sphere or circle particle. The record still holds the values of its
// previous particle, so anything the update reads has to be written here.
void ParticleSystem::SpawnShaped(ParticleInstance &particle, int32_t kind, const Matrix4x4 &rotation,
                                 const Vector3D &emitterPosition) {
    // The circle draws its lifetime after the spawn point, and the other kinds draw it before.
    // Moving either draw changes what a seeded run produces.
    if (kind != kCircle) {
        particle.lifeSeconds = RandomFloat(lifetimeRandomType.value, lifetime.x, lifetime.y);
    }
    // The local spawn point by kind and fill type; an unknown fill type spawns on the emitter.
    Vector3D point;
    if (fillType.value == kEdge || fillType.value == kFill) {
        const float phi = DegreesToRadians(Uniform() * 360.0f);
        if (kind == kCircle) {
            // The circle lies in the emitter's local XZ plane, with radius 1 before scaling; an
            // angle of 90 degrees gives (1, 0, 0).
            point = Vector3D(std::sin(phi), 0.0f, std::cos(phi));
        } else {
            const float theta = DegreesToRadians(Uniform() * 180.0f);
            // Theta runs down from the local Y axis: 0 gives the top (0, 1, 0), and 90 degrees
            // gives the equator.
            point = Vector3D(std::sin(phi) * std::sin(theta), std::cos(theta), std::cos(phi) * std::sin(theta));
        }
        if (fillType.value == kFill) {
            // Shrinking the point by a random factor moves it off the edge into the interior.
            point *= Uniform();
        }
    }
    // The local point is turned with the emitter before it is scaled to the radius, so the offset
    // is in world axes.
    particle.offset = rotation.TransformDirection(point) * spawnRadius;
    particle.position = emitterPosition + particle.offset;
    if (kind == kCircle) {
        particle.lifeSeconds = RandomFloat(lifetimeRandomType.value, lifetime.x, lifetime.y);
    }

    SpawnScale(particle, true);

    // Builds an orientation from the offset. For an offset of (1, 0, 0), right is (0, 0, 1), up is
    // (0, 1, 0) and forward is (-1, 0, 0), which points back at the emitter.
    if (faceSource) {
        const Vector3D o = particle.offset;
        const Vector3D right = o.Cross(Vector3D(0.0f, 1.0f, 0.0f)).Normalized();
        const Vector3D up = right.Cross(o).Normalized();
        const Vector3D forward = right.Cross(up).Normalized();
        Matrix4x4 facing;
        // Rows 0, 1 and 2 take right, up and forward; the last row stays as the default matrix has
        // it.
        for (int c = 0; c < 3; ++c) {
            const float *axis = c == 0 ? &right.x : (c == 1 ? &up.x : &forward.x);
            facing.m[c][0] = axis[0];
            facing.m[c][1] = axis[1];
            facing.m[c][2] = axis[2];
            facing.m[c][3] = 0.0f;
        }
        particle.matrix = facing;
    } else if (useRotationInterpolation) {
        particle.matrix = Matrix4x4::FromEuler(FirstKey(rotationInterpolation));
    } else {
        particle.matrix = Matrix4x4::FromEuler(RandomVector(startRotationType.value, startRotation, startRotationEnd));
    }

    particle.lifeLeft = 1.0f;
    particle.color = useColorInterpolation ? FirstKey(colorInterpolation) : startColor;

    if (useSpeedInterpolation) {
        particle.currentSpeed = FirstKey(speedInterpolation);
        if (std::fabs(particle.currentSpeed) < kEpsilon) {
            // The floor is above kEpsilon, so the velocity keeps a direction for the speed curve
            // to scale. If the curve then reaches 0.5, UpdateShaped multiplies by 0.5 / 0.0001 =
            // 5000 and arrives at the right speed.
            particle.currentSpeed = 0.0001f;
        }
    } else {
        particle.currentSpeed = RandomFloat(speedRandomType.value, speed.x, speed.y);
    }

    const float v = particle.currentSpeed;
    switch (directionType.value) {
    case kEmitterUp:
        // The emitter's local Y axis, turned into the world, gives the same direction to all
        // particles of a batch.
        particle.velocity = rotation.TransformDirection(Vector3D(0.0f, v, 0.0f));
        break;
    case kOutward:
        // Outward and inward use the spawn offset from the emitter as their axis and differ only
        // in sign.
        particle.velocity = (particle.position - emitterPosition).Normalized() * v;
        break;
    case kInward:
        particle.velocity = (particle.position - emitterPosition).Normalized() * -v;
        break;
    case kRandom:
        particle.velocity = Vector3D::RandomDirection() * v;
        break;
    default:
        // An unknown direction type leaves the particle still rather than with its record's old velocity.
        particle.velocity = Vector3D();
        break;
    }

    particle.spawnAngularVelocity =
        useAngularVelocityInterpolation ? FirstKey(angularVelocityInterpolation) : angularVelocity;
    if (hasAnimation) {
        // The size of one cell: 4 columns and 2 rows give (0.25, 0.5). AnimateSheet multiplies the
        // frame's column and row by it.
        particle.uvSize =
            Vector2D(1.0f / static_cast<float>(std::max(columns, 1)), 1.0f / static_cast<float>(std::max(rows, 1)));
        particle.frameTime = 0.0f;
    }
}

// Fills a reused record for a homing particle, which starts on the emitter itself: shape, fill
// type and direction type play no part. Its first velocity points at the target's position when
// the batch was spawned, and UpdateHoming corrects the aim from then on.
void ParticleSystem::SpawnHoming(ParticleInstance &particle, const Vector3D &emitterPosition,
                                 const Vector3D &targetPosition) {
    particle.lifeSeconds = RandomFloat(lifetimeRandomType.value, lifetime.x, lifetime.y);
    particle.position = emitterPosition;
    particle.offset = Vector3D();
    SpawnScale(particle, false);
    particle.matrix = Matrix4x4::FromEuler(startRotation);
    particle.color = startColor;
    const Vector3D d = targetPosition - emitterPosition;
    const float distance = d.Length();
    // A target exactly on the emitter has no direction, so the zero vector is used instead of
    // dividing by zero.
    const Vector3D direction = distance > 0.0f ? d / distance : Vector3D();
    particle.currentSpeed = RandomFloat(speedRandomType.value, speed.x, speed.y);
    // The travel time; a target on the emitter arrives at once, and a speed of (almost) nothing, which would never
    // arrive, lives one life like the other kinds instead of forever.
    if (distance <= 0.0f) {
        // No life is left, so the next update returns the record to the free queue.
        particle.lifeLeft = 0.0f;
    } else if (std::fabs(particle.currentSpeed) < kEpsilon) {
        particle.lifeLeft = 1.0f;
    } else {
        // A distance of 10 at speed 5 starts the life at 2. Until it falls below 1, the colour
        // extrapolates and the scale stays at its start value.
        particle.lifeLeft = distance / particle.currentSpeed;
    }
    particle.velocity = direction * particle.currentSpeed;
    particle.spawnAngularVelocity = angularVelocity;
    if (hasAnimation) {
        particle.uvSize =
            Vector2D(1.0f / static_cast<float>(std::max(columns, 1)), 1.0f / static_cast<float>(std::max(rows, 1)));
        particle.frameTime = 0.0f;
    }
}

// Picks a value from a range by random type. Equal ends return at once without a draw, so such a
// setting does not advance the random sequence.
float ParticleSystem::RandomFloat(int32_t randomType, float a, float b) {
    if (a == b) {
        return a;
    }
    switch (randomType) {
    case kUniform: {
        if (std::fabs(b - a) < kEpsilon) {
            return a;
        }
        // The ends are put in order first, so a range entered as 6 to 2 works like 2 to 6.
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        return low + Uniform() * (high - low);
    }
    case kNormal:
        return RandomRange(a, b);
    case kNone:
        return a;
    default:
        // An unknown type takes the middle of the range: 2 and 6 give 4.
        return (a + b) * 0.5f;
    }
}

Vector3D ParticleSystem::RandomVector(int32_t randomType, const Vector3D &a, const Vector3D &b) {
    if (a == b) {
        return a;
    }
    switch (randomType) {
    case kUniform:
    case kNormal:
        // Each axis draws for itself, so the result lies anywhere in the box between a and b, not
        // on the line joining them. Braces evaluate from left to right, which fixes the draw order
        // as x, y, z.
        return {RandomFloat(randomType, a.x, b.x), RandomFloat(randomType, a.y, b.y),
                RandomFloat(randomType, a.z, b.z)};
    case kNone:
        return a;
    default:
        return (a + b) * 0.5f;
    }
}

// Makes the instance buffer anew, fills it with the present pool through a staging buffer, and
// maps it for the copies made by Simulate. Without a device it returns and leaves everything as it
// was.
void ParticleSystem::CreateInstanceBuffer() {
    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    // The mapping is cleared before the buffer goes, so that no pointer into released memory
    // remains; Simulate skips its copy while it is null.
    instanceMapping = nullptr;
    instanceBuffer.Destroy();
    VulkanBuffer staging;
    try {
        staging.Create(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, kInstanceBytes);
        void *data = nullptr;
        if (staging.buffer == VK_NULL_HANDLE || staging.Map(kInstanceBytes, &data) != VK_SUCCESS) {
            // Throwing sends every failed stage to the one handler below, which does all the
            // clean-up.
            throw std::runtime_error("staging buffer");
        }
        std::memcpy(data, particles.data(), kInstanceBytes);
        staging.Unmap();

        instanceBuffer.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, kInstanceBytes);
        if (instanceBuffer.buffer == VK_NULL_HANDLE) {
            throw std::runtime_error("instance buffer");
        }
        VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
        const VkBufferCopy region{0, 0, kInstanceBytes};
        vkCmdCopyBuffer(commandBuffer, staging.buffer, instanceBuffer.buffer, 1, &region);
        VulkanUtil::EndSingleTimeCommands(commandBuffer);
        staging.Destroy();

        void *mapping = nullptr;
        if (instanceBuffer.Map(kInstanceBytes, &mapping) != VK_SUCCESS) {
            throw std::runtime_error("mapping");
        }
        // The mapping is published last, so a non-null pointer means that creation, upload and
        // mapping all succeeded.
        instanceMapping = mapping;
        instanceBuffer.mapped = mapping;
    } catch (const std::runtime_error &) {
        // The buffer is unusable: the system stays undrawn, and the game goes on.
        Output::Stream() << "Failed to create buffer!" << std::endl;
        staging.Destroy();
        instanceBuffer.Destroy();
        // A null mapping lets the simulation continue without writing to a buffer.
        instanceMapping = nullptr;
    }
}

void ParticleSystem::DrawGizmo() {
    const Color cyan(0.0f, 1.0f, 1.0f, 1.0f);
    const Vector3D centre = EmitterPosition();
    switch (type.value) {
    case kSphere:
        // The size passed is twice the spawn radius, so the outline follows that setting when it
        // is edited.
        Gizmo::DrawSphere(centre, 2.0f * spawnRadius, cyan);
        break;
    case kHoming:
        // Homing particles spawn on the emitter itself, so there is no radius to show and a fixed
        // size is used.
        Gizmo::DrawSphere(centre, 1.0f, cyan);
        break;
    case kCircle:
        // The circle's normal is the emitter's turned Y axis, matching the XZ plane in which
        // SpawnShaped places circle particles.
        Gizmo::DrawCircle(centre, 2.0f * spawnRadius,
                          Matrix4x4::FromEuler(EmitterRotation()).TransformDirection(Vector3D(0.0f, 1.0f, 0.0f)), cyan);
        break;
    default:
        break;
    }
}
