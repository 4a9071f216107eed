#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Turns the enemy toward its target.
class L_LightEnemyFaceTarget : public L_LightEnemyBase<L_LightEnemyFaceTarget> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyFaceTarget, 23);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
