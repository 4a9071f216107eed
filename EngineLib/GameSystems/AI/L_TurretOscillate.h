#pragma once
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

namespace BehaviourTreeNamespace {

// A turret leaf. Its Update comes with the turret; until then it is the node's base one, so the leaf stays running.
class L_TurretOscillate : public L_TurretBase<L_TurretOscillate> {
public:
    BEHAVIOUR_NODE_TYPE(L_TurretOscillate, 10);
};

} // namespace BehaviourTreeNamespace
