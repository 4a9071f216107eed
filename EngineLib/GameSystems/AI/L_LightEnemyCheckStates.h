#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds for a living enemy that is engaged or has landed and is not stunned.
class L_LightEnemyCheckStates : public L_LightEnemyBase<L_LightEnemyCheckStates> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyCheckStates, 12);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
