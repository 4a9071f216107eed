/*
 * Derives per-attack effect names and slam times from settings and clip lengths, and answers for
 * the armed hitboxes and the combo gauge.
 */
#include "EngineLib/GameSystems/Characters/PuppetAttacks.h"

#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"

#include <algorithm>

void PuppetAttacks::NameAttackEffects() {
    const std::string *effectNames[] = {
        &lightAttack1EffectPrefabName_, &lightAttack2EffectPrefabName_, &lightAttack3EffectPrefabName_,
        &lightAttack4EffectPrefabName_, &heavyAttack1EffectPrefabName_, &heavyAttack2EffectPrefabName_,
    };
    // The order of effectNames is the attack index, so slot 6 is skipped and the dash attack goes
    // to 7.
    for (int i = 0; i < 6; ++i) {
        attackEffectPrefabNames_[i] = *effectNames[i];
    }
    attackEffectPrefabNames_[7] = dashAttackEffectPrefabName_;
}

void PuppetAttacks::DeriveSlamTimes(Animator &animator) {
    const float heavy1 = animator.GetClipLength(PuppetClip::kHeavyAttack1);
    const float heavy2 = animator.GetClipLength(PuppetClip::kHeavyAttack2);
    // The slam point is a fraction of both clips played in a row; taking off the first leaves the
    // time into the second. Two clips of 1 s give about 0.16 s, and a long first clip gives 0.
    heavySlamTime_ = std::max(0.0f, (heavy1 + heavy2) * 0.5794392f - heavy1);
    mountedSlamTime_ = animator.GetClipLength(PuppetClip::kMountedAttack) * 0.47142857f;
    hitTimes_[kMountedAttack] = mountedSlamTime_;
}

bool PuppetAttacks::AnyHitboxActive() const {
    return std::any_of(std::begin(hitboxActive_), std::end(hitboxActive_), [](bool a) { return a; });
}

// The index is not checked and must be below kAttackCount. A gauge of 95 with a charge of 10 gives
// 105, which SetComboGauge stores as 100.
float PuppetAttacks::ComboGaugeAfterHit(unsigned index) const {
    return comboGauge_ + comboCharge_[index];
}

void PuppetAttacks::SetComboGauge(float gauge) {
    comboGauge_ = std::clamp(gauge, 0.0f, 100.0f);
}
