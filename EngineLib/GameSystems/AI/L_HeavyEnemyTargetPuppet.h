#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// The puppet becomes the target.
class L_HeavyEnemyTargetPuppet : public L_HeavyEnemyBase<L_HeavyEnemyTargetPuppet> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyTargetPuppet, 41);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
