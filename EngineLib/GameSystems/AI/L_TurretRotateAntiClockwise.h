#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// One frame's turn of the turret towards smaller yaws; succeeds whether or not the turret turned.
class L_TurretRotateAntiClockwise : public L_TurretBase<L_TurretRotateAntiClockwise> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretRotateAntiClockwise, 7);

    void Update() override {
        Finish([](Turret &turret) {
            turret.RotateAntiClockwise();
            return NodeResult::Success;
        });
    }
};

} // namespace BehaviourTreeNamespace
