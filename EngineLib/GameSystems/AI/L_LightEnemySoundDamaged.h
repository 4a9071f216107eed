/*
 * Declares a leaf whose own work is a single Update override, with binding and finishing left to
 * the shared base.
 */
#pragma once
#include "EngineLib/GameSystems/AI/L_LightEnemyBase.h"

namespace BehaviourTreeNamespace {

// Plays the hit sound.
class L_LightEnemySoundDamaged : public L_LightEnemyBase<L_LightEnemySoundDamaged> {
public:
    BEHAVIOUR_NODE_TYPE(L_LightEnemySoundDamaged, 33);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
