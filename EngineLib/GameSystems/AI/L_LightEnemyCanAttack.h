#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy may start an attack now.
class L_LightEnemyCanAttack : public L_LightEnemyBase<L_LightEnemyCanAttack> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyCanAttack, 20);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
