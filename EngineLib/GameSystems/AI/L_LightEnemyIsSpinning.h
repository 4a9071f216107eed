#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds while the enemy attacks.
class L_LightEnemyIsSpinning : public L_LightEnemyBase<L_LightEnemyIsSpinning> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyIsSpinning, 26);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
