#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// A new cooldown, the spin's destination and an empty hit list.
class L_LightEnemyStartSpinning : public L_LightEnemyBase<L_LightEnemyStartSpinning> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyStartSpinning, 25);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
