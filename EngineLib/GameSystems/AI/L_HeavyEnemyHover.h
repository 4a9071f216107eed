#pragma once
#include "EngineLib/GameSystems/AI/L_HeavyEnemyBase.h"

namespace BehaviourTreeNamespace {

// Faces the target and, when it chases, keeps it on its ring: outside hoverDist_ + hoverDistLeeway_ it walks
// to 95 % of hoverDist_ from the target on its own side; inside it brakes and idles. Succeeds always.
class L_HeavyEnemyHover : public L_HeavyEnemyBase<L_HeavyEnemyHover> {
public:
    BEHAVIOUR_NODE_TYPE(L_HeavyEnemyHover, 45);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
