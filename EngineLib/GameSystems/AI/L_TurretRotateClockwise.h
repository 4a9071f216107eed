#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// A turret leaf. Its Update comes with the turret; until then it is the node's base one, so the leaf stays running.
class L_TurretRotateClockwise : public L_TurretBase<L_TurretRotateClockwise> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretRotateClockwise, 6);
};

} // namespace BehaviourTreeNamespace
