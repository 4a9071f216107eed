#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// A heavy enemy leaf. Its Update comes with the heavy enemy; until then it is the node's base one, so the leaf stays
// running.
class L_HeavyEnemyIsStunned : public L_HeavyEnemyBase<L_HeavyEnemyIsStunned> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyIsStunned, 43);
};

} // namespace BehaviourTreeNamespace
