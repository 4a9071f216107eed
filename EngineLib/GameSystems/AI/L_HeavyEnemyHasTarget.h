#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while the enemy has a target.
class L_HeavyEnemyHasTarget : public L_HeavyEnemyBase<L_HeavyEnemyHasTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyHasTarget, 42);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
