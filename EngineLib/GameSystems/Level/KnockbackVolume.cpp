/*
 * Deals damage and a horizontal push to characters that touch the volume, at most once per target
 * while it stays listed. Both contact callbacks end in Hit, which fills hitTargets_ and restarts
 * hitListTimer_; OnUpdate runs that timer down and empties the list. Activate starts a timed
 * strike, which OnUpdate ends by switching the object off and disarming the volume.
 */
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(KnockbackVolume,
    PROPERTY_BASE(DamageApplier),
    PROPERTY(dirBasedOnForward_).Text("Based on collider's forward, or based on relative positions"),
    PROPERTY(knockbackForce_).Text("Amount of force to apply on knockback"),
    PROPERTY(stunDuration_).Text("How long to stun the target for"),
    PROPERTY(sameTargetKnockbackInterval_).Text("How long till the same target can be knocked back again"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(KnockbackVolume)

void KnockbackVolume::Activate() {
    activeTimer_ = FixedTimeStep;
    hitTargets_.clear();
    if (GameObject *own = owner_.Get()) {
        characters::Activate(own);
    }
    isArmed_ = true;
    // Without the skip, a 0.03 s frame would use up a 0.02 s fixed step at once and end the strike
    // before a physics step could report its contacts.
    skipNextUpdate_ = true;
}

void KnockbackVolume::OnUpdate() {
    if (!isArmed_) {
        return;
    }
    if (skipNextUpdate_) {
        skipNextUpdate_ = false;
        return;
    }
    const float step = TimeScale * DeltaTime;
    // A volume that was never activated keeps the timer at 0 and passes this block by, so it stays
    // armed.
    if (activeTimer_ > 0.0f) {
        activeTimer_ -= step;
        if (activeTimer_ <= 0.0f) {
            if (GameObject *own = owner_.Get()) {
                characters::Deactivate(own);
            }
            isArmed_ = false;
        }
    }
    if (hitListTimer_ <= 0.0f) {
        hitTargets_.clear();
    } else {
        hitListTimer_ -= step;
    }
}

void KnockbackVolume::OnCollision(CollisionInfo &info) {
    Hit(info, false);
}

void KnockbackVolume::OnTrigger(CollisionInfo &info) {
    Hit(info, true);
}

void KnockbackVolume::Hit(CollisionInfo &info, bool trigger) {
    GameObject *own = owner_.Get();
    // As for the damage applier: a volume switched off earlier in the step's passes hears no more of them.
    if (!isArmed_ || own == nullptr || !own->isActive) {
        return;
    }
    // OnUpdate empties the list one update after the timer runs out; a trigger contact in between
    // must not find the old targets.
    if (trigger && hitListTimer_ < 0.0f) {
        hitTargets_.clear();
    }
    GameObject *other = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    GameCharacter *character = Require<GameCharacter>(other);
    if (character == nullptr || (trigger && character->isDead_)) {
        return;
    }
    // A listed target that keeps touching keeps the whole list alive.
    if (std::find(hitTargets_.begin(), hitTargets_.end(), other->uid_) != hitTargets_.end()) {
        hitListTimer_ = sameTargetKnockbackInterval_;
        return;
    }
    character->TakeDamage(damageAmount_, own);
    if (destroyOnDamage_) {
        characters::Deactivate(own);
    }
    Vector3D direction = dirBasedOnForward_ ? own->transform_.GetForward()
                                            : other->transform_.GetPosition() - own->transform_.GetPosition();
    // Height is dropped but the length is not normalised: an offset of (3, 2, 4) becomes (3, 0,
    // 4).
    direction.y = 0.0f;
    character->KnockBack(direction, knockbackForce_, stunDuration_);
    hitTargets_.push_back(other->uid_);
    hitListTimer_ = sameTargetKnockbackInterval_;
}
