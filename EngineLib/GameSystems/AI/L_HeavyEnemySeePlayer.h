#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// A heavy enemy leaf. Its Update comes with the heavy enemy; until then it is the node's base one, so the leaf stays
// running.
class L_HeavyEnemySeePlayer : public L_HeavyEnemyBase<L_HeavyEnemySeePlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemySeePlayer, 38);
};

} // namespace BehaviourTreeNamespace
