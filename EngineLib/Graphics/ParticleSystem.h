#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/ParticleFloatInterpolation.h"
#include "EngineLib/Graphics/ParticleInstance.h"
#include "EngineLib/Graphics/ParticleVector3DInterpolation.h"
#include "EngineLib/Graphics/ParticleVector4DInterpolation.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/ParticleSystemBillboardType.h"
#include "EngineLib/Properties/ParticleSystemDirectionType.h"
#include "EngineLib/Properties/ParticleSystemFillType.h"
#include "EngineLib/Properties/ParticleSystemRandomType.h"
#include "EngineLib/Properties/ParticleSystemType.h"
#include "EngineLib/Properties/VulkanMeshData.h"
#include "EngineLib/Properties/VulkanTextureData.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class GameObject;

// The CPU particle emitter: a fixed pool of 256 particle records inside the component, spawned on or in a sphere,
// on or in a circle, or at the emitter towards a homing target, aged every frame and copied whole into a mapped GPU
// buffer that the renderer draws from. The component never draws itself: it holds its settings, its pool and a slot
// of the renderer's particle-system registry.
class ParticleSystem : public Component {
    PROPERTY_CLASS(ParticleSystem);
    COMPONENT_TYPE(ParticleSystem);

public:
    // Installed by the application layer: the velocity of the object's first rigid body, (0, 0, 0) when it has none.
    // Homing particles carry their target's motion through it; without it a target stands still.
    inline static Vector3D (*HomingTargetVelocity)(GameObject *target) = nullptr;

    static constexpr int32_t kParticleCount = 256;
    static constexpr uint64_t kInstanceBytes = kParticleCount * sizeof(ParticleInstance);
    static_assert(kInstanceBytes == 50176, "the pool is 256 records of 196 bytes");

    // Emitter kinds.
    static constexpr int32_t kSphere = 0;
    static constexpr int32_t kHoming = 1;
    static constexpr int32_t kCircle = 2;
    // Fill types.
    static constexpr int32_t kEdge = 0;
    static constexpr int32_t kFill = 1;
    // Random types (any value above kAverage behaves as kAverage).
    static constexpr int32_t kUniform = 0;
    static constexpr int32_t kNormal = 1;
    static constexpr int32_t kNone = 2;
    static constexpr int32_t kAverage = 3;
    // Direction types.
    static constexpr int32_t kEmitterUp = 0;
    static constexpr int32_t kOutward = 1;
    static constexpr int32_t kInward = 2;
    static constexpr int32_t kRandom = 3;

    using Step = void (ParticleSystem::*)();

    // Settings, in declaration order.
    ParticleSystemType type{kSphere};
    float spawnInterval = 0.0f;
    int32_t spawnAmount = 1;
    Vector2D lifetime{1.0f, 1.0f};
    ParticleSystemRandomType lifetimeRandomType{kNone};
    Vector2D speed{0.0f, 0.0f};
    ParticleSystemRandomType speedRandomType{kNone};
    Vector3D angularVelocity;
    Vector3D angularVelocityEnd;
    ParticleSystemRandomType angularVelocityType{kNone};
    Vector3D changeVelocity;
    bool useAngularVelocityInterpolation = false;
    std::vector<ParticleVector3DInterpolation> angularVelocityInterpolation;
    bool useAccelerationInterpolation = false;
    std::vector<ParticleVector3DInterpolation> accelerationInterpolation;
    bool useSpeedInterpolation = false;
    std::vector<ParticleFloatInterpolation> speedInterpolation;
    Vector2D startSize{1.0f, 1.0f};
    Vector2D endSize{1.0f, 1.0f};
    ParticleSystemRandomType sizeRandomType{kNone};
    bool nonUniformScale = false;
    Vector3D scaleStartMin{1.0f, 1.0f, 1.0f};
    Vector3D scaleStartMax{1.0f, 1.0f, 1.0f};
    Vector3D scaleEndMin{1.0f, 1.0f, 1.0f};
    Vector3D scaleEndMax{1.0f, 1.0f, 1.0f};
    bool useScaleInterpolation = false;
    std::vector<ParticleVector3DInterpolation> scaleInterpolation;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool useColorInterpolation = false;
    std::vector<ParticleVector4DInterpolation> colorInterpolation;
    Vector3D startRotation;
    Vector3D startRotationEnd;
    ParticleSystemRandomType startRotationType{kNone};
    bool useRotationInterpolation = false;
    std::vector<ParticleVector3DInterpolation> rotationInterpolation;
    bool playOnAwake = false;
    bool playOnce = false;
    bool playBurst = false;
    float startDelay = 0.0f;
    float spawnRadius = 1.0f;
    std::string homingTargetName;
    VulkanMeshData indexMesh{256}; // the built-in quad
    ParticleSystemBillboardType billboardType{0};
    ParticleSystemDirectionType directionType{kRandom};
    ParticleSystemFillType fillType{kFill};
    bool isLocal = false;
    bool isEmissive = false;
    bool faceSource = false;
    bool hasAnimation = false;
    int32_t rows = 1;
    int32_t columns = 1;
    int32_t startFrame = 0;
    int32_t endFrame = 1;
    float duration = 1.0f;
    bool playOverLife = true;

