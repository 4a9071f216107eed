#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// A heavy enemy leaf. Its Update comes with the heavy enemy; until then it is the node's base one, so the leaf stays
// running.
class L_HeavyEnemyTargetPlayer : public L_HeavyEnemyBase<L_HeavyEnemyTargetPlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyTargetPlayer, 39);
};

} // namespace BehaviourTreeNamespace
