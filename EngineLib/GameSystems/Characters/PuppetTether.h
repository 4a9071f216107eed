#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/PuppetHitEntry.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

class GameObject;

// The puppet's string to the player, a part it owns: whether it is out, the send-out's charge and waits, the
// string's length and its limits, the call-back (held, called, warped back) and its explosion, and the reel-in of a
// dead puppet.
class PuppetTether {
public:
    bool isDeployed_ = false;
    bool sendOutCharged_ = false;
    bool isPullingBack_ = false;
    bool callbackHeld_ = false;
    bool calledBack_ = false;
    bool warpedBack_ = false;
    bool sendOutAllowed_ = true;
    float minDistFromPlayer_ = 0.0f;
    float maxDistFromPlayer_ = 20.0f;
    float distToPlayer_ = 3.0f;
    float minTetherDistDuringRegen_ = 0.0f;
    float tetherLength_ = 0.0f;
    float returnSpeed_ = 0.0f;
    float sendOutWait_ = 0.1f;
    float attackHoldTimer_ = 0.0f;
    float pullBackWait_ = 0.0f;
    float callbackHoldTimer_ = 0.0f;
    ObjectRef<GameObject> callbackExplosion_;
    std::vector<PuppetHitEntry> callbackHitList_;
    Vector3D callbackExplosionPos_;
    float callbackExplosionDamage_ = 0.0f;
    float callbackExplosionRatio_ = 0.0f;
    float callbackExplosionHealing_ = 0.0f;
    float callbackExplosionTime_ = 0.0f;
    float callbackExplosionTimer_ = 0.0f;
    float callbackInwardForce_ = 0.0f;
    float callbackUpwardForce_ = 0.0f;
    float callbackKnockbackDuration_ = 0.0f;
    std::string callbackExplosionPrefabName_;

    // The dead puppet is reeled in while the call-back is held.
    void ReelIn(bool held);
    // Without a tether of its own while dead, the dead puppet keeps the send-out's least distance.
    void DefaultRegenTether();
};
