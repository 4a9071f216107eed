#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// A light enemy leaf. Its Update comes with the light enemy; until then it is the node's base one, so the leaf stays
// running.
class L_LightEnemyCanAttack : public L_LightEnemyBase<L_LightEnemyCanAttack> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyCanAttack, 20);
};

} // namespace BehaviourTreeNamespace
