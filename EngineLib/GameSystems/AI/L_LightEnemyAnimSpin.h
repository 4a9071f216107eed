#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Changes nothing: the spin's clips are the attack's own.
class L_LightEnemyAnimSpin : public L_LightEnemyBase<L_LightEnemyAnimSpin> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAnimSpin, 29);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
