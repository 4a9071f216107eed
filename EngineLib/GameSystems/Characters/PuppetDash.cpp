/*
 * Ends the dash and decides whom it knocks aside, once per collider, and which way.
 */
#include "EngineLib/GameSystems/Characters/PuppetDash.h"

#include "EngineLib/GameSystems/Characters/PuppetSupport.h"

#include <algorithm>

void PuppetDash::EndDash() {
    dashKnockback_ = false;
    isDashing_ = false;
    dashAttackPending_ = false;
}

// With a tether of 10 and a margin of 2, knocking stops once the player is 8 or more away.
bool PuppetDash::KnocksAside(float tetherLength, float distToPlayer) const {
    // Enemies are no longer knocked aside over the last distToNotKnockEnemies_ of the dash.
    return isDashing_ && dashKnockback_ && tetherLength - distToNotKnockEnemies_ > distToPlayer;
}

// Asking also records the uid, so a second call for the same collider returns false. EndDash
// leaves the list as it is.
bool PuppetDash::FirstDashHit(std::uint64_t colliderUid) {
    if (std::find(dashHitUids_.begin(), dashHitUids_.end(), colliderUid) != dashHitUids_.end()) {
        return false;
    }
    dashHitUids_.push_back(colliderUid);
    return true;
}

// The forces only weigh the mix, as the result has unit length, or is zero when the two cancel
// out.
Vector3D PuppetDash::KnockDirection(const Vector3D &forward, const Vector3D &outward) const {
    return puppet_support::Normalised(Vector3D(forward.x * dashingForwardForce_ + outward.x * dashingOutwardForce_,
                                               0.0f,
                                               forward.z * dashingForwardForce_ + outward.z * dashingOutwardForce_));
}
