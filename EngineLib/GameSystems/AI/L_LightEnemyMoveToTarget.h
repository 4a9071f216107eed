#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Walks toward where the target stood when the spin was set up.
class L_LightEnemyMoveToTarget : public L_LightEnemyBase<L_LightEnemyMoveToTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyMoveToTarget, 22);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
