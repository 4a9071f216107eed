#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class Component;
class GameObject;
class Transform;

// The player's revive of his dead puppet, a part he owns: where it went down, the regen zone and its four effects,
// the rates and timers at which the puppet regains or loses hit points, and the pulses that run along the strings.
class PlayerRevive {
public:
    bool puppetDown_ = false;
    Vector3D puppetDownPosition_;
    std::string regenZoneParticlePrefabName_;
    std::string regenZoneActivePrefabName_;
    std::string regenZoneActiveClickPrefabName_; // stored, never used
    std::string regenZoneInactivePrefabName_;
    std::string regenZoneIncreasedRatePrefabName_;
    std::vector<ObjectRef<Component>> regenPermParticles_; // ParticleSystems of the four regen-zone effects
    std::vector<ObjectRef<Component>> regenActiveParticles_;
    std::vector<ObjectRef<Component>> regenInactiveParticles_;
    std::vector<ObjectRef<Component>> regenIncreasedParticles_;
    ObjectRef<Transform> regenPermInstance_;
    ObjectRef<Transform> regenActiveInstance_;
    ObjectRef<Transform> regenInactiveInstance_;
    ObjectRef<Transform> regenIncreasedInstance_;
    ObjectRef<GameObject> regenZone_;
    float radiusToRegenPuppetHealth_ = 0.0f;
    float regenRadiusSq_ = 0.0f;
    float regenHealthRate_ = 0.0f; // stored, but the set-up derives it from the puppet
    float reviveRateFactor_ = 1.0f;
    float loseHealthRate_ = 5.0f;
    float regenHealthTime_ = 0.0f;
    float regenTimer_ = 0.0f;
    float loseHealthTime_ = 0.5f;
    float loseTimer_ = 0.0f;
    float minTimeToRevivePuppet_ = 3.0f;
    float maxTimeToRevivePuppet_ = 8.0f;
    float increaseRateTime_ = 0.2f;
    float increasedRateTimer_ = 0.0f;
    std::string pulseEffectPrefabName_;
    std::vector<ObjectRef<GameObject>> pulseEffects_;
    std::string fastPulseEffectPrefabName_;
    std::vector<ObjectRef<GameObject>> fastPulseEffects_;
    std::uint32_t maxNumOfPulseEffects_ = 0;
    std::uint32_t maxNumOfFastPulseEffects_ = 0;
    float delayBetweenPulseTime_ = 0.5f;
    float pulseTimer_ = 0.0f;
    float normalTraverseSpeed_ = 1.0f;
    float fastTraverseSpeed_ = 2.0f;
    bool inRegenZone_ = false;
    bool increasedRate_ = false;

    // The revive radius squared, and the rates from the revive times and the puppet's full health: it regains that
    // in the longest time, and the fastest rate is the longest time over the shortest. A time not above 0 takes its
    // default, with a warning.
    void DeriveReviveRates(float puppetMaxHp);
    // The object is one of the pools' pulses.
    bool IsPulse(const GameObject *object);
};
