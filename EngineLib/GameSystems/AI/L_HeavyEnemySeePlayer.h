#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy sees the player.
class L_HeavyEnemySeePlayer : public L_HeavyEnemyBase<L_HeavyEnemySeePlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemySeePlayer, 38);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
