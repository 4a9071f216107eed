#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>
#include <string>
#include <vector>

// The puppet's send-out dash, a part it owns: whether it flies and whether the dash attack waits for its end, its
// speed, the knock-back it deals to the characters it passes (each once a dash) and the effect it trails.
class PuppetDash {
public:
    bool isDashing_ = false;
    bool dashAttackPending_ = false;
    float dashSpeed_ = 30.0f;
    unsigned int numOfDashSpots_ = 0;
    bool dashKnockback_ = false;
    float distToNotKnockEnemies_ = 0.0f;
    std::vector<std::uint64_t> dashHitUids_;
    float dashingKnockbackDamage_ = 0.0f;
    float dashingForwardForce_ = 0.0f;
    float dashingUpwardForce_ = 0.0f;
    float dashingOutwardForce_ = 0.0f;
    float dashingKnockbackDuration_ = 0.0f;
    std::string dashPSPrefabName_;

    // The dash, its knock-back and a dash attack waiting for its end are all over.
    void EndDash();
    // The dash knocks characters aside: it flies with its knock-back on and more than distToNotKnockEnemies_ of
    // the string is still ahead of it.
    bool KnocksAside(float tetherLength, float distToPlayer) const;
    // The collider is met for the first time this dash; it is remembered.
    bool FirstDashHit(std::uint64_t colliderUid);
    // The flat direction a character is knocked in: the dash's forward and the way out from the puppet, mixed by
    // the forward and outward forces.
    Vector3D KnockDirection(const Vector3D &forward, const Vector3D &outward) const;
};
