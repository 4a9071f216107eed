#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// When it sees the player, the player becomes its target, else the puppet when it sees that; fails when it sees
// neither.
class L_LightEnemySeeTarget : public L_LightEnemyBase<L_LightEnemySeeTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySeeTarget, 11);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
