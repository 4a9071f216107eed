#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// One frame's turn of the turret towards larger yaws; succeeds whether or not the turret turned.
class L_TurretRotateClockwise : public L_TurretBase<L_TurretRotateClockwise> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretRotateClockwise, 6);

    void Update() override {
        Finish([](Turret &turret) {
            turret.RotateClockwise();
            return NodeResult::Success;
        });
    }
};

} // namespace BehaviourTreeNamespace
