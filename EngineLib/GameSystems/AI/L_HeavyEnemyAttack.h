#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Starts the slam unless one is under way; succeeds either way.
class L_HeavyEnemyAttack : public L_HeavyEnemyBase<L_HeavyEnemyAttack> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyAttack, 37);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
