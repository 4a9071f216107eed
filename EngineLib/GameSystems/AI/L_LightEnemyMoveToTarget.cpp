/*
 * Passes the enemy's stored spin destination on as its move target and finishes at once, without
 * waiting for arrival.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyMoveToTarget.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyMoveToTarget::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->SetMoveTarget(e->spinDestination);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
