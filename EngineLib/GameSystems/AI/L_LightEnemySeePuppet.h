#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy sees the puppet.
class L_LightEnemySeePuppet : public L_LightEnemyBase<L_LightEnemySeePuppet> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySeePuppet, 16);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
