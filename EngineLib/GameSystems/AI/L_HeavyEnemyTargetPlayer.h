#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// The player becomes the target.
class L_HeavyEnemyTargetPlayer : public L_HeavyEnemyBase<L_HeavyEnemyTargetPlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyTargetPlayer, 39);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
