#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// A value entry whose key is not the member's name: an element of a member array, a field of a member record or a
// member shown under a display name.
#define PUPPET_KEY(key, member)                                                                                        \
    ::property::MakeMemberEntry<std::remove_cvref_t<decltype(std::declval<Self &>().member)>>(                         \
        key, static_cast<std::int64_t>(offsetof(Self, member)))

// clang-format off
PROPERTY_TABLE(PlayerPuppet,
    PROPERTY_BASE(GameCharacter),
    PROPERTY_GROUP("$Movement Stuff",
        PROPERTY(followSpeed_).Text("Max speed of puppet when deployed"),
        PROPERTY(undeployedSpeed_).Text("Max speed of puppet when undeployed"),
        PROPERTY(distanceOffsetToLookInfront_).Text("Amount to look infront indicator visual")),
    PROPERTY_GROUP("$Sendout, Callback & Indicator Stuff",
        PROPERTY(minDistFromPlayer_).Text("Min distance to send puppet out"),
        PROPERTY(maxDistFromPlayer_).Text("Max distance of the puppet to player"),
        PROPERTY(indicatorMoveSpeed_).Text("Indicator move speed"),
        PROPERTY(pullPlayerSpeed_).Text("Speed that player is pulled to puppet"),
        PROPERTY(dashSpeed_).Text("Speed that puppet dashes out"),
        PROPERTY(returnSpeed_).Text("Speed of pulling puppet back"),
        PROPERTY(sendOutWait_).Text("Time to wait before sending out puppet"),
        PROPERTY(pullBackWait_).Text("Time to wait before pulling back puppet"),
        PROPERTY(minTetherDistDuringRegen_).Text("Minimum distance of tethering when dead"),
        PROPERTY(nameOfObjToPullTo_).Text("Name of object to pull to for pull explosion")),
    PROPERTY_GROUP("$Attack Stuff",
        PROPERTY(heavyAttackSlamDownSpeed_).Text("Speed that puppet goes down when performing heavy attack"),
        PROPERTY(mountedAttackSlamDownSpeed_).Text("Speed that puppet goes down when performing mounted attack"),
        PROPERTY_GROUP("$Damage",
            PUPPET_KEY("Light Attack 1 Damage", attacksDamage_[0]).Text("Damage done by light attack 1"),
            PUPPET_KEY("Light Attack 2 Damage", attacksDamage_[1]).Text("Damage done by light attack 2"),
            PUPPET_KEY("Light Attack 3 Damage", attacksDamage_[2]).Text("Damage done by light attack 3"),
            PUPPET_KEY("Light Attack 4 Damage", attacksDamage_[3]).Text("Damage done by light attack 4"),
            PUPPET_KEY("Heavy Attack 1 Damage", attacksDamage_[4]).Text("Damage done by heavy attack 1"),
            PUPPET_KEY("Heavy Attack 2 Damage", attacksDamage_[5]).Text("Damage done by heavy attack 2"),
            PUPPET_KEY("Mounted Attack Damage", attacksDamage_[6]).Text("Damage done by mounted attack"),
            PUPPET_KEY("Dash Attack Damage", attacksDamage_[7]).Text("Damage done by dash attack"),
            PROPERTY(callbackExplosionDamage_).Text("Callback explosion damage"),
            PROPERTY(pullPlayerExplosionDamage_).Text("Pull player explosion damage"),
            PROPERTY(pullPlayerExplosionRequiredGauge_).Text("Min combo gauge to activate pull player explosion"),
            PROPERTY(dashingKnockbackDamage_).Text("Damage done by dash knockback"),
            PROPERTY(reviveExplosionDamage_).Text("Revive explosion damage")),
        PROPERTY_GROUP("$Hit Times",
            PUPPET_KEY("Light Attack 1 Hit Time", hitTimes_[0]).Text("Hit time of light attack 1"),
            PUPPET_KEY("Light Attack 2 Hit Time", hitTimes_[1]).Text("Hit time of light attack 2"),
            PUPPET_KEY("Light Attack 3 Hit Time", hitTimes_[2]).Text("Hit time of light attack 3"),
            PUPPET_KEY("Light Attack 4 Hit Time", hitTimes_[3]).Text("Hit time of light attack 4"),
            PUPPET_KEY("Heavy Attack 1 Hit Time", hitTimes_[4]).Text("Hit time of heavy attack 1"),
            PUPPET_KEY("Heavy Attack 2 Hit Time", hitTimes_[5]).Text("Hit time of heavy attack 2"),
            PUPPET_KEY("Mounted Hit Time", hitTimes_[6]).Text("Hit time of mounted attack"),
            PUPPET_KEY("Dash Hit Time", hitTimes_[7]).Text("Hit time of dash attack"),
            PUPPET_KEY("Cancel Delay Time", originalCancelDelayTime_).Text("Delay after hit time before allowed to combo")),
        PROPERTY_GROUP("$Explosion Time",
            PROPERTY(callbackExplosionTime_).Text("Time that callback explosion is active"),
            PROPERTY(pullPlayerExplosionTime_).Text("Time that pull player explosion is active"),
            PUPPET_KEY("reviveExplosionTimer_", reviveExplosionTime_).Text("Time that revive explosion is active")),
        PROPERTY_GROUP("$Combo Charge",
            PUPPET_KEY("Light attack 1 combo charge", comboCharge_[0]).Text("Amount of combo charge for light attack 1"),
            PUPPET_KEY("Light attack 2 combo charge", comboCharge_[1]).Text("Amount of combo charge for light attack 2"),
            PUPPET_KEY("Light attack 3 combo charge", comboCharge_[2]).Text("Amount of combo charge for light attack 3"),
            PUPPET_KEY("Light attack 4 combo charge", comboCharge_[3]).Text("Amount of combo charge for light attack 4"),
            PUPPET_KEY("Heavy attack 1 combo charge", comboCharge_[4]).Text("Amount of combo charge for heavy attack 1"),
            PUPPET_KEY("Heavy attack 2 charge", comboCharge_[5]).Text("Amount of combo charge for heavy attack 2"),
            PUPPET_KEY("Dash attack charge", comboCharge_[7]).Text("Amount of combo charge for dash attack")),
        PROPERTY_GROUP("$Knockback Stuff",
            PROPERTY(dashingForwardForce_).Text("Forward force of dash knockback"),
            PROPERTY(dashingUpwardForce_).Text("Upward force of dash knockback"),
            PROPERTY(dashingOutwardForce_).Text("Outward force of dash knockback"),
            PROPERTY(heavyAttack1UpwardForce_).Text("Upward force of heavy attack first hit"),
            PROPERTY(heavyAttack2UpwardForce_).Text("Upward force of heavy attack second hit"),
            PROPERTY(heavyAttack2OutwardForce_).Text("Outward force of heavy attack second hit"),
            PROPERTY(pullPlayerUpwardForce_).Text("Upward force of pulling player explosion"),
            PROPERTY(pullPlayerOutwardForce_).Text("Outward force of pulling player explosion"),
            PROPERTY(mountedAttackUpwardForce_).Text("Upward force of mounted attack"),
            PROPERTY(mountedAttackOutwardForce_).Text("Outward force of mounted attack"),
            PROPERTY(callbackInwardForce_).Text("Inward force of callback explosion"),
            PROPERTY(callbackUpwardForce_).Text("Upward force of callback explosion"),
            PROPERTY(lightAttackUpwardForce_).Text("Upward force of light attack"),
            PROPERTY(lightAttackOutwardForce_).Text("Outward force of light attack"),
            PROPERTY(distToNotKnockEnemies_).Text("Distance of dash from end that enemies won't get knocked back"),
            PROPERTY(killingBlowUpwardForce_).Text("Upward force of killing blow"),
            PROPERTY(killingBlowOutwardForce_).Text("Outward force of killing blow"),
            PROPERTY(reviveExplosionUpwardForce_).Text("Upward force of revive explosion"),
            PROPERTY(reviveExplosionOutwardForce_).Text("Outward force of revive explosion"),
            PROPERTY(outwardVecRotationL1_).Text("Light attack 1 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL2_).Text("Light attack 2 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL3_).Text("Light attack 3 outward vector rotation (90 = left, -90 = right)"),
            PROPERTY(outwardVecRotationL4_).Text("Light attack 4 outward vector rotation (90 = left, -90 = right)")),
        PROPERTY_GROUP("$Knockback Stun",
            PROPERTY(dashingKnockbackDuration_).Text("Duration of dash knockback before re-capping velocity"),
            PROPERTY(mountedAttackKnockbackDuration_)
                .Text("Duration of mounted attack knockback before re-capping velocity"),
            PROPERTY(callbackKnockbackDuration_).Text("Duration of callback knockback before re-capping velocity"),
            PROPERTY(pullPlayerKnockbackDuration_).Text("Duration of player knockback before re-capping velocity"),
            PROPERTY(heavyAttackKnockbackDuration_)
                .Text("Duration of heavy attack knockback before re-capping velocity"),
            PROPERTY(lightAttackKnockbackDuration_)
                .Text("Duration of light attack knockback before re-capping velocity"),
            PROPERTY(reviveExplosionKnockbackDuration_)
                .Text("Duration of revive explosion knockback before re-capping velocity")),
        PROPERTY(callbackExplosionHealing_).Text("Callback explosion healing")),
    PROPERTY_GROUP("$Effects",
        PROPERTY(lightDamageThreshold_).Text("Any damage above this will play the heavy damage effect"),
        PROPERTY_GROUP("$Prefab Stuff",
            PROPERTY(callbackExplosionPrefabName_).Text("Name of callback explosion prefab"),
            PROPERTY(pullPlayerExplosionPrefabName_).Text("Name of pulling player explosion prefab"),
            PROPERTY(lightDamagedParticleEffectName_).Text("Name of puppet light damaged particle effect prefab"),
            PROPERTY(heavyDamagedParticleEffectName_).Text("Name of puppet heavy damaged particle effect prefab"),
            PROPERTY(damagedParticleEffectYOffset_).Text("Y offset for damaged particle effect"),
            PROPERTY(comboGaugePSPrefabName_).Text("Name of combo gauge particle effect prefab"),
            PROPERTY(comboGaugeParticleEffectYOffset_).Text("Y offset (local) for combo gauge particle effect"),
            PROPERTY(heavyAttackSlamPSPrefabName_).Text("Name of heavy attack slam particle effect prefab"),
            PROPERTY(mountedAttackSlamPSPrefabName_).Text("Name of mounted attack slam particle effect prefab"),
            PROPERTY(dashPSPrefabName_).Text("Name of dash particle effect prefab"),
            PROPERTY(deathPSPrefabName_).Text("Name of death particle effect prefab"),
            PUPPET_KEY("Light Attack 1 Effect Name", lightAttack1EffectPrefabName_)
                .Text("Name of light attack 1 effect prefab"),
            PUPPET_KEY("Light Attack 2 Effect Name", lightAttack2EffectPrefabName_)
                .Text("Name of light attack 2 effect prefab"),
            PUPPET_KEY("Light Attack 3 Effect Name", lightAttack3EffectPrefabName_)
                .Text("Name of light attack 3 effect prefab"),
            PUPPET_KEY("Light Attack 4 Effect Name", lightAttack4EffectPrefabName_)
                .Text("Name of light attack 4 effect prefab"),
            PUPPET_KEY("Heavy Attack 1 Effect Name", heavyAttack1EffectPrefabName_)
                .Text("Name of heavy attack 1 effect prefab"),
            PUPPET_KEY("Heavy Attack 2 Effect Name", heavyAttack2EffectPrefabName_)
                .Text("Name of heavy attack 2 effect prefab"),
            PUPPET_KEY("Dash Attack Effect Name", dashAttackEffectPrefabName_).Text("Name of dash attack effect prefab"),
            PUPPET_KEY("Cancel Attack Effect Name", cancelAttackEffectPrefabName_)
                .Text("Name of cancel attack effect prefab"),
            PROPERTY(recoveryEffectPrefabName_).Text("Recovery Effect Name"),
            PROPERTY(recoverySuckInParticleSpeed_).Text("Recovery Effect Suck Back Speed"),
            PROPERTY(nameOfObjToSuckParticlesTo_).Text("Name of Object to Suck Recovery Effect To"),
            PROPERTY(chargingEffectPrefabName_).Text("Name of charging particle effect prefab"),
            PROPERTY(callbackLandingEffectPrefabName_).Text("Name of callback landing particle effect prefab"),
            PROPERTY(postRecoveryEffectPrefabName_).Text("Name of post recovery particle effect prefab"),
            PROPERTY(reviveExplosionPrefabName_).Text("Name of revive explosion particle effect prefab"),
            PROPERTY(hi5TouchEffectPrefabName_).Text("Name of hi 5 touch particle effect prefab"),
            PROPERTY(movingSmokeEffectPrefabName_).Text("Moving smoke particle effect prefab"),
            PROPERTY(groundCrackEffectPrefabName_).Text("Ground crack particle effect prefab"),
            PROPERTY(pullForwardExplosionReadyEffectPrefabName_)
                .Text("Pull forward explosion ready particle effect prefab")),
        PROPERTY_GROUP("$Emissive",
            PROPERTY(lowHpEmissiveColor_).Text("Color of emissive when 0 hp"),
            PROPERTY(maxHpEmissiveColor_).Text("Color of emissive when max hp"),
            PROPERTY(timeBetweenBlinks_).Text("Time between emissive blinks when low hp"),
            PROPERTY(hpToStartBlinking_).Text("Hp percentage to start emissive blinks"),
            PROPERTY(emissiveLerpSpeed_).Text("Emissive lerp speed")),
        PROPERTY_GROUP("$Combo Gauage",
            PUPPET_KEY("comboPSValues_.scale", comboPSValues_.scale).Text("Combo gauge particle min/max scale"),
            PUPPET_KEY("comboPSValues_.lifetime", comboPSValues_.lifetime).Text("Combo gauge particle min/max lifetime"),
            PUPPET_KEY("comboPSValues_.delay", comboPSValues_.delay).Text("Combo gauge particle min/max delay"),
            PUPPET_KEY("comboPSValues_.minColor", comboPSValues_.minColor).Text("Combo gauge particle color A"),
            PUPPET_KEY("comboPSValues_.endColorAtPullExplosion", comboPSValues_.endColorAtPullExplosion)
                .Text("Combo gauge particle color B"),
            PUPPET_KEY("comboPSValues_.startColorAtPullExplosion", comboPSValues_.startColorAtPullExplosion)
                .Text("Combo gauge particle color C"),
            PUPPET_KEY("comboPSValues_.maxColor", comboPSValues_.maxColor).Text("Combo gauge particle color D"),
            PUPPET_KEY("comboPSValues_.maxAlpha", comboPSValues_.maxAlpha).Text("Max alpha value"),
            PROPERTY(objectToDelayName_).Text("Name of object to set delay time"),
            PROPERTY(nameOfObjToAttachComboGaugePS_).Text("Name of object to attach combo gauge effect to")),
        PROPERTY_GROUP("$Screen Shake",
            PROPERTY(pullPlayerScreenShakeDuration_).Text("Pull player screen shake duration"),
            PROPERTY(pullPlayerScreenShakeIntensity_).Text("Pull player screen shake intensity"),
            PROPERTY(mountedAttackScreenShakeDuration_).Text("Mounted attack screen shake duration"),
            PROPERTY(mountedAttackScreenShakeIntensity_).Text("Mounted attack screen shake intensity"),
            PROPERTY(heavyAttackScreenShakeDuration_).Text("Heavy attack screen shake duration"),
            PROPERTY(heavyAttackScreenShakeIntensity_).Text("Heavy attack screen shake intensity")),
        PROPERTY_GROUP("$Hand Trails",
            PUPPET_KEY("Light Attack 1", handTrailObjNamesL1_).Text("Light Attack 1 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 2", handTrailObjNamesL2_).Text("Light Attack 2 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 3", handTrailObjNamesL3_).Text("Light Attack 3 Hand Trail Object Names"),
            PUPPET_KEY("Light Attack 4", handTrailObjNamesL4_).Text("Light Attack 4 Hand Trail Object Names"),
            PUPPET_KEY("Heavy Attack 1", handTrailObjNamesH1_).Text("Heavy Attack 1 Hand Trail Object Names"),
            PUPPET_KEY("Heavy Attack 2", handTrailObjNamesH2_).Text("Heavy Attack 2 Hand Trail Object Names"),
            PUPPET_KEY("Mounted Attack", handTrailObjNamesM_).Text("Mounted Attack Hand Trail Object Names"),
            PUPPET_KEY("Dash Attack", handTrailObjNamesD_).Text("Dash Attack Hand Trail Object Names")),
        PROPERTY_GROUP("$Sound",
            PUPPET_KEY("Min Swipe Pitch", minSwipePitch_).Text("Minimum pitch of swipe"),
            PUPPET_KEY("Max Swipe Pitch", maxSwipePitch_).Text("Maximum pitch of swipe"))),
    PROPERTY_GROUP("$Slow Mo",
        PROPERTY(deathSlowMoTime_).Text("Time in game that slow mo is active (death)"),
        PROPERTY(deathSlowMoSpeed_).Text("Time scale during slow mo (death)"),
        PROPERTY(deathSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (death)"),
        PROPERTY(deathSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (death)"),
        PROPERTY(pullSlowMoTime_).Text("Time in game that slow mo is active (pulling player)"),
        PROPERTY(pullSlowMoSpeed_).Text("Time scale during slow mo (pulling player)"),
        PROPERTY(pullSlowMoLerpInSpeed_).Text("Speed to lerp in to slow mo per second (pulling player)"),
        PROPERTY(pullSlowMoLerpOutSpeed_).Text("Speed to lerp out from slow mo per second (pulling player)"),
        PROPERTY(distToStartPullSlowMo_).Text("Distance between player and puppet to start pulling player slow mo"),
        PROPERTY(hi5poseTime_).Text("Time that puppet and player are in frame where their hands touch"),
        PROPERTY(camYOffsetInHi5Pose_).Text("Camera y offset when in hi 5 pose"),
        PROPERTY(hi5poseRotLerpInSpeed_).Text("Hi 5 pose rotation lerp in speed"),
        PROPERTY(hi5poseRotLerpOutSpeed_).Text("Hi 5 pose rotation lerp out speed")),
    PROPERTY_GROUP("$Deprecated",
        PROPERTY(numOfDashSpots_).Text("Number of fixed positions that puppet can be sent out to"),
        PROPERTY(mountedAttackLightDamage_).Text("Damage of small kicks of mounted attack"),
        PROPERTY(mountedAttackHeavyDamage_).Text("Damage of last kick of mounted attack")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerPuppet)

PlayerPuppet::PlayerPuppet() {
    for (int attack = 0; attack < kAttackCount; ++attack) {
        HandTrailObjNames(attack).resize(1);
    }
}

PlayerPuppet::PlayerPuppet(const PlayerPuppet &source) = default;

PlayerPuppet::~PlayerPuppet() = default;

bool PlayerPuppet::Jump() {
    return GameCharacter::Jump();
}

std::vector<std::string> &PlayerPuppet::HandTrailObjNames(int attack) {
    std::vector<std::string> *lists[kAttackCount] = {
        &handTrailObjNamesL1_, &handTrailObjNamesL2_, &handTrailObjNamesL3_, &handTrailObjNamesL4_,
        &handTrailObjNamesH1_, &handTrailObjNamesH2_, &handTrailObjNamesM_,  &handTrailObjNamesD_,
    };
    return *lists[attack];
}
