#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Walks the enemy to its moveToPoint, which no heavy enemy operation sets: the world's origin.
class L_HeavyEnemyMoveToTarget : public L_HeavyEnemyBase<L_HeavyEnemyMoveToTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyMoveToTarget, 46);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
