#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Succeeds when the enemy sees the player.
class L_LightEnemySeePlayer : public L_LightEnemyBase<L_LightEnemySeePlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySeePlayer, 14);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
