#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy has a target.
class L_LightEnemyHasTarget : public L_LightEnemyBase<L_LightEnemyHasTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyHasTarget, 18);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
