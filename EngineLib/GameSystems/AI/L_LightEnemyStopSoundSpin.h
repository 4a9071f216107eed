#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Silences the spin leaf's sound: a fade fades out, a loop pauses.
class L_LightEnemyStopSoundSpin : public L_LightEnemyBase<L_LightEnemyStopSoundSpin> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyStopSoundSpin, 32);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
