/*
 * Hands moveToPoint to SetMoveTarget and succeeds at once, without waiting for the enemy to
 * arrive.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyMoveToTarget.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyMoveToTarget::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->SetMoveTarget(e->moveToPoint);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
