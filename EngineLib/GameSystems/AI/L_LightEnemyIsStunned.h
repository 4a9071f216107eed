#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while the enemy is stunned.
class L_LightEnemyIsStunned : public L_LightEnemyBase<L_LightEnemyIsStunned> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyIsStunned, 19);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
