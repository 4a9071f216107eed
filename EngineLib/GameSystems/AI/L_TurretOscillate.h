#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"
#include "EngineLib/Objects/Transform.h"

namespace BehaviourTreeNamespace {

// One frame of the turret's swing between its two yaw limits: it turns the way it is going and turns back once the
// yaw it had before the turn was at or past the limit ahead, so it passes each limit by up to one frame's turn. The
// direction is the turret's, shared by every swinging leaf of it. Succeeds.
class L_TurretOscillate : public L_TurretBase<L_TurretOscillate> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretOscillate, 10);

    void Update() override {
        Finish([](Turret &turret) {
            Transform *transform = turret.GetTransform();
            const float yaw = transform != nullptr ? transform->GetRotation().y : 0.0f;
            if (turret.oscillateClockwise) {
                turret.RotateClockwise();
                if (yaw >= turret.firingAngleMax_) {
                    turret.oscillateClockwise = false;
                }
            } else {
                turret.RotateAntiClockwise();
                if (yaw <= turret.firingAngleMin_) {
                    turret.oscillateClockwise = true;
                }
            }
            return NodeResult::Success;
        });
    }
};

} // namespace BehaviourTreeNamespace
