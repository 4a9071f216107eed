#pragma once
#include "EngineLib/GameSystems/Characters/PuppetHitEntry.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

class Animator;
class GameObject;

// The puppet's attacks, a part it owns: per attack its damage, hit time, hitbox and hit window, effect and combo
// charge; the slams of the heavy and mounted attacks; the forces, stuns and screen shakes of the hits; the combo
// gauge the hits fill; the swipe's pitch.
//
// The per-attack arrays share one attack index: 0 to 3 light attacks 1 to 4, 4 and 5 heavy attacks 1 and 2,
// 6 the mounted attack, 7 the dash attack.
class PuppetAttacks {
public:
    static constexpr int kAttackCount = 8;
    static constexpr int kMountedAttack = 6;

    bool attackHeld_ = false;
    std::vector<PuppetHitEntry> attackHitList_;
    float attacksDamage_[kAttackCount] = {};
    float hitTimes_[kAttackCount] = {};
    float originalCancelDelayTime_ = 0.0f;
    float cancelDelayTimer_ = 0.0f;
    ObjectRef<GameObject> hitboxes_[kAttackCount];
    bool hitboxActive_[kAttackCount] = {};
    float hitDelayTimers_[kAttackCount] = {};
    bool hitboxLive_[kAttackCount] = {};
    float hitboxLiveTime_[kAttackCount] = {};
    float mountedAttackLightDamage_ = 0.0f;
    float mountedAttackHeavyDamage_ = 0.0f;
    std::string heavyAttackSlamPSPrefabName_;
    float heavySlamTime_ = 0.0f;
    float heavySlamTimer_ = 0.0f;
    bool heavySlamDone_ = false;
    std::string mountedAttackSlamPSPrefabName_;
    float mountedSlamTime_ = 0.0f;
    float mountedSlamTimer_ = 0.0f;
    bool mountedSlamDone_ = false;
    float heavyAttackSlamDownSpeed_ = 0.0f;
    float mountedAttackSlamDownSpeed_ = 0.0f;
    std::string lightAttack1EffectPrefabName_;
    std::string lightAttack2EffectPrefabName_;
    std::string lightAttack3EffectPrefabName_;
    std::string lightAttack4EffectPrefabName_;
    std::string heavyAttack1EffectPrefabName_;
    std::string heavyAttack2EffectPrefabName_;
    std::string dashAttackEffectPrefabName_;
    std::string cancelAttackEffectPrefabName_;
    std::string attackEffectPrefabNames_[kAttackCount];
    float mountedAttackUpwardForce_ = 0.0f;
    float mountedAttackOutwardForce_ = 0.0f;
    float heavyAttack1UpwardForce_ = 0.0f;
    float heavyAttack2UpwardForce_ = 800.0f;
    float heavyAttack2OutwardForce_ = 0.0f;
    float lightAttackUpwardForce_ = 0.0f;
    float lightAttackOutwardForce_ = 0.0f;
    float killingBlowUpwardForce_ = 0.0f;
    float killingBlowOutwardForce_ = 0.0f;
    float outwardVecRotationL1_ = 0.0f;
    float outwardVecRotationL2_ = 0.0f;
    float outwardVecRotationL3_ = 0.0f;
    float outwardVecRotationL4_ = 0.0f;
    float mountedAttackKnockbackDuration_ = 0.0f;
    float heavyAttackKnockbackDuration_ = 0.0f;
    float lightAttackKnockbackDuration_ = 0.0f;
    float mountedAttackScreenShakeDuration_ = 0.0f;
    float mountedAttackScreenShakeIntensity_ = 0.0f;
    float heavyAttackScreenShakeDuration_ = 0.0f;
    float heavyAttackScreenShakeIntensity_ = 0.0f;
    float comboCharge_[kAttackCount] = {}; // index 6 (mounted hits) has no key
    float comboGauge_ = 0.0f;
    float gaugeRatio_ = 0.0f;
    float minSwipePitch_ = 0.2f;
    float maxSwipePitch_ = 2.0f;

    // Each attack's effect name taken from its setting; the mounted attack has none.
    void NameAttackEffects();
    // The slam times of the heavy and the mounted attacks from their clips; the mounted attack hits at its slam.
    void DeriveSlamTimes(Animator &animator);
    // Some attack's hitbox is armed.
    bool AnyHitboxActive() const;
    // The combo gauge a hit of the attack would bring, unclamped; the gauge after the hit, kept within 0 and 100.
    float ComboGaugeAfterHit(unsigned index) const;
    void SetComboGauge(float gauge);
};
