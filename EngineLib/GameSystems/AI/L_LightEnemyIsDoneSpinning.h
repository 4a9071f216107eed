#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds once every layer of the enemy's animator has finished its clip (an enemy without one is done).
class L_LightEnemyIsDoneSpinning : public L_LightEnemyBase<L_LightEnemyIsDoneSpinning> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyIsDoneSpinning, 24);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
