#pragma once
#include "EngineLib/GameSystems/Enemies/DamageApplier.h"

#include <cstdint>
#include <vector>

struct CollisionInfo;

// A damage volume that also throws what it hits: each character touching it takes the damage and is pushed away
// horizontally and stunned. A character already hit is not hit again until no listed target has touched the volume
// for the interval. Placed in a level it acts whenever its object is active; as a strike, Activate switches its object
// on for one fixed step and the volume switches it off again. A trigger collider on its object reports through
// OnTrigger, a solid one through OnCollision; both make the same hit. The volume keeps nothing of its collider: without
// one it simply hears of no contact, and says nothing.
class KnockbackVolume : public DamageApplier {
    PROPERTY_CLASS(KnockbackVolume);
    COMPONENT_TYPE(KnockbackVolume);

public:
    bool isArmed_ = true; // acts on contacts and updates
    float knockbackForce_ = 0.0f;
    float stunDuration_ = 0.0f;                // seconds the target stays knocked back
    float sameTargetKnockbackInterval_ = 0.0f; // quiet seconds before the listed targets can be hit again
    bool dirBasedOnForward_ = false;           // push along the volume's forward instead of away from it
    float activeTimer_ = 0.0f;                 // time left of a strike; 0: none running
    bool skipNextUpdate_ = false;
    std::vector<std::uint64_t> hitTargets_; // objects hit since the list was last emptied
    float hitListTimer_ = 0.0f;             // seconds until hitTargets_ is emptied

    KnockbackVolume() = default;
    KnockbackVolume(const KnockbackVolume &source) = default;

    // Ends a strike once its step has passed, and empties the hit list once its time is up.
    void OnUpdate() override;
    void OnCollision(CollisionInfo &info) override;
    void OnTrigger(CollisionInfo &info) override;

    // A strike: the object on and the volume armed for one fixed step, with an empty hit list; the update of the
    // frame it is made in passes it over.
    void Activate();

private:
    void Hit(CollisionInfo &info, bool trigger);
};
