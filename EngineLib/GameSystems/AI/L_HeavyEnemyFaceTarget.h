#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Turns the enemy toward its target.
class L_HeavyEnemyFaceTarget : public L_HeavyEnemyBase<L_HeavyEnemyFaceTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyFaceTarget, 47);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
