#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/PuppetHitEntry.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

class GameObject;

// The puppet's return to life, a part it owns: the explosion of a revive (its object, hits, damage, forces and
// time), the grace of being just revived and the reset a respawn asks for.
class PuppetRevive {
public:
    bool justRevived_ = false;
    bool respawnRequested_ = false;
    ObjectRef<GameObject> reviveExplosion_;
    std::vector<PuppetHitEntry> reviveHitList_;
    float reviveExplosionDamage_ = 0.0f;
    float reviveExplosionTime_ = 0.0f;  // stored under the key "reviveExplosionTimer_"
    float reviveExplosionTimer_ = 0.0f; // the running countdown; not stored
    Vector3D reviveExplosionPos_;
    float reviveExplosionUpwardForce_ = 0.0f;
    float reviveExplosionOutwardForce_ = 0.0f;
    float reviveExplosionKnockbackDuration_ = 0.0f;
    std::string reviveExplosionPrefabName_;

    // The revive's explosion goes off at the point: active there for its time, with no one hit yet.
    void ArmReviveExplosion(const Vector3D &at);
};
