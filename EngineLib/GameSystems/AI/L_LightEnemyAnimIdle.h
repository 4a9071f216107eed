#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// A light enemy leaf. Its Update comes with the light enemy; until then it is the node's base one, so the leaf stays
// running.
class L_LightEnemyAnimIdle : public L_LightEnemyBase<L_LightEnemyAnimIdle> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAnimIdle, 28);
};

} // namespace BehaviourTreeNamespace
