/*
 * A one-shot leaf that leaves the enemy idling after it has finished, until something else sets
 * another state.
 */
#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// The idle clip.
class L_LightEnemyAnimIdle : public L_LightEnemyBase<L_LightEnemyAnimIdle> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAnimIdle, 28);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
