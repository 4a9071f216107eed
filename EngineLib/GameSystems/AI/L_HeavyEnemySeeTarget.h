#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Sees the player, else the puppet; the first seen becomes the target. Fails when neither is seen.
class L_HeavyEnemySeeTarget : public L_HeavyEnemyBase<L_HeavyEnemySeeTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemySeeTarget, 35);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
