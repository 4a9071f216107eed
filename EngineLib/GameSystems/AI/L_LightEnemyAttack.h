#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Starts the spin attack from its anticipation: the walk ends, horizontal motion stops, the director is told
// and the permission is spent. It does not ask whether the enemy may attack; the tree does that before it.
class L_LightEnemyAttack : public L_LightEnemyBase<L_LightEnemyAttack> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyAttack, 13);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
