#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy sees the puppet.
class L_HeavyEnemySeePuppet : public L_HeavyEnemyBase<L_HeavyEnemySeePuppet> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemySeePuppet, 40);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
