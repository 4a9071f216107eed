#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// Fires the turret's volley; succeeds whether or not the turret could fire.
class L_TurretShoot : public L_TurretBase<L_TurretShoot> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretShoot, 9);

    void Update() override {
        Finish([](Turret &turret) {
            turret.Shoot();
            return NodeResult::Success;
        });
    }
};

} // namespace BehaviourTreeNamespace
