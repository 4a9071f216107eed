#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when a slam may start now.
class L_HeavyEnemyCanAttack : public L_HeavyEnemyBase<L_HeavyEnemyCanAttack> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyCanAttack, 44);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
