#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Plays the spin leaf's sound.
class L_LightEnemySoundSpin : public L_LightEnemyBase<L_LightEnemySoundSpin> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySoundSpin, 31);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