    // Run-time state (playing is reflected but never listed or written).
    Step simulationStep = &ParticleSystem::SimulateType0;
    std::array<ParticleInstance, kParticleCount> particles{};
    std::vector<uint32_t> liveIndices; // live records in spawn order
    std::deque<uint32_t> freeIndices;  // free records; spawning takes the front, dying appends
    VulkanBuffer instanceBuffer;       // the pool on the device, kept mapped
    void *instanceMapping = nullptr;   // its whole memory; null until CreateInstanceBuffer succeeded
    bool playing = false;              // drawn while true
    bool stopEmitting = true;          // no spawn events while true
    float spawnCountdown = 0.0f;       // seconds to the next spawn event
    float delayCountdown = 0.0f;       // seconds of start delay left
    int32_t slot = -1;                 // particle-system registry slot; -1 while unregistered
    int32_t emissionCount = 0;         // spawn events since the last Play
    VulkanTextureData indexTexture{0xFFFFFFFFu};
    ObjectRef<GameObject> homingTarget; // the object the Homing kind flies to
    // The path fragment of each curve's records and the switch that shows them in the editor.
    std::array<std::pair<const char *, bool *>, 6> curveVisibility;
    bool burstNoticeGiven = false; // the note that a burst spawns nothing was printed for this system

    // Every setting at its default, six curves of two default keys, the records initial, idle and unregistered.
    ParticleSystem();
    // Every setting and the simulation step copied; the rest as in a new component.
    ParticleSystem(const ParticleSystem &source);
    // Hands the instance buffer to the release list and gives the slot back.
    ~ParticleSystem() override;

    void OnLoad() override;
    void OnInstantiate() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnEditorUpdate() override;
    void DrawGizmo() override;
    void OnPropertiesChanged() override;

    void Play();
    void Stop();
    void KillAll();

    // The frame step of each kind: age the live particles, emit, publish the pool.
    void SimulateType0();
    void SimulateType1();
    void SimulateType2();
    // simulationStep from type: 0, 1, 2; any other type keeps the step.
    void SelectSimulation();
    // homingTarget names the object, resolved and watched.
    void BindHomingTarget(GameObject &target);
    // (Re)creates the instance buffer from the pool and maps it; nothing without a device. A failed buffer leaves
    // instanceMapping null, and the renderer passes the system over.
    void CreateInstanceBuffer();

    // A record in its initial state.
    static void InitParticle(ParticleInstance &particle);
    // Key times: with two keys 0 and 1; with more, the last at 1 and the one before half-way between its
    // predecessor and 1. Fewer than two keys are left alone.
    template <class Key> static void NormaliseKeyTimes(std::vector<Key> &curve);
    // A curve's value at the particle's normalised age at the end of a step of dt seconds: before the first key the
    // first key's value, after the last the last's, between two keys the straight line between them. A curve
    // without keys gives the key class's default.
    static float EvaluateFloatCurve(const std::vector<ParticleFloatInterpolation> &curve, float lifeLeft,
                                    float lifeSeconds, float dt);
    static Vector3D EvaluateVector3Curve(const std::vector<ParticleVector3DInterpolation> &curve, float lifeLeft,
                                         float lifeSeconds, float dt);
    static Color EvaluateVector4Curve(const std::vector<ParticleVector4DInterpolation> &curve, float lifeLeft,
                                      float lifeSeconds, float dt);
    // A value drawn between a and b by the random type.
    static float RandomFloat(int32_t randomType, float a, float b);
    static Vector3D RandomVector(int32_t randomType, const Vector3D &a, const Vector3D &b);

private:
    void RegisterWithRenderer();
    // One frame step of the kind's rules.
    void Simulate(int32_t kind);
    // Moves, turns, colours, scales, animates and ages every live particle in spawn order; the dead leave the list.
    void UpdateParticles(float dt, const Vector3D &emitterPosition, int32_t kind);
    void UpdateShaped(ParticleInstance &particle, float dt, const Vector3D &emitterPosition, const Color &startHsv,
                      const Color &endHsv);
    void UpdateHoming(ParticleInstance &particle, float dt, const Vector3D &emitterPosition, bool steer,
                      const Vector3D &targetPosition, const Vector3D &targetVelocity, const Color &startHsv,
                      const Color &endHsv);
    void Move(ParticleInstance &particle, float dt, const Vector3D &emitterPosition) const;
    void AnimateSheet(ParticleInstance &particle, float dt) const;
    static void ColourOverLife(ParticleInstance &particle, const Color &startHsv, const Color &endHsv);
    static void ScaleOverLife(ParticleInstance &particle);
    // The emission half of a step of dt seconds; emitterPosition is the emitter's world position at its start.
    void Emit(float dt, const Vector3D &emitterPosition, int32_t kind);
    void SpawnShaped(ParticleInstance &particle, int32_t kind, const Matrix4x4 &rotation,
                     const Vector3D &emitterPosition);
    void SpawnHoming(ParticleInstance &particle, const Vector3D &emitterPosition, const Vector3D &targetPosition);
    void SpawnScale(ParticleInstance &particle, bool withCurve);
    void FillCurveVisibility();
    Vector3D EmitterPosition();
    Vector3D EmitterRotation();
};

template <> struct ObjectRefLookup<ParticleSystem> : ComponentRefLookup<ParticleSystem> {};

template <class Key> void ParticleSystem::NormaliseKeyTimes(std::vector<Key> &curve) {
    const size_t n = curve.size();
    if (n < 2) {
        return;
    }
    if (n < 3) {
        curve[0].timestamp = 0.0f;
        curve[1].timestamp = 1.0f;
        return;
    }
    curve[n - 1].timestamp = 1.0f;
    curve[n - 2].timestamp = (curve[n - 3].timestamp + 1.0f) / 2.0f;
}
