#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// Succeeds once the turret's time since its last volley has passed its cooldown (equal fails).
class L_TurretCanShoot : public L_TurretBase<L_TurretCanShoot> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretCanShoot, 8);

    void Update() override {
        Finish([](Turret &turret) {
            return turret.shotTimer > turret.cooldown_ ? NodeResult::Success : NodeResult::Failure;
        });
    }
};

} // namespace BehaviourTreeNamespace
