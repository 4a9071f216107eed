#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while the enemy is stunned.
class L_HeavyEnemyIsStunned : public L_HeavyEnemyBase<L_HeavyEnemyIsStunned> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyIsStunned, 43);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
