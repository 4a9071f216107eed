#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"

#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(PlayerCharacter,
    PROPERTY_BASE(GameCharacter),
    PROPERTY_GROUP("$Movement Stuff",
        PROPERTY(controllerSensitivity_).Text("Sensitivity of joysticks controlling player turning around"),
        PROPERTY(NUM_STEPS_PI).Text("The lower the number, the faster the player rotates")),
    PROPERTY_GROUP("$Puppet Revive Stuff",
        PROPERTY(loseHealthRate_).Text("Rate that puppet loses health"),
        PROPERTY(regenHealthTime_).Text("Time that player has to be in radius before puppet regens health"),
        PROPERTY(loseHealthTime_).Text("Time that player has to be outside radius before puppet loses health"),
        PROPERTY(radiusToRegenPuppetHealth_).Text("Radius player has to stay within for puppet to regen health"),
        PROPERTY(regenZoneParticlePrefabName_).Text("Name of regen zone particle effect prefab (perm)"),
        PROPERTY(regenZoneActivePrefabName_).Text("Name of regen zone particle effect prefab (active)"),
        PROPERTY(regenZoneActiveClickPrefabName_)
            .Text("Name of regen zone particle effect prefab (active when clicking)"),
        PROPERTY(regenZoneInactivePrefabName_).Text("Name of regen zone particle effect prefab (inactive)"),
        PROPERTY(regenZoneIncreasedRatePrefabName_)
            .Text("Name of regen zone particle effect prefab (increased healing rate)"),
        PROPERTY(minTimeToRevivePuppet_).Text("Time taken to revive puppet with clicking"),
        PROPERTY(maxTimeToRevivePuppet_).Text("Time taken to revive puppet without clicking"),
        PROPERTY(increaseRateTime_).Text("Time to increase regen rate when clicking")),
    PROPERTY_GROUP("$Mounting Stuff",
        PROPERTY(yoffset).Text("Y offset of player from puppet when undeployed"),
        PROPERTY(backoffset).Text("Back offset of player from puppet when undeployed")),
    PROPERTY_GROUP("$String Stuff",
        PROPERTY(minStringSegments_).Text("Minimum segments for strings"),
        PROPERTY(aliveStringGravity_).Text("Gravity factor of strings when puppet alive"),
        PROPERTY(deadStringGravity_).Text("Gravity factor of strings when puppet dead"),
        PROPERTY(segmentsPerUnitDist_).Text("Number of string segments per unit distance"),
        PROPERTY(pulseEffectPrefabName_).Text("Name of revive puppet pulse effect prefab"),
        PROPERTY(fastPulseEffectPrefabName_).Text("Name of revive puppet fast pulse effect prefab"),
        PROPERTY(maxNumOfPulseEffects_).Text("Max number of pulse effects to play at once"),
        PROPERTY(maxNumOfFastPulseEffects_).Text("Max number of fast pulse effects to play at once"),
        PROPERTY(delayBetweenPulseTime_).Text("Time delay between pulses"),
        PROPERTY(normalTraverseSpeed_).Text("Pulse traverse speed (normal)"),
        PROPERTY(fastTraverseSpeed_).Text("Pulse traverse speed (increased rate)")),
    PROPERTY_GROUP("$Effects",
        PROPERTY(lightDamagedParticleEffectName_).Text("Name of player light damaged particle effect prefab"),
        PROPERTY(heavyDamagedParticleEffectName_).Text("Name of player heavy damaged particle effect prefab"),
        PROPERTY(damagedParticleEffectYOffset_).Text("Y offset for damaged particle effect"),
        PROPERTY(lightAttackGruntChance_).Text("Percentage chance of light attack grunt"),
        PROPERTY(heavyAttack1GruntChance_).Text("Percentage chance of heavy attack 1 grunt"),
        PROPERTY(heavyAttack2GruntChance_).Text("Percentage chance of heavy attack 2 grunt"),
        PROPERTY(dashAttackGruntChance_).Text("Percentage chance of dash attack grunt"),
        PROPERTY(mountedAttackGruntChance_).Text("Percentage chance of mounted attack grunt"),
        PROPERTY(groanChance_).Text("Percentage chance of groan when hit"),
        PROPERTY(mountingEffectPrefabName_).Text("Name of mounting effect prefab"),
        PROPERTY(numOfFootstepSounds_).Text("Number of footstep sounds"),
        PROPERTY(lightDamageThreshold_).Text("Any damage above this will play the heavy damage effect")),
    PROPERTY_GROUP("$Emissive",
        PROPERTY(lowHpEmissiveColor_).Text("Color of emissive when 0 hp"),
        PROPERTY(maxHpEmissiveColor_).Text("Color of emissive when max hp"),
        PROPERTY(timeBetweenBlinks_).Text("Time between emissive blinks when low hp"),
        PROPERTY(hpToStartBlinking_).Text("Hp percentage to start emissive blinks"),
        PROPERTY(emissiveLerpSpeed_).Text("Emissive lerp speed")),
    PROPERTY_GROUP("$Slow Mo",
        PROPERTY(deathSlowMoTime_).Text("Time in game that slow mo is active (death)"),
        PROPERTY(deathSlowMoSpeed_).Text("Time scale during slow mo (death)"),
        PROPERTY(deathSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (death)"),
        PROPERTY(deathSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (death)")),
    PROPERTY_GROUP("$Deprecated",
        PROPERTY(regenHealthRate_).Text("Rate that puppet regens health")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerCharacter)

ObjectRef<PlayerCharacter> PlayerCharacter::Instance;

PlayerCharacter::PlayerCharacter() = default;

PlayerCharacter::PlayerCharacter(const PlayerCharacter &source) = default;

PlayerCharacter::~PlayerCharacter() = default;
