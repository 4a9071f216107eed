/*
 * Reads the STUNNED bit of stateFlags, the same bit that makes L_HeavyEnemyCheckStates fail.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsStunned.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyIsStunned::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish((e->stateFlags & HeavyEnemy::STUNNED) != 0);
}

} // namespace BehaviourTreeNamespace
