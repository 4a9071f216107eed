/*
 * Starts the revive explosion; position and countdown are set even when its object is gone.
 */
#include "EngineLib/GameSystems/Characters/PuppetRevive.h"

#include "EngineLib/Objects/GameObject.h"

void PuppetRevive::ArmReviveExplosion(const Vector3D &at) {
    reviveExplosionPos_ = at;
    reviveExplosionTimer_ = reviveExplosionTime_;
    if (GameObject *explosion = reviveExplosion_.Get()) {
        explosion->SetActive(true, true);
        explosion->transform_.SetPosition(reviveExplosionPos_);
    }
    // Emptied so that those hit by an earlier revive can be hit again.
    reviveHitList_.clear();
}
