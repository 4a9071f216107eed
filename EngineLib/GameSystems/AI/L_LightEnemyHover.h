#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Keeps the enemy on its ring round the target, facing it: outside hoverDist_ + hoverDistLeeway_ it walks to
// 95 % of hoverDist_ from the target on its own side; inside it brakes and idles. Nothing while knocked back.
class L_LightEnemyHover : public L_LightEnemyBase<L_LightEnemyHover> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyHover, 21);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
