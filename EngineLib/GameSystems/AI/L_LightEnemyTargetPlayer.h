#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// The player becomes the target (none when there is no player).
class L_LightEnemyTargetPlayer : public L_LightEnemyBase<L_LightEnemyTargetPlayer> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyTargetPlayer, 15);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
