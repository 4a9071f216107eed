/*
 * A one-shot leaf for the animation state alone; L_LightEnemyHover sets a move target along with
 * the same state.
 */
#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// The walk clip.
class L_LightEnemyAnimWalk : public L_LightEnemyBase<L_LightEnemyAnimWalk> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAnimWalk, 27);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
