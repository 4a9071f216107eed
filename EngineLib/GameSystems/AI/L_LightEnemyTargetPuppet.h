#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// The puppet becomes the target (none when there is no puppet).
class L_LightEnemyTargetPuppet : public L_LightEnemyBase<L_LightEnemyTargetPuppet> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyTargetPuppet, 17);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
