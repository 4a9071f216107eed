#pragma once
#include "EngineLib/Objects/Component.h"

struct CollisionInfo;

// Makes its object hurt every character that touches it: each contact the collision passes report, solid or trigger,
// costs the character on the other side damageAmount_, with this object as the source. With destroyOnDamage_ the
// object switches itself and its children off after a hit; it stays in the scene for its owner to switch on again.
// There is no cool-down: a character that keeps touching is hurt again on every reported contact. The knock-back
// volume derives from it for its two properties and replaces the contact handling.
class DamageApplier : public Component {
    PROPERTY_CLASS(DamageApplier);
    COMPONENT_TYPE(DamageApplier);

public:
    bool destroyOnDamage_ = false;
    float damageAmount_ = 0.0f;

    DamageApplier() = default;
    DamageApplier(const DamageApplier &source) = default;

    void OnCollision(CollisionInfo &info) override;
    void OnTrigger(CollisionInfo &info) override;

    // The hit of both contact kinds; info's collider A is this side's.
    void ApplyDamage(const CollisionInfo &info);
};
