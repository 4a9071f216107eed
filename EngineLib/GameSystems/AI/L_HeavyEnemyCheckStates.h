#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while the enemy is alive, engaged and not stunned.
class L_HeavyEnemyCheckStates : public L_HeavyEnemyBase<L_HeavyEnemyCheckStates> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyCheckStates, 36);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
