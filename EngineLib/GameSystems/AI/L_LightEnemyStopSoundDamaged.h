#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Silences the hit sound: a fade fades out, a loop pauses.
class L_LightEnemyStopSoundDamaged : public L_LightEnemyBase<L_LightEnemyStopSoundDamaged> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemyStopSoundDamaged, 34);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
