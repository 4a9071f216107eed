/*
 * A one-shot leaf: it switches the enemy's state and does not wait for the clip's end.
 */
#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// The flinch clip.
class L_LightEnemyAnimFlinch : public L_LightEnemyBase<L_LightEnemyAnimFlinch> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAnimFlinch, 30);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
