#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while a slam is under way.
class L_HeavyEnemyIsAttacking : public L_HeavyEnemyBase<L_HeavyEnemyIsAttacking> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyIsAttacking, 48);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
