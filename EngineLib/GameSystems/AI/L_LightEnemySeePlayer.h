#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// A light enemy leaf. Its Update comes with the light enemy; until then it is the node's base one, so the leaf stays
// running.
class L_LightEnemySeePlayer : public L_LightEnemyBase<L_LightEnemySeePlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySeePlayer, 14);
};

} // namespace BehaviourTreeNamespace
